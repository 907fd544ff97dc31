// Start-up and shutdown of the desk: the single-instance guard, the choice of
// the database file, and a whole first start of the program.
#include "desk_test_main.h"

#include "app_settings.h"
#include "confirmselectdbfile_form.h"
#include "db_file_check.h"
#include "library_access.h"
#include "message_boxes.h"

#include <kel_common/platform/instance_lock.h>
#include <kel_common/platform/settings_store.h>
#include <kel_common/platform/special_folders.h>

#include <QFile>
#include <QObject>
#include <QProcess>
#include <QRadioButton>

using namespace desk;

namespace {

QString logFile() {
  return QString::fromStdString(kel::platform::dataFolder()) +
         QStringLiteral("/talvane/orlix/orlix.log");
}

QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::optional<std::string> storedText(const char *name) {
  const auto key = kel::platform::SettingsKey::open("Software\\talvane\\orlix");
  return key ? key->readStringUtf8(name) : std::nullopt;
}

} // namespace

class StartupTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    kel::platform::SettingsStore().deleteKey("Software\\talvane\\orlix");
    QFile::remove(logFile());
  }
  void cleanup() { setMessageBoxResponder({}); }

  void secondInstanceEndsAtOnceAndLeavesFirstAlone() {
    kel::platform::InstanceLock first("orlix_mutex");
    QVERIFY(first.acquired());
    QProcess second;
    second.start(QStringLiteral(DESK_ORLIX_PROGRAM), {});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray log = readAll(logFile());
    QVERIFY(log.contains("checkAndCreateMutex(),orlix is already running one instance,so exit."));
    QVERIFY(log.contains("orlix is already running one instance,so exit."));
    QVERIFY(!log.contains("formcreate"));
    // Nothing else was written: no settings, and the first still holds the lock.
    QVERIFY(!storedText("DBFileName"));
    QVERIFY(first.acquired());
    QVERIFY(!kel::platform::InstanceLock("orlix_mutex").acquired());
  }

  void confirmDialogKeepsConfiguredFileUnlessNewIsChosen() {
    TconfirmselectdbfileForm form(QStringLiteral("/opt/orlix/orlix.dat"),
                                  QStringLiteral("/home/a/orlix.dat"));
    QCOMPARE(form.windowTitle(), QStringLiteral("选择数据库文件"));
    QVERIFY(!form.useNewFile());
    form.newFileButton()->setChecked(true);
    QVERIFY(form.useNewFile());
  }

  void configuredProgramFolderFileAsksNothing() {
    QTemporaryDir folder;
    const QString programFile = folder.filePath(QStringLiteral("orlix.dat"));
    QVERIFY(QFile(programFile).open(QIODevice::WriteOnly));
    TAppSettings settings;
    settings.ReadFromRegistry();
    settings.DBFileName = programFile;
    int questions = 0;
    handle_dbfile_check(settings, programFile, [&](const QString &, const QString &) {
      ++questions;
      return true;
    });
    QCOMPARE(questions, 0);
  }

  void missingProgramFolderFileAsksNothing() {
    QTemporaryDir folder;
    TAppSettings settings;
    settings.ReadFromRegistry();
    int questions = 0;
    handle_dbfile_check(settings, folder.filePath(QStringLiteral("orlix.dat")),
                        [&](const QString &, const QString &) {
                          ++questions;
                          return false;
                        });
    QCOMPARE(questions, 0);
  }

  void programFolderFileThatDoesNotOpenIsNotSaved() {
    QTemporaryDir folder;
    const QString programFile = folder.filePath(QStringLiteral("orlix.dat"));
    {
      QFile broken(programFile);
      QVERIFY(broken.open(QIODevice::WriteOnly));
      broken.write("this is no database, only text that is long enough to be a file\n");
    }
    TAppSettings settings;
    settings.ReadFromRegistry();
    const QString configured = settings.DBFileName;
    QStringList messages;
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      messages.append(request.text);
      return QMessageBox::Ok;
    });
    QString askedFile, askedConfigured;
    handle_dbfile_check(settings, programFile, [&](const QString &file, const QString &current) {
      askedFile = file;
      askedConfigured = current;
      return true;
    });
    QCOMPARE(askedFile, programFile);
    QCOMPARE(askedConfigured, configured);
    QCOMPARE(settings.DBFileName, configured);
    QVERIFY(storedText("DBFileName") != std::optional<std::string>(programFile.toStdString()));
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages.constFirst().contains(programFile));
    library::orlix_close_db();
  }

  void chosenProgramFolderDatabaseIsSavedOnceOpened() {
    QTemporaryDir folder;
    const QString programFile = folder.filePath(QStringLiteral("orlix.dat"));
    library::orlix_open_db();
    QVERIFY(library::bookDB_check_and_create_db(programFile, QString(), 0) >= 1);
    library::orlix_close_db();

    TAppSettings settings;
    settings.ReadFromRegistry();
    QVERIFY(handle_dbfile_check(settings, programFile,
                                [](const QString &, const QString &) { return true; }));
    QCOMPARE(settings.DBFileName, programFile);
    QCOMPARE(storedText("DBFileName"), std::optional<std::string>(programFile.toStdString()));
    library::orlix_close_db();
  }

  void declinedProgramFolderDatabaseKeepsConfiguredFile() {
    QTemporaryDir folder;
    const QString programFile = folder.filePath(QStringLiteral("orlix.dat"));
    library::orlix_open_db();
    QVERIFY(library::bookDB_check_and_create_db(programFile, QString(), 0) >= 1);
    library::orlix_close_db();

    TAppSettings settings;
    settings.ReadFromRegistry();
    const QString configured = settings.DBFileName;
    QVERIFY(handle_dbfile_check(settings, programFile,
                                [](const QString &, const QString &) { return false; }));
    QCOMPARE(settings.DBFileName, configured);
    QVERIFY(QFile::exists(configured));
    library::orlix_close_db();
  }

  void firstStartOnEmptyMachineShowsMainWindowAndWritesSettings() {
    QProcess desk;
    desk.start(QStringLiteral(DESK_ORLIX_PROGRAM), {QStringLiteral("--startup-probe")});
    const bool finished = desk.waitForFinished(120000);
    if (!finished) {
      // A desk that cannot open its database waits in its message box.
      desk.kill();
      desk.waitForFinished();
    }
    QVERIFY2(finished, readAll(logFile()).right(2000).constData());
    QCOMPARE(desk.exitCode(), 0);
    QVERIFY(desk.readAllStandardOutput().contains("first paint after"));
    const QByteArray log = readAll(logFile());
    QVERIFY(log.contains("formcreate exit."));
    QVERIFY(log.contains("APP Status Log:<---启动程序"));
    QVERIFY(log.contains("APP Status Log:退出程序--->"));
    QVERIFY(QFile::exists(TAppSettings::defaultDatabaseFile()));
    const auto key = kel::platform::SettingsKey::open("Software\\talvane\\orlix");
    QVERIFY(key.has_value());
    QCOMPARE(key->readDword("runonce"), std::optional<std::uint32_t>(0));
    QCOMPARE(key->readStringUtf8("DBFileName"),
             std::optional<std::string>(TAppSettings::defaultDatabaseFile().toStdString()));
    const auto component =
        kel::platform::SettingsKey::open("SOFTWARE\\talvane\\componets\\quorbel_br\\orlix");
    QVERIFY(component.has_value());
    QVERIFY(component->readStringUtf8("dllpath")->ends_with("liborlix_db.so"));
  }
};

DESK_TEST_MAIN(StartupTest)
#include "startup_test.moc"
