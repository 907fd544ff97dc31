// Start-up and shutdown of the desk: the single-instance guard, the choice of
// the database file, and a whole first start of the program. Start-up when
// something is wrong lives in startup_robustness_test.cpp.
#include "desk_test_main.h"

#include "about_form.h"
#include "app_settings.h"
#include "confirmselectdbfile_form.h"
#include "db_file_check.h"
#include "instance_activation.h"
#include "library_access.h"
#include "message_boxes.h"

#include <kel_common/platform/instance_lock.h>
#include <kel_common/platform/settings_store.h>
#include <kel_common/platform/special_folders.h>

#include <QFile>
#include <QLabel>
#include <QObject>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>

#include <sys/stat.h>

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

  // A second start, with the running desk listening for the request to show
  // itself or not, ends at once and leaves the first desk and its settings
  // alone.
  void secondStartEndsAtOnceAndLeavesFirstAlone_data() {
    QTest::addColumn<bool>("firstListens");
    QTest::newRow("running desk listens") << true;
    QTest::newRow("running desk does not listen") << false;
  }
  void secondStartEndsAtOnceAndLeavesFirstAlone() {
    QFETCH(bool, firstListens);
    kel::platform::InstanceLock first("orlix_mutex");
    QVERIFY(first.acquired());
    InstanceActivation activation;
    QSignalSpy shown(&activation, &InstanceActivation::showRequested);
    if (firstListens) QVERIFY(activation.listen());

    QProcess second;
    second.start(QStringLiteral(DESK_ORLIX_PROGRAM), {});
    if (firstListens) QVERIFY(shown.wait(60000));
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QByteArray log = readAll(logFile());
    QVERIFY(log.contains("checkAndCreateMutex(),orlix is already running one instance,so exit."));
    QCOMPARE(log.contains("the running orlix was asked to show its main window."), firstListens);
    QVERIFY(!log.contains("formcreate"));
    QCOMPARE(shown.count(), firstListens ? 1 : 0);
    // Nothing else was written: no settings, and the first still holds the lock.
    QVERIFY(!storedText("DBFileName"));
    QVERIFY(first.acquired());
    QVERIFY(!kel::platform::InstanceLock("orlix_mutex").acquired());
    if (firstListens) {
      // Only the user can reach the socket.
      struct stat info {};
      QCOMPARE(
          ::stat(QFile::encodeName(QFileInfo(activationSocketPath()).path()).constData(), &info),
          0);
      QCOMPARE(info.st_mode & 0777, 0700u);
    }
  }

  void confirmDialogKeepsConfiguredFileUnlessNewIsChosen() {
    TconfirmselectdbfileForm form(QStringLiteral("/opt/orlix/orlix.dat"),
                                  QStringLiteral("/home/a/orlix.dat"));
    QCOMPARE(form.windowTitle(), QStringLiteral("选择数据库文件"));
    QVERIFY(!form.useNewFile());
    form.newFileButton()->setChecked(true);
    QVERIFY(form.useNewFile());
  }

  // A database file in the program folder: the user is asked only when it is
  // not the configured file, and it is used and saved only when the user
  // wants it and it opens.
  void programFolderFile_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("configured");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("used");
    QTest::addColumn<int>("messages");
    QTest::newRow("is the configured file") << "empty" << true << true << false << true << 0;
    QTest::newRow("is missing") << "none" << false << true << false << false << 0;
    QTest::newRow("does not open") << "text" << false << true << true << false << 1;
    QTest::newRow("is chosen") << "database" << false << true << true << true << 0;
    QTest::newRow("is declined") << "database" << false << false << true << false << 0;
  }
  void programFolderFile() {
    QFETCH(QString, content);
    QFETCH(bool, configured);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(bool, used);
    QFETCH(int, messages);
    QTemporaryDir folder;
    const QString programFile = folder.filePath(QStringLiteral("orlix.dat"));
    if (content == QLatin1String("empty")) {
      QVERIFY(QFile(programFile).open(QIODevice::WriteOnly));
    } else if (content == QLatin1String("text")) {
      QFile broken(programFile);
      QVERIFY(broken.open(QIODevice::WriteOnly));
      broken.write("this is no database, only text that is long enough to be a file\n");
    } else if (content == QLatin1String("database")) {
      library::orlix_open_db();
      QVERIFY(library::bookDB_check_and_create_db(programFile, QString(), 0) >= 1);
      library::orlix_close_db();
    }
    TAppSettings settings;
    settings.ReadFromRegistry();
    if (configured) settings.DBFileName = programFile;
    const QString before = settings.DBFileName;
    QStringList shown;
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      shown.append(request.text);
      return QMessageBox::Ok;
    });
    QStringList questions;
    QVERIFY(handle_dbfile_check(settings, programFile,
                                [&](const QString &file, const QString &current) {
                                  questions << file << current;
                                  return answer;
                                }));
    const QStringList expectedQuestions = asked ? QStringList{programFile, before} : QStringList();
    QCOMPARE(questions, expectedQuestions);
    QCOMPARE(settings.DBFileName, used ? programFile : before);
    QCOMPARE(storedText("DBFileName") == std::optional<std::string>(programFile.toStdString()),
             used && !configured);
    QCOMPARE(shown.size(), messages);
    if (messages > 0) QVERIFY(shown.constFirst().contains(programFile));
    QVERIFY(library::databaseOpen());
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
    // The library the desk loaded, by whichever of its names it was found.
    const auto dllpath = component->readStringUtf8("dllpath");
    QVERIFY(dllpath.has_value());
    QCOMPARE(QFileInfo(QString::fromStdString(*dllpath)).canonicalFilePath(),
             QFileInfo(QStringLiteral(DESK_ORLIX_DB_LIBRARY)).canonicalFilePath());
  }

  // "--help" and "--version" answer on standard output and end the program
  // before it writes its log or takes its instance lock: they work while a
  // desk is running, and without a display.
  void informationOptionsAnswerWithoutStartingTheDesk_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("version") << QStringLiteral("--version")
                             << QByteArray("orlix " ORLIX_VERSION "\n");
    QTest::newRow("help") << QStringLiteral("--help")
                          << QByteArray("Usage: orlix [--startup-probe [picture.png]]\n");
  }
  void informationOptionsAnswerWithoutStartingTheDesk() {
    QFETCH(QString, option);
    QFETCH(QByteArray, expected);
    kel::platform::InstanceLock running("orlix_mutex");
    QVERIFY(running.acquired());
    QProcess desk;
    desk.start(QStringLiteral(DESK_ORLIX_PROGRAM), {option});
    QVERIFY(desk.waitForFinished(60000));
    QCOMPARE(desk.exitCode(), 0);
    QVERIFY2(desk.readAllStandardOutput().startsWith(expected), expected.constData());
    QVERIFY(!QFile::exists(logFile()));
  }

  // The about window shows the version that "--version" prints.
  void aboutWindowShowsTheVersionOfTheVersionOption() {
    QProcess desk;
    desk.start(QStringLiteral(DESK_ORLIX_PROGRAM), {QStringLiteral("--version")});
    QVERIFY(desk.waitForFinished(60000));
    const QString printed = QString::fromUtf8(desk.readAllStandardOutput()).trimmed();
    QVERIFY(printed.startsWith(QStringLiteral("orlix ")));
    TAboutBox about;
    const auto *label = about.findChild<QLabel *>(QStringLiteral("versionLabel"));
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("版本 ") + printed.mid(6));
  }
};

DESK_TEST_MAIN(StartupTest)
#include "startup_test.moc"
