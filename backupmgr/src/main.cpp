// savrix: the backup manager. Exports the installed components into a
// backup package, or imports a package, as the command line says.
#include "command_line.h"
#include "program_options.h"
#include "savrix_main_form.h"
#include "ui_language.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <QApplication>

#include <clocale>

namespace {

constexpr char kHelp[] =
    "Usage: savrix [import <package> [winid <id>] [msgid <number>]]\n"
    "       savrix --help | --version\n"
    "The backup manager of the Orlix lending desk: without arguments it shows\n"
    "its export page.\n"
    "\n"
    "  import <package>  show the import page with this backup package (.mdt)\n"
    "  winid <id>        after a successful import, tell the desk with this\n"
    "                    process id to reload its views\n"
    "  msgid <number>    the number sent to it (also: exc <number>)\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";

} // namespace

int main(int argc, char **argv) {
  // --help and --version are answered before logging or Qt start, and the program ends with the
  // returned code.
  if (const auto exitCode =
          desk::answerInformationOption(argc, argv, kHelp, "savrix", ORLIX_VERSION))
    return *exitCode;
  // Makes the C library follow the user's locale rather than the default "C" locale.
  std::setlocale(LC_ALL, "");
  const std::string logFolder = kel::platform::dataFolder() + "/talvane/savrix";
  // The log folder must exist before KEL_Log_QuickInit opens the log file inside it.
  kel::platform::makePrivateFolders(logFolder);
  KEL_Log_QuickInit("savrix", (logFolder + "/savrix.log").c_str(), 0, 1, 0);

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("savrix"));
  QApplication::setApplicationDisplayName(QStringLiteral("KEL备份恢复程序"));
  desk::setUpChineseInterface(application);
  // mid(1) drops the program name, as parseCommandLine expects.
  const savrix::CommandLine commandLine =
      savrix::parseCommandLine(QApplication::arguments().mid(1));

  int result = 0;
  {
    savrix::TfrmSavrixMain window(commandLine);
    window.show();
    window.raise();
    window.activateWindow();
    result = QApplication::exec();
  }
  KEL_Log_Close_all();
  return result;
}
