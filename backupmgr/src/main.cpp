// savrix: the backup manager. Exports the installed components into a
// backup package, or imports a package, as the command line says.
#include "command_line.h"
#include "savrix_main_form.h"
#include "ui_language.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <QApplication>

#include <clocale>

int main(int argc, char **argv) {
  std::setlocale(LC_ALL, "");
  const std::string logFolder = kel::platform::dataFolder() + "/talvane/savrix";
  kel::platform::makePrivateFolders(logFolder);
  KEL_Log_QuickInit("savrix", (logFolder + "/savrix.log").c_str(), 0, 1, 0);

  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("savrix"));
  QApplication::setApplicationDisplayName(QStringLiteral("KEL备份恢复程序"));
  desk::setUpChineseInterface(application);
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
