/*
 * Opens the library database at start and asks the user when it cannot. handle_dbfile_check first
 * offers a database file found in the program folder, then opens the configured file. When that
 * fails, it repeats the locate, create or quit question until a file opens or the user quits, and
 * stores a chosen file in the settings. Once a file is open, it checks that the file can be
 * written and warns the user when it cannot. openLibraryAtStartup reports the settings' health
 * first and forbids creating a new default file when the settings may have been lost.
 */
#include "db_file_check.h"

#include "app_settings.h"
#include "confirmselectdbfile_form.h"
#include "dialog_runner.h"
#include "failure_reasons.h"
#include "file_dialogs.h"
#include "file_version.h"
#include "library_access.h"
#include "message_boxes.h"
#include "settings_report.h"
#include "text_format.h"

#include <kel_common/log.h>

#include <QFileInfo>

namespace desk {

bool askWithConfirmSelectDbFileForm(const QString &programFolderFile,
                                    const QString &configuredFile) {
  TconfirmselectdbfileForm form(programFolderFile, configuredFile);
  // True only when the dialog is accepted and the new file is chosen; closing the dialog keeps the
  // configured file.
  return runDialog(form) == QDialog::Accepted && form.useNewFile();
}

namespace {

// Opens the program-folder file with the stored pass phrase; true when it
// opened as a library database.
bool openProgramFolderFile(TAppSettings &settings, const QString &programFolderFile) {
  library::orlix_open_db();
  const int result =
      library::bookDB_check_and_create_db(programFolderFile, library::storedPassPhrase(), 1);
  // The path is stored only after the file opened, so a program-folder file that fails to open
  // never replaces the configured one.
  if (result >= 1) {
    settings.DBFileName = programFolderFile;
    settings.WriteToRegistry();
    return true;
  }
  const QString engineText = library::lastErrorText();
  KEL_Log_Error("open db-file in program folder failed:%s", engineText.toUtf8().constData());
  const QString reason = databaseFailureReason(programFolderFile, engineText);
  showMessage(nullptr, formatText("程序文件夹中的数据库文件“%s”无法打开，将继续使用以前的文件“%s”。"
                                  "\r原因：%s",
                                  DESK_UTF8(programFolderFile), DESK_UTF8(settings.DBFileName),
                                  DESK_UTF8(reason)));
  library::orlix_close_db();
  library::orlix_open_db();
  return false;
}

enum class ProblemAnswer { Locate, Create, Quit };

ProblemAnswer askAboutDatabaseProblem(const QString &path, const QString &reason) {
  const QString text =
      QStringLiteral("Init db file failed.\r") +
      formatText("无法打开图书馆的数据库文件“%s”\r原因：%s\r\r"
                 "请选择：“查找文件...”找到数据库文件现在的位置；“新建数据库...”在您选择的位置"
                 "建立一个新的空数据库；“退出”结束程序，什么也不改变。",
                 DESK_UTF8(path), DESK_UTF8(reason));
  switch (askQuestion(nullptr, productName(), text,
                      QMessageBox::Open | QMessageBox::Save | QMessageBox::Close,
                      {{QMessageBox::Open, QStringLiteral("查找文件...")},
                       {QMessageBox::Save, QStringLiteral("新建数据库...")},
                       {QMessageBox::Close, QStringLiteral("退出")}},
                      // Enter looks for the file: the choice that changes nothing.
                      QMessageBox::Open)) {
  case QMessageBox::Open:
    return ProblemAnswer::Locate;
  case QMessageBox::Save:
    return ProblemAnswer::Create;
  // Any other answer, including closing the box, counts as quitting.
  default:
    return ProblemAnswer::Quit;
  }
}

// Opens (or, when missing, creates) path with the stored pass phrase; on
// failure the connection is left closed and reason tells why.
bool openDatabaseFile(const QString &path, QString *reason) {
  library::orlix_open_db();
  if (library::bookDB_check_and_create_db(path, library::storedPassPhrase(), 1) >= 1) return true;
  *reason = databaseFailureReason(path, library::lastErrorText());
  library::orlix_close_db();
  return false;
}

// The configured database, opened the way orlix_db resolves it (file and
// pass phrase from the settings). A missing file is created only when that
// is allowed.
bool openConfiguredDatabase(const QString &path, bool mayCreate, QString *reason) {
  // Only when creating is forbidden does a missing file fail here, with an empty engine text as
  // the reason; otherwise the library may create the file.
  if (!mayCreate && !QFileInfo::exists(path)) {
    *reason = databaseFailureReason(path, QString());
    KEL_Log_Error("handle_dbfile_check(),db file not found:%s", path.toUtf8().constData());
    return false;
  }
  library::orlix_open_db();
  if (library::bookDB_check_and_create_db(QString(), QString(), 1) >= 1) return true;
  *reason = databaseFailureReason(path, library::lastErrorText());
  library::orlix_close_db();
  return false;
}

// Asks until a database is open or the user quits; true when one is open,
// with its path in path.
bool resolveDatabaseProblem(QString &path, QString reason) {
  for (;;) {
    QString chosen;
    switch (askAboutDatabaseProblem(path, reason)) {
    case ProblemAnswer::Locate:
      chosen =
          chooseOpenFile(nullptr, QStringLiteral("查找数据库文件"),
                         QStringLiteral("*.dat (*.dat);;* (*)"), QFileInfo(path).absolutePath());
      break;
    case ProblemAnswer::Create:
      chosen = chooseSaveFile(nullptr, QStringLiteral("选择新数据库的保存位置"),
                              QStringLiteral("*.dat (*.dat)"), TAppSettings::defaultDatabaseFile(),
                              QStringLiteral("dat"));
      break;
    case ProblemAnswer::Quit:
      KEL_Log_Info("handle_dbfile_check(),user chose to quit.");
      return false;
    }
    // A cancelled file dialog asks the question again instead of quitting.
    if (chosen.isEmpty()) continue;
    // Taken before opening, because openDatabaseFile creates a file that is missing.
    const bool isNew = !QFileInfo::exists(chosen);
    if (openDatabaseFile(chosen, &reason)) {
      KEL_Log_Info("handle_dbfile_check(),user chose %s db file:%s", isNew ? "new" : "existing",
                   chosen.toUtf8().constData());
      path = chosen;
      return true;
    }
    // A failed choice becomes the path shown in the next question, together with the new reason
    // set by openDatabaseFile.
    path = chosen;
  }
}

} // namespace

bool handle_dbfile_check(TAppSettings &settings, const QString &programFolderFile,
                         const ProgramFolderFileQuestion &askUseProgramFolderFile,
                         bool mayCreateDefault) {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  bool opened = false;
  // The question is asked only when a program-folder file exists and is not already the configured
  // one.
  if (settings.DBFileName != programFolderFile && QFileInfo::exists(programFolderFile)) {
    KEL_Log_Info("db file exists in current folder.");
    if (askUseProgramFolderFile(programFolderFile, settings.DBFileName)) {
      KEL_Log_Info("user select to use db-file in program folder.");
      opened = openProgramFolderFile(settings, programFolderFile);
    }
  }
  QString reason;
  if (!opened)
    opened = openConfiguredDatabase(settings.DBFileName,
                                    mayCreateDefault && !settings.storedDatabaseFile, &reason);
  if (!opened) {
    QString path = settings.DBFileName;
    opened = resolveDatabaseProblem(path, reason);
    if (opened) {
      settings.DBFileName = path;
      // Marks the path as chosen by the user, so if this file is missing at a later start the user
      // is asked again and no new file is created.
      settings.storedDatabaseFile = true;
      if (!settings.WriteToRegistry())
        showMessage(nullptr,
                    formatText("数据库文件的新位置“%s”无法保存到设置中，下次启动时需要重新选择。",
                               DESK_UTF8(path)));
    }
  }
  // Reached for a file opened by any of the three routes; a file that cannot be written still
  // opens, so the user is only warned.
  if (opened) {
    const QString writeProblem = databaseWriteProblem(settings.DBFileName);
    if (!writeProblem.isEmpty()) {
      KEL_Log_Error("handle_dbfile_check(),db file cannot be changed:%s",
                    writeProblem.toUtf8().constData());
      showMessage(nullptr, formatText("数据库文件“%s”无法保存修改。\r原因：%s\r"
                                      "可以查看数据，但借书、还书等操作都会失败。",
                                      DESK_UTF8(settings.DBFileName), DESK_UTF8(writeProblem)));
    }
  }
  KEL_Log_EndTickCount("handle_dbfile_check()", true);
  KEL_Log_FormatPop(1);
  return opened;
}

bool openLibraryAtStartup(TAppSettings &settings,
                          const ProgramFolderFileQuestion &askUseProgramFolderFile) {
  // Taken after the settings were read, since the first read mends a
  // damaged settings file.
  const SettingsHealth health = takeSettingsHealth();
  if (const QString told = settingsHealthMessage(health); !told.isEmpty()) {
    KEL_Log_Warning("settings store reported:%s", told.toUtf8().constData());
    showMessage(nullptr, told);
  }
  // Lost settings must not pass for a first start, which would put a new
  // empty database where the library's own is expected.
  return handle_dbfile_check(settings, TAppSettings::programFolderDatabaseFile(),
                             askUseProgramFolderFile, !health.settingsMayBeLost());
}

} // namespace desk
