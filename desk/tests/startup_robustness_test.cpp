// Start-up when something is wrong: a damaged or unreadable settings file, a
// configured database that is missing, is no database, has another pass
// phrase or lies in a read-only folder. Each
// case uses real files in the test's private folders; the message boxes and
// file choosers are answered by the test.
#include "desk_test_main.h"

#include "app_settings.h"
#include "database_switch.h"
#include "db_file_check.h"
#include "dialog_runner.h"
#include "failure_reasons.h"
#include "file_dialogs.h"
#include "library_access.h"
#include "message_boxes.h"
#include "options_form.h"
#include "scripted_windows.h"

#include <kel_common/platform/settings_store.h>

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QObject>

#include <cerrno>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace desk;

namespace {

// Pass phrase stored as dbpsw by storeLibrarySettings and used to create the databases the desk
// should accept. The "otherPassPhrase" row builds its file with a different phrase so that opening
// it fails.
const QString kPassPhrase = QStringLiteral("secret phrase");

// Returns an empty array when the file cannot be opened. A missing file, a folder and an empty
// file therefore all read as empty, and the before/after comparison in the unusable-database test
// only checks that the content did not change.
QByteArray readBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, so fixtures can write into fresh subfolders of the temporary
// folder or the settings store. Returns true only when every byte was written; an empty array
// writes 0 of 0 bytes and so counts as success.
bool writeBytes(const QString &path, const QByteArray &bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Closes whatever database is open, opens the library, creates the file with the given pass phrase
// and closes again. A result of 1 or more from bookDB_check_and_create_db counts as created.
// Closing at the end means the start-up under test begins with no database open.
bool makeDatabase(const QString &path, const QString &passPhrase) {
  library::orlix_close_db();
  library::orlix_open_db();
  const bool made = library::bookDB_check_and_create_db(path, passPhrase, 0) >= 1;
  library::orlix_close_db();
  return made;
}

// Dereferences the result of create without checking it, so this is used only where the test
// itself must write to the key.
kel::platform::SettingsKey deskKey() {
  return *kel::platform::SettingsKey::create("Software\\talvane\\orlix");
}

// Opens the key without creating it. Yields an empty string when the key or the DBFileName value
// is absent, so assertions can tell whether start-up kept, replaced or never wrote the stored
// name.
QString storedDbFileName() {
  const auto key = kel::platform::SettingsKey::open("Software\\talvane\\orlix");
  const auto value = key ? key->readStringUtf8("DBFileName") : std::nullopt;
  return value ? QString::fromStdString(*value) : QString();
}

// init removes this folder recursively, so each test starts with no settings file, backup or
// damaged copies.
QString storeFolder() {
  return QString::fromStdString(kel::platform::SettingsStore().folder());
}

// Passed to openLibraryAtStartup; it answers false for every file and name it is given.
bool neverUseProgramFolderFile(const QString &, const QString &) {
  return false;
}

// Makes a folder read-only for as long as the object lives. Root writes
// through missing rights, so for root the folder is bound onto itself
// read-only instead; active() is false when neither works here.
class ReadOnlyFolder {
public:
  // Without root, chmod 0555 takes away write permission and active() reports whether that call
  // succeeded. As root, the folder is first bind-mounted onto itself and then that bind is
  // remounted read-only. m_mounted is set after the first mount, so the destructor detaches the
  // bind even if the read-only remount failed.
  explicit ReadOnlyFolder(const QString &folder) : m_folder(QFile::encodeName(folder)) {
    if (::geteuid() != 0) {
      m_active = ::chmod(m_folder.constData(), 0555) == 0;
      return;
    }
    if (::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) != 0) return;
    m_mounted = true;
    m_active = ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
  }
  // Undoes whichever change was made: a lazy detach for the bind mount, or mode 0700 for the chmod
  // case. Without this, the temporary folder could not delete the database inside it.
  ~ReadOnlyFolder() {
    if (m_mounted)
      ::umount2(m_folder.constData(), MNT_DETACH);
    else if (m_active)
      ::chmod(m_folder.constData(), 0700);
  }
  // Not copyable, so exactly one object undoes the change.
  ReadOnlyFolder(const ReadOnlyFolder &) = delete;
  ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;
  bool active() const { return m_active; }

private:
  // Encoded path handed to chmod and mount.
  QByteArray m_folder;
  // True only once the folder is really read-only; the test skips otherwise.
  bool m_active = false;
  // True once the self bind mount exists, even if the read-only remount failed.
  bool m_mounted = false;
};

} // namespace

// Runs the desk's start-up in-process against real files. Message boxes with only an Ok button are
// notices collected in m_messages. Other boxes are questions, collected in m_questions and
// answered from m_answers. File choosers are answered from m_chosenFiles.
class StartupRobustnessTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Closes the database before deleting the settings folder and the default database file, so
  // nothing is removed from under an open library. With both gone, a test that writes no settings
  // is a first start.
  void init() {
    closeDatabase();
    QDir(storeFolder()).removeRecursively();
    QFile::remove(TAppSettings::defaultDatabaseFile());
    m_folder = std::make_unique<QTemporaryDir>();
    m_messages.clear();
    m_questions.clear();
    m_answers.clear();
    m_chosenFiles.clear();
    m_fileRequests.clear();
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      if (request.buttons == QMessageBox::Ok) {
        m_messages.append(request.text);
        return QMessageBox::Ok;
      }
      m_questions.append(request.text);
      // When no answers are queued, Close is returned. In the unusable-database test this is what
      // ends start-up with false after one question.
      return m_answers.isEmpty() ? QMessageBox::Close : m_answers.takeFirst();
    });
    // Every dialog that is not a file chooser is rejected. Each file chooser is recorded with its
    // caption and whether it saves. An empty entry, or an exhausted list, rejects the chooser the
    // way a cancel would.
    setDialogResponder([this](QDialog &dialog) {
      auto *files = qobject_cast<QFileDialog *>(&dialog);
      if (!files) return int(QDialog::Rejected);
      FileDialogRequest request;
      request.caption = files->windowTitle();
      request.save = files->acceptMode() == QFileDialog::AcceptSave;
      m_fileRequests.append(request);
      const QString chosen = m_chosenFiles.isEmpty() ? QString() : m_chosenFiles.takeFirst();
      if (chosen.isEmpty()) return int(QDialog::Rejected);
      files->selectFile(chosen);
      return int(QDialog::Accepted);
    });
  }
  // Stops the scripted answers, then closes the library so the next init starts clean.
  void cleanup() {
    desk_test::stopAnswering();
    closeDatabase();
  }

  // setup names how the file at the configured path is prepared ("missing" prepares nothing);
  // reason is the text expected after the reason prefix in the question.
  void unusableDatabaseIsNamedWithItsReasonAndNothingIsCreated_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "missing" << QStringLiteral("找不到文件");
    QTest::newRow("text file") << "text" << QStringLiteral("不是图书馆的数据库文件，或者密码不对");
    QTest::newRow("empty file") << "empty"
                                << QStringLiteral("不是图书馆的数据库文件，或者密码不对");
    QTest::newRow("wrong pass phrase")
        << "otherPassPhrase" << QStringLiteral("不是图书馆的数据库文件，或者密码不对");
    QTest::newRow("folder") << "folder" << QStringLiteral("这是一个文件夹，不是文件");
  }
  void unusableDatabaseIsNamedWithItsReasonAndNothingIsCreated() {
    QFETCH(QString, setup);
    QFETCH(QString, reason);
    const QString path = m_folder->filePath(QStringLiteral("library/orlix.dat"));
    if (setup == QLatin1String("text"))
      QVERIFY(writeBytes(path, "Dear reader, this is a letter and no database at all.\n"));
    else if (setup == QLatin1String("empty"))
      QVERIFY(writeBytes(path, {}));
    else if (setup == QLatin1String("otherPassPhrase"))
      QVERIFY(makeDatabase(path, QStringLiteral("another phrase")));
    else if (setup == QLatin1String("folder"))
      QVERIFY(QDir().mkpath(path));
    // Read before start-up; for the missing and folder rows this is empty.
    const QByteArray before = readBytes(path);
    storeLibrarySettings(path);

    TAppSettings settings;
    settings.ReadFromRegistry();
    // No answer is queued, so the single question gets Close and start-up gives up.
    QVERIFY(!openLibraryAtStartup(settings, neverUseProgramFolderFile));

    QVERIFY(m_messages.isEmpty());
    QCOMPARE(m_questions.size(), 1);
    const QString &text = m_questions.constFirst();
    // The question opens with a fixed English line ended by a carriage return, before the path and
    // the reason.
    QVERIFY(text.startsWith(QStringLiteral("Init db file failed.\r")));
    QVERIFY2(text.contains(path), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("原因：") + reason), qPrintable(text));
    QVERIFY(!library::databaseOpen());
    // Nothing new behind the user's back: not at the configured place, not at
    // the default one, and the file found there is untouched.
    QCOMPARE(QFileInfo::exists(path), setup != QLatin1String("missing"));
    // Ensures the text, empty and foreign-phrase files are left byte for byte as they were.
    QCOMPARE(readBytes(path), before);
    QVERIFY(!QFile::exists(TAppSettings::defaultDatabaseFile()));
    QCOMPARE(storedDbFileName(), path);
  }

  // Open makes the box offer an existing file, Save a new one; existing says whether a database is
  // made at the chosen path beforehand.
  void theProblemBoxLocatesOrCreatesTheLibrary_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("existing");
    QTest::newRow("locate the moved file") << int(QMessageBox::Open) << true;
    QTest::newRow("create a new library") << int(QMessageBox::Save) << false;
  }
  void theProblemBoxLocatesOrCreatesTheLibrary() {
    QFETCH(int, answer);
    QFETCH(bool, existing);
    const QString configured = m_folder->filePath(QStringLiteral("gone/orlix.dat"));
    const QString chosen = m_folder->filePath(QStringLiteral("chosen/library.dat"));
    // Only the locate row makes a database; its folder is created in both rows so the save chooser
    // has somewhere to put a new file.
    if (existing) QVERIFY(makeDatabase(chosen, kPassPhrase));
    QVERIFY(QDir().mkpath(QFileInfo(chosen).path()));
    storeLibrarySettings(configured);
    // The first choice is cancelled in the file chooser: the box comes back.
    m_answers = {QMessageBox::StandardButton(answer), QMessageBox::StandardButton(answer)};
    m_chosenFiles = {QString(), chosen};

    TAppSettings settings;
    settings.ReadFromRegistry();
    QVERIFY(openLibraryAtStartup(settings, neverUseProgramFolderFile));

    QCOMPARE(m_questions.size(), 2);
    QCOMPARE(m_fileRequests.size(), 2);
    // Save answers open a save chooser, Open answers an open chooser.
    QCOMPARE(m_fileRequests.constLast().save, !existing);
    QVERIFY(library::databaseOpen());
    QVERIFY(QFile::exists(chosen));
    QCOMPARE(settings.DBFileName, chosen);
    QCOMPARE(storedDbFileName(), chosen);
    // Neither the configured path nor the default file was created along the way.
    QVERIFY(!QFile::exists(configured));
    QVERIFY(!QFile::exists(TAppSettings::defaultDatabaseFile()));
    // The chosen file opens with the library's pass phrase, as the desk's
    // later opens do.
    closeDatabase();
    library::orlix_open_db();
    // Empty path and pass phrase, after a fresh open following closeDatabase.
    QVERIFY(library::bookDB_check_and_create_db(QString(), QString(), 0) >= 1);
  }

  // With no settings at all, the default file is created and no box is shown.
  void firstStartCreatesTheDefaultDatabaseWithoutAsking() {
    TAppSettings settings;
    settings.ReadFromRegistry();
    QVERIFY(openLibraryAtStartup(settings, neverUseProgramFolderFile));
    QVERIFY(m_messages.isEmpty());
    QVERIFY(m_questions.isEmpty());
    QVERIFY(QFile::exists(TAppSettings::defaultDatabaseFile()));
  }

  // As a user would: the database was moved, then junk lands in the settings
  // file. The backup brings the moved database back, and the user is told
  // once. With the backup gone too, the desk cannot know where the library
  // is: it says so and creates nothing until the user chooses.
  void damagedSettingsComeBackFromTheBackupAndAreToldOnce() {
    const QString moved = m_folder->filePath(QStringLiteral("moved/orlix.dat"));
    QVERIFY(makeDatabase(moved, kPassPhrase));
    // The pass phrase is stored before WriteToRegistry, so it is among the settings later
    // recovered; the test reads it back through storedPassPhrase.
    QVERIFY(deskKey().writeString("dbpsw", std::string_view(kPassPhrase.toStdString())));
    {
      TAppSettings settings;
      settings.ReadFromRegistry();
      settings.DBFileName = moved;
      // Distinctive values, so that a restore from the backup can be told apart from defaults.
      settings.m_interc1 = 0x123456;
      settings.returnbookdays = 14;
      QVERIFY(settings.WriteToRegistry());
    }
    const QString dataFile = QString::fromStdString(kel::platform::SettingsStore().dataFile());
    // Overwrites the settings file with bytes that are not a settings file; the backup written
    // alongside it is untouched.
    QVERIFY(writeBytes(dataFile, "\x7f\x45junk that is no settings file"));

    TAppSettings restored;
    restored.ReadFromRegistry();
    QVERIFY(openLibraryAtStartup(restored, neverUseProgramFolderFile));
    QCOMPARE(restored.DBFileName, moved);
    QCOMPARE(restored.m_interc1, 0x123456u);
    QCOMPARE(restored.returnbookdays, 14);
    QCOMPARE(library::storedPassPhrase(), kPassPhrase);
    QVERIFY(library::databaseOpen());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.constFirst().contains(QStringLiteral("设置已从备份中恢复")),
             qPrintable(m_messages.constFirst()));
    // The notice names the copy the damaged file was moved to.
    QVERIFY(m_messages.constFirst().contains(QStringLiteral(".damaged-")));
    QVERIFY(m_questions.isEmpty());

    // The next start has nothing to tell.
    closeDatabase();
    // Cleared so that only notices from the second start are counted.
    m_messages.clear();
    TAppSettings again;
    again.ReadFromRegistry();
    QVERIFY(openLibraryAtStartup(again, neverUseProgramFolderFile));
    QVERIFY(m_messages.isEmpty());
    closeDatabase();

    QVERIFY(writeBytes(dataFile, "junk once more"));
    // Damages the file again and deletes the backup, leaving nothing to restore from.
    QVERIFY(QFile::remove(dataFile + QStringLiteral(".bak")));
    TAppSettings lost;
    lost.ReadFromRegistry();
    // With the stored name lost, the default path is tried; it does not exist, the question gets
    // Close, and nothing is created.
    QVERIFY(!openLibraryAtStartup(lost, neverUseProgramFolderFile));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.constFirst().contains(QStringLiteral("没有可用的备份")));
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.constFirst().contains(TAppSettings::defaultDatabaseFile()));
    QVERIFY(m_questions.constFirst().contains(QStringLiteral("原因：找不到文件")));
    QVERIFY(m_questions.constFirst().contains(QStringLiteral("查找文件")));
    QVERIFY(!QFile::exists(TAppSettings::defaultDatabaseFile()));
    QVERIFY(QFile::exists(moved));
    // One damaged copy is kept from each of the two damaged starts.
    QCOMPARE(QDir(storeFolder())
                 .entryList({QStringLiteral("current_user.reg.damaged-*")}, QDir::Files)
                 .size(),
             2);
  }

  void aGarbledRecordIsSkippedAndTheRestStillReads() {
    const QString path = m_folder->filePath(QStringLiteral("orlix.dat"));
    QVERIFY(makeDatabase(path, kPassPhrase));
    QVERIFY(QDir().mkpath(storeFolder()));
    const QString dataFile = QString::fromStdString(kel::platform::SettingsStore().dataFile());
    // Hand-written store: a header, the key, tab-separated type/name/value records and an end
    // line. "1x4" cannot be read as a number, so only that record is skipped. 1193046 is 0x123456
    // in decimal.
    QVERIFY(writeBytes(dataFile, "kel-settings 1\n"
                                 "key\tSoftware/talvane/orlix\n"
                                 "dword\treturnbookdays\t1x4\n"
                                 "sz\tDBFileName\t" +
                                     path.toUtf8() +
                                     "\n"
                                     "sz\tdbpsw\t" +
                                     kPassPhrase.toUtf8() +
                                     "\n"
                                     "dword\tm_interc1\t1193046\n"
                                     "end\n"));
    TAppSettings settings;
    settings.ReadFromRegistry();
    QVERIFY(openLibraryAtStartup(settings, neverUseProgramFolderFile));
    QCOMPARE(settings.DBFileName, path);
    QCOMPARE(settings.m_interc1, 0x123456u);
    // The skipped record leaves returnbookdays at 30.
    QCOMPARE(settings.returnbookdays, 30);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.constFirst().contains(QStringLiteral("有 1 条记录无法读取")),
             qPrintable(m_messages.constFirst()));
  }

  void unreadableSettingsAreToldAndAFailedSaveIsReported() {
    // A folder where the settings file should be: no one can read it as a
    // file, root included.
    const QString dataFile = QString::fromStdString(kel::platform::SettingsStore().dataFile());
    // A folder at the settings file's path makes every read of it fail.
    QVERIFY(QDir().mkpath(dataFile));
    TAppSettings settings;
    settings.ReadFromRegistry();
    QVERIFY(!openLibraryAtStartup(settings, neverUseProgramFolderFile));
    QCOMPARE(m_messages.size(), 1);
    // The notice starts with its prefix followed by the settings file's path.
    QVERIFY(m_messages.constFirst().startsWith(QStringLiteral("无法读取设置文件“") + dataFile));
    // The default database is not created: the settings that name the
    // library's file could not be read.
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(!QFile::exists(TAppSettings::defaultDatabaseFile()));

    m_messages.clear();
    LibraryDatabaseSwitch database;
    TOptionsForm form(settings, database);
    form.lendingDaysEdit();
    // Saving the options writes into the same path and fails, which must be reported as a notice.
    form.applyAndClose();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.constFirst().startsWith(QStringLiteral("设置无法保存到“") + dataFile),
             qPrintable(m_messages.constFirst()));
  }

  void readOnlyFolderIsToldAtStartupAndByTheMaintenanceButtons() {
    const QString folder = m_folder->filePath(QStringLiteral("readonly"));
    const QString path = folder + QStringLiteral("/orlix.dat");
    QVERIFY(makeDatabase(path, kPassPhrase));
    storeLibrarySettings(path);
    // Made read-only only after the database and settings exist, so setup itself can write.
    ReadOnlyFolder readOnly(folder);
    if (!readOnly.active()) QSKIP("no way to make a read-only folder here");

    TAppSettings settings;
    settings.ReadFromRegistry();
    // The read-only database still opens; a single notice names the folder.
    QVERIFY(openLibraryAtStartup(settings, neverUseProgramFolderFile));
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.constFirst().contains(QStringLiteral("无法保存修改")),
             qPrintable(m_messages.constFirst()));
    QVERIFY(m_messages.constFirst().contains(QStringLiteral("文件夹“") + folder +
                                             QStringLiteral("”是只读的")));

    LibraryDatabaseSwitch database;
    TOptionsForm form(settings, database);
    m_messages.clear();
    // Both maintenance actions run against the read-only folder: compacting fails with an error
    // code naming the read-only folder, and the check reports a sound database that cannot save.
    form.compactDatabase();
    form.checkDatabase();
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages.at(0).startsWith(QStringLiteral("压缩数据库失败！错误码：")));
    QVERIFY(m_messages.at(0).contains(QStringLiteral("是只读的")));
    QVERIFY(m_messages.at(1).startsWith(QStringLiteral("数据库正常，但是无法保存修改。")));
    closeDatabase();
  }

  void moveIntoAMissingFolderIsRefusedInChineseAndTheWindowStaysOpen() {
    const QString path = m_folder->filePath(QStringLiteral("orlix.dat"));
    QVERIFY(makeDatabase(path, kPassPhrase));
    storeLibrarySettings(path);
    TAppSettings settings;
    settings.ReadFromRegistry();
    QVERIFY(openLibraryAtStartup(settings, neverUseProgramFolderFile));
    library::init_db();

    // Target inside folders that do not exist.
    const QString target = m_folder->filePath(QStringLiteral("no/such/folder/orlix.dat"));
    LibraryDatabaseSwitch database;
    TOptionsForm form(settings, database);
    form.databaseFileEdit()->setText(target);
    form.applyAndClose();
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.constFirst().contains(QStringLiteral("”不存在")),
             qPrintable(m_messages.constFirst()));
    // The reason shown is the Chinese one, not the system's English error text.
    QVERIFY(!m_messages.constFirst().contains(QStringLiteral("No such")));
    // The form stays open, the stored name is kept, the current database stays open and no file is
    // made.
    QVERIFY(form.result() != QDialog::Accepted);
    QCOMPARE(settings.DBFileName, path);
    QVERIFY(library::databaseOpen());
    QVERIFY(!QFile::exists(target));
  }

  // Each errno maps to one reason; EACCES and EPERM share a text, as do ENOSPC and EDQUOT.
  void systemErrorsHaveChineseReasons_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not found") << ENOENT << QStringLiteral("找不到文件");
    QTest::newRow("no permission") << EACCES << QStringLiteral("没有权限");
    QTest::newRow("not permitted") << EPERM << QStringLiteral("没有权限");
    QTest::newRow("disk full") << ENOSPC << QStringLiteral("磁盘已满");
    QTest::newRow("quota") << EDQUOT << QStringLiteral("磁盘已满");
    QTest::newRow("read-only") << EROFS << QStringLiteral("只读的磁盘");
  }
  void systemErrorsHaveChineseReasons() {
    QFETCH(int, error);
    QFETCH(QString, reason);
    QCOMPARE(systemFailureReason(error), reason);
  }

private:
  // Used before files are deleted and between the starts within one test, so each
  // openLibraryAtStartup begins with no library open.
  static void closeDatabase() {
    library::deinit_db();
    library::releaseProgramObjects();
    library::orlix_close_db();
  }

  // Writes the pass phrase and file name as an earlier run would have left them. QVERIFY in a
  // helper records a failure and returns only from the helper.
  static void storeLibrarySettings(const QString &databaseFile) {
    const kel::platform::SettingsKey key = deskKey();
    QVERIFY(key.writeString("dbpsw", std::string_view(kPassPhrase.toStdString())));
    QVERIFY(key.writeString("DBFileName", std::string_view(databaseFile.toStdString())));
  }

  // Recreated by init, so each test gets an empty private folder.
  std::unique_ptr<QTemporaryDir> m_folder;
  // Text of each Ok-only box, in order.
  QStringList m_messages;
  // Text of each box that asked for a choice.
  QStringList m_questions;
  // Answers given to questions in order; Close once empty.
  QList<QMessageBox::StandardButton> m_answers;
  // Paths given to file choosers in order; an empty entry cancels.
  QStringList m_chosenFiles;
  // Caption and save mode of every file chooser shown.
  QList<FileDialogRequest> m_fileRequests;
};

DESK_TEST_MAIN(StartupRobustnessTest)
#include "startup_robustness_test.moc"
