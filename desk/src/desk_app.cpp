#include "desk_app.h"

#include "app_icon.h"
#include "app_settings.h"
#include "component_registration.h"
#include "database_switch.h"
#include "db_file_check.h"
#include "file_version.h"
#include "instance_activation.h"
#include "library_access.h"
#include "logo_form.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "program_options.h"
#include "startup_probe.h"
#include "status_log.h"
#include "ui_language.h"

#include <kel_common/log.h>
#include <kel_common/platform/instance_lock.h>
#include <kel_common/platform/special_folders.h>

#include <QApplication>
#include <QFileInfo>

#include <clocale>
#include <cstring>
#include <memory>
#include <string>

namespace desk {
namespace {

std::string deskDataFolder() {
  return kel::platform::dataFolder() + "/talvane/orlix";
}

bool initloaddlls() {
  return library::getContactsObject();
}

constexpr char kHelp[] =
    "Usage: orlix [--startup-probe [picture.png]]\n"
    "       orlix --help | --version\n"
    "The lending desk of a picture-book library.\n"
    "\n"
    "  --startup-probe [picture.png]  quit once the main window has painted and print\n"
    "                                 \"first paint after <ms> ms\"; with a picture path\n"
    "                                 (not starting with a dash) also save the window there\n"
    "  --help                         show this help and exit\n"
    "  --version                      show the version and exit\n";

// Index of the argument, or 0 when it is not given.
int argumentIndex(int argc, char **argv, const char *wanted) {
  for (int index = 1; index < argc; ++index)
    if (std::strcmp(argv[index], wanted) == 0) return index;
  return 0;
}

} // namespace

int runDesk(int argc, char **argv) {
  if (const auto exitCode = answerInformationOption(argc, argv, kHelp, "orlix", ORLIX_VERSION))
    return *exitCode;
  std::setlocale(LC_ALL, "");
  const int probe = argumentIndex(argc, argv, "--startup-probe");
  const QString probePicture = probe && probe + 1 < argc && argv[probe + 1][0] != '-'
                                   ? QString::fromLocal8Bit(argv[probe + 1])
                                   : QString();

  // The log, before anything else happens.
  const std::string logPath = deskDataFolder() + "/orlix.log";
  KEL_Log_QuickInit("mvm", logPath.c_str(), 0, 1, 0);

  // One desk per user: the lock goes with the process however it ends.
  kel::platform::InstanceLock instance("orlix_mutex");
  if (!instance.acquired()) {
    KEL_Log_Info("checkAndCreateMutex(),orlix is already running one instance,so exit.");
    // The user who starts the desk again is looking for it: the running one
    // comes to the front.
    QString whyNot;
    if (askRunningDeskToShow(2000, &whyNot))
      KEL_Log_Info("the running orlix was asked to show its main window.");
    else
      KEL_Log_Warning("the running orlix did not answer:%s", whyNot.toUtf8().constData());
    KEL_Log_Info("orlix is already running one instance,so exit.");
    KEL_Log_Close_all();
    return 0;
  }

  // The data folder, and the entries through which the backup manager finds
  // the library database and the library database finds the contacts
  // component installed beside it.
  kel::platform::makePrivateFolders(deskDataFolder());
  const QString libraryPath = library::libraryFilePath();
  registerComponentEntries(libraryPath);
  const QString contactsPath = contactsLibraryBeside(libraryPath);
  if (QFileInfo(contactsPath).isFile()) registerContactsEntries(contactsPath);

  // The contacts component is optional: without one, members have no
  // contact details, which is how a new machine starts, so its absence is
  // no error. (A component that is registered but does not load is logged
  // as an error where it is loaded.)
  KEL_Log_Info("initloaddlls...");
  if (!initloaddlls()) KEL_Log_Info("initloaddlls failed.");

  auto settings = std::make_unique<TAppSettings>();
  settings->ReadFromRegistry();
  library::setLockWait(settings->lockWaitMs);

  // The windowing framework comes up before the database check, which may
  // have to ask the user about a database file in the program folder.
  useChineseSystemLocale();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("orlix"));
  setMessageCaption(productName());
  QApplication::setWindowIcon(appIcon());
  setUpChineseInterface(application);

  int exitCode = 0;
  if (!openLibraryAtStartup(*settings, askWithConfirmSelectDbFileForm)) {
    // The user was told why and chose to quit.
    exitCode = 1;
  } else {
    library::init_db();
    app_status_log(QStringLiteral("<---启动程序"), false, 0);
    // The splash is painted once before the main window is built.
    auto *splash = new TLogoF;
    splash->show();
    QApplication::processEvents();
    // The main window frees the splash at the end of its creation.
    LibraryDatabaseSwitch database;
    {
      Tfrmmainorx mainWindow(*settings, database, splash);
      if (probe) new StartupProbe(&mainWindow, probePicture); // owned by the window
      mainWindow.show();
      InstanceActivation activation;
      QObject::connect(&activation, &InstanceActivation::showRequested, &mainWindow,
                       [&mainWindow] { bringToFront(&mainWindow); });
      activation.listen();
      exitCode = application.exec();
    }
    app_status_log(QStringLiteral("退出程序--->"), false, 0);
    library::deinit_db();
  }
  library::releaseProgramObjects();
  // Closed here, while every library is still whole, rather than left to the
  // library database's own unload at process exit.
  library::orlix_close_db();
  settings->WriteToRegistry();
  settings.reset();
  KEL_Log_Close_all();
  return exitCode;
}

} // namespace desk
