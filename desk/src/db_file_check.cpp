#include "db_file_check.h"

#include "app_settings.h"
#include "confirmselectdbfile_form.h"
#include "library_access.h"
#include "message_boxes.h"
#include "text_format.h"

#include <kel_common/log.h>

#include <QFileInfo>

namespace desk {

bool askWithConfirmSelectDbFileForm(const QString &programFolderFile,
                                    const QString &configuredFile) {
  TconfirmselectdbfileForm form(programFolderFile, configuredFile);
  return form.exec() == QDialog::Accepted && form.useNewFile();
}

namespace {

// Opens the program-folder file with the stored pass phrase; true when it
// opened as a library database.
bool openProgramFolderFile(TAppSettings &settings, const QString &programFolderFile) {
  library::orlix_open_db();
  const int result =
      library::bookDB_check_and_create_db(programFolderFile, library::storedPassPhrase(), 1);
  if (result >= 1) {
    settings.DBFileName = programFolderFile;
    settings.WriteToRegistry();
    return true;
  }
  const QString reason = library::lastErrorText();
  KEL_Log_Error("open db-file in program folder failed:%s", reason.toUtf8().constData());
  showMessage(nullptr, formatText("程序文件夹中的数据库文件“%s”无法打开，将继续使用以前的文件“%s”。"
                                  "\r原因：%s",
                                  DESK_UTF8(programFolderFile), DESK_UTF8(settings.DBFileName),
                                  DESK_UTF8(reason)));
  library::orlix_close_db();
  library::orlix_open_db();
  return false;
}

} // namespace

bool handle_dbfile_check(TAppSettings &settings, const QString &programFolderFile,
                         const ProgramFolderFileQuestion &askUseProgramFolderFile) {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  bool opened = false;
  bool success = false;
  if (settings.DBFileName != programFolderFile && QFileInfo::exists(programFolderFile)) {
    KEL_Log_Info("db file exists in current folder.");
    if (askUseProgramFolderFile(programFolderFile, settings.DBFileName)) {
      KEL_Log_Info("user select to use db-file in program folder.");
      opened = success = openProgramFolderFile(settings, programFolderFile);
    }
  }
  if (!opened) {
    // Empty path and pass phrase: orlix_db takes both from the settings.
    library::orlix_open_db();
    success = library::bookDB_check_and_create_db(QString(), QString(), 1) >= 1;
  }
  KEL_Log_EndTickCount("handle_dbfile_check()", true);
  KEL_Log_FormatPop(1);
  return success;
}

} // namespace desk
