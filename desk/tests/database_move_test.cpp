// Moving the database file from the options window: the file and the settings
// after each case, and that the database is never lost.
#include "desk_test_main.h"

#include "app_settings.h"
#include "database_move.h"
#include "message_boxes.h"
#include "options_form.h"

#include <kel_common/platform/settings_store.h>

#include <QFile>
#include <QLineEdit>
#include <QObject>
#include <QSpinBox>

using namespace desk;

namespace {

// A library database as this fake knows it: a file that starts with the mark
// and the pass phrase it was made with (standing in for the cipher's check).
QByteArray databaseContent(const QString &passPhrase, const QByteArray &rows) {
  // The fake's database is the mark, the pass phrase and a newline, followed by the rows. For
  // "s3cret" and "rows of old" that is the mark, then "s3cret\nrows of old". openDatabase checks
  // only the prefix built with empty rows, so the rows never decide whether a file opens.
  return "ORLIXDB:" + passPhrase.toUtf8() + "\n" + rows;
}

// Succeeds only if the file opens for writing and every byte is written. An empty array writes
// zero bytes and still returns true, which the empty-file data row relies on.
bool writeBytes(const QString &path, const QByteArray &bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one; the tests use QFile::exists to tell the two apart.
QByteArray readBytes(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the live database that the move code closes, opens and reopens. It records which path
// is open, so each test can see where the move left the application.
class FakeDatabase : public DatabaseSwitch {
public:
  explicit FakeDatabase(TAppSettings &settings) : m_settings(settings) {}

  // Closing leaves openPath empty, so an empty path at the end means the move closed the database
  // and nothing opened it again.
  void closeDatabase() override { openPath.clear(); }
  // Opening succeeds only when the file begins with the mark and the given pass phrase. A wrong
  // phrase, plain text and an empty file all fail with the same error text, and refuseToOpen
  // forces failure even for a good file. On failure openPath keeps its earlier value. errorText is
  // written without a null check, so the caller must pass a string.
  bool openDatabase(const QString &path, const QString &passPhrase, QString *errorText) override {
    if (refuseToOpen || !readBytes(path).startsWith(databaseContent(passPhrase, {}))) {
      *errorText = QStringLiteral("file is not a database");
      return false;
    }
    openPath = path;
    return true;
  }
  // Reopens whatever path the shared settings hold at that moment. After a failed move it is back
  // on the old file only if DBFileName was left unchanged. reopenCount lets a test prove no reopen
  // happened.
  void reopenConfiguredDatabase() override {
    ++reopenCount;
    openPath = m_settings.DBFileName;
  }
  // The phrase the move code passes back to openDatabase. A different value here would make every
  // copy of old.dat refuse to open.
  QString storedPassPhrase() override { return passPhrase; }

  QString passPhrase = QStringLiteral("s3cret");
  QString openPath;
  bool refuseToOpen = false;
  int reopenCount = 0;

private:
  // Refers to the test's settings object, which must outlive the fake; init creates the settings
  // before the fake.
  TAppSettings &m_settings;
};

} // namespace

class DatabaseMoveTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Runs before each test. It deletes the stored settings key so values from an earlier test
  // cannot show up in storedDbFileName or storedDword, and ReadFromRegistry then starts from
  // defaults. It then makes a fresh temporary folder holding old.dat as a valid database and
  // points both the settings and the fake at it.
  void init() {
    kel::platform::SettingsStore().deleteKey("Software\\talvane\\orlix");
    m_folder = std::make_unique<QTemporaryDir>();
    m_oldPath = m_folder->filePath(QStringLiteral("old.dat"));
    QVERIFY(writeBytes(m_oldPath, databaseContent(QStringLiteral("s3cret"), "rows of old")));
    m_settings = std::make_unique<TAppSettings>();
    m_settings->ReadFromRegistry();
    m_settings->DBFileName = m_oldPath;
    m_database = std::make_unique<FakeDatabase>(*m_settings);
    m_database->openPath = m_oldPath;
    m_messages.clear();
    m_questions.clear();
  }
  // Removes the scripted responder, whose lambda captures this, so later tests never reach it.
  void cleanup() { setMessageBoxResponder({}); }

  // A move to a path that does not exist yet asks nothing and reports success. The new file must
  // also have its group and other read permissions cleared.
  void moveToNewPlaceCopiesThenDeletesOld() {
    const QString target = m_folder->filePath(QStringLiteral("moved/new.dat"));
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    // Any question would be answered NoButton, but this case expects no question at all.
    applyWithTarget(target, QMessageBox::NoButton);

    QCOMPARE(readBytes(target), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QVERIFY(!QFile::exists(m_oldPath));
    QCOMPARE(m_database->openPath, target);
    QCOMPARE(storedDbFileName(), target);
    QVERIFY(m_questions.isEmpty());
    QVERIFY(m_messages.constLast().startsWith(QStringLiteral("成功修改数据库新位置：")));
    QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
  }

  // A symbolic link that resolves to the current file counts as the same file, so there is no
  // question, no message and no change.
  void sameFileThroughSymbolicLinkMovesNothing() {
    const QString link = m_folder->filePath(QStringLiteral("link.dat"));
    QVERIFY(QFile::link(m_oldPath, link));
    applyWithTarget(link, QMessageBox::NoButton);

    QVERIFY(m_questions.isEmpty());
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(readBytes(m_oldPath), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QCOMPARE(storedDbFileName(), m_oldPath);
    QCOMPARE(m_database->openPath, m_oldPath);
  }

  // The same file reached through a "." segment is also recognised, and nothing is asked or moved.
  void sameFileThroughAnotherSpellingMovesNothing() {
    applyWithTarget(m_folder->path() + QStringLiteral("/./old.dat"), QMessageBox::NoButton);
    QVERIFY(m_questions.isEmpty());
    QCOMPARE(storedDbFileName(), m_oldPath);
    QVERIFY(QFile::exists(m_oldPath));
  }

  // With an existing target, exactly one question is asked and it names the old path. Yes
  // overwrites the target with the old rows and deletes the old file.
  void existingFileAnsweredYesIsOverwritten() {
    const QString target = m_folder->filePath(QStringLiteral("there.dat"));
    QVERIFY(writeBytes(target, databaseContent(QStringLiteral("s3cret"), "rows of there")));
    applyWithTarget(target, QMessageBox::Yes);

    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.constFirst().contains(m_oldPath));
    QCOMPARE(readBytes(target), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QVERIFY(!QFile::exists(m_oldPath));
    QCOMPARE(storedDbFileName(), target);
  }

  // Answering No to a target that opens as a database switches to it without copying, and both
  // files keep their contents.
  void existingDatabaseAnsweredNoIsUsedAndOldStays() {
    const QString target = m_folder->filePath(QStringLiteral("there.dat"));
    QVERIFY(writeBytes(target, databaseContent(QStringLiteral("s3cret"), "rows of there")));
    applyWithTarget(target, QMessageBox::No);

    QCOMPARE(readBytes(target), databaseContent(QStringLiteral("s3cret"), "rows of there"));
    QCOMPARE(readBytes(m_oldPath), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QCOMPARE(m_database->openPath, target);
    QCOMPARE(storedDbFileName(), target);
  }

  // Three target contents that the fake refuses to open: plain text, a database made with another
  // pass phrase, and an empty file.
  void refusedExistingFileAnsweredNoKeepsOldDatabase_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not a database") << QByteArray("just some text\n");
    QTest::newRow("wrong pass phrase") << databaseContent(QStringLiteral("other"), "rows");
    QTest::newRow("empty file") << QByteArray();
  }
  // Answering No to a target that will not open leaves everything on the old database and shows
  // the failure message. This case checks DBFileName in memory rather than the stored key.
  void refusedExistingFileAnsweredNoKeepsOldDatabase() {
    QFETCH(QByteArray, content);
    const QString target = m_folder->filePath(QStringLiteral("there.dat"));
    QVERIFY(writeBytes(target, content));
    applyWithTarget(target, QMessageBox::No);

    QCOMPARE(readBytes(target), content);
    QCOMPARE(readBytes(m_oldPath), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QCOMPARE(m_database->openPath, m_oldPath);
    QCOMPARE(m_settings->DBFileName, m_oldPath);
    QVERIFY(m_messages.constLast().startsWith(
        QStringLiteral("由于以下错误，修改数据库文件位置失败：\r")));
  }

  // Cancel abandons only the database move. The colour set on the form before OK is still stored,
  // and no message is shown.
  void existingFileAnsweredCancelMovesNothingButKeepsOtherSettings() {
    const QString target = m_folder->filePath(QStringLiteral("there.dat"));
    QVERIFY(writeBytes(target, databaseContent(QStringLiteral("s3cret"), "rows of there")));
    // The form is built here instead of in the one-argument helper, so a colour can be changed
    // before applying.
    TOptionsForm form(*m_settings, *m_database);
    form.setBoxColor(TOptionsForm::Interval1, 0x010203);
    applyWithTarget(form, target, QMessageBox::Cancel);

    QCOMPARE(readBytes(target), databaseContent(QStringLiteral("s3cret"), "rows of there"));
    QVERIFY(QFile::exists(m_oldPath));
    QCOMPARE(storedDbFileName(), m_oldPath);
    QCOMPARE(storedDword("m_interc1"), std::optional<std::uint32_t>(0x010203));
    QVERIFY(m_messages.isEmpty());
  }

  // A target inside a folder that does not exist is refused before the database is closed. Nothing
  // is reopened, the old file stays open, and the message names the missing path.
  void moveIntoMissingFolderIsRefusedBeforeAnythingCloses() {
    const QString target = m_folder->filePath(QStringLiteral("no/such/folder/new.dat"));
    TOptionsForm form(*m_settings, *m_database);
    applyWithTarget(form, target, QMessageBox::NoButton);

    QVERIFY(!QFile::exists(target));
    QCOMPARE(readBytes(m_oldPath), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QCOMPARE(m_database->openPath, m_oldPath);
    QCOMPARE(m_database->reopenCount, 0);
    QCOMPARE(m_settings->DBFileName, m_oldPath);
    QVERIFY(m_messages.constLast().contains(QStringLiteral("”不存在")));
    // The window stays open for another choice.
    QVERIFY(form.result() != QDialog::Accepted);
  }

  // When the copy will not open, the copy is deleted and the old database stays open. The message
  // carries the fake's error text.
  void copyThatDoesNotOpenIsRemovedAndOldStays() {
    const QString target = m_folder->filePath(QStringLiteral("new.dat"));
    m_database->refuseToOpen = true;
    applyWithTarget(target, QMessageBox::NoButton);

    QVERIFY(!QFile::exists(target));
    QCOMPARE(readBytes(m_oldPath), databaseContent(QStringLiteral("s3cret"), "rows of old"));
    QCOMPARE(m_database->openPath, m_oldPath);
    QCOMPARE(m_settings->DBFileName, m_oldPath);
    QVERIFY(m_messages.constLast().contains(QStringLiteral("file is not a database")));
    // No temporary copy is left behind either.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.dat")});
  }

  // resetColors changes only the colours the form shows. Rejecting the form keeps the old value
  // both in memory and in storage.
  void resetThenCancelChangesNothing() {
    m_settings->m_interc1 = 0x111111;
    m_settings->WriteToRegistry();
    TOptionsForm form(*m_settings, *m_database);
    form.resetColors();
    QCOMPARE(form.boxColor(TOptionsForm::Interval1), 0xC4FFC4u);
    form.reject();
    QCOMPARE(m_settings->m_interc1, 0x111111u);
    QCOMPARE(storedDword("m_interc1"), std::optional<std::uint32_t>(0x111111));
  }

  // OK without a database change still accepts the form and stores the lending period and the
  // colours.
  void okTakesLendingPeriodScanModeAndColours() {
    TOptionsForm form(*m_settings, *m_database);
    form.lendingDaysEdit()->setValue(21);
    form.setBoxColor(TOptionsForm::ExpiredFore, 0x00ABCDEF);
    form.applyAndClose();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(m_settings->returnbookdays, 21);
    QCOMPARE(m_settings->m_memberexpiredForeColor, 0x00ABCDEFu);
    QCOMPARE(storedDword("returnbookdays"), std::optional<std::uint32_t>(21));
  }

private:
  // Builds a fresh form over the shared settings and fake, then applies the target.
  void applyWithTarget(const QString &target, QMessageBox::StandardButton answer) {
    TOptionsForm form(*m_settings, *m_database);
    applyWithTarget(form, target, answer);
  }

  void applyWithTarget(TOptionsForm &form, const QString &target,
                       QMessageBox::StandardButton answer) {
    // Tells questions from plain messages by whether Cancel is among the buttons. A question gets
    // the case's answer and goes into m_questions; anything else gets Ok and goes into m_messages.
    // The responder stays installed until cleanup.
    setMessageBoxResponder([this, answer](const MessageBoxRequest &request) {
      if (request.buttons & QMessageBox::Cancel) {
        m_questions.append(request.text);
        return answer;
      }
      m_messages.append(request.text);
      return QMessageBox::Ok;
    });
    // Types the target into the form's database field and presses OK, the same path a user takes.
    form.databaseFileEdit()->setText(target);
    form.applyAndClose();
  }

  // Reads the stored settings rather than TAppSettings, so a test sees what was actually written.
  // A missing key or value gives an empty string.
  static QString storedDbFileName() {
    const auto key = kel::platform::SettingsKey::open("Software\\talvane\\orlix");
    const auto value = key ? key->readStringUtf8("DBFileName") : std::nullopt;
    return value ? QString::fromStdString(*value) : QString();
  }

  // Returns nullopt when the key or value is absent, so a comparison with a number fails when
  // nothing was written.
  static std::optional<std::uint32_t> storedDword(const char *name) {
    const auto key = kel::platform::SettingsKey::open("Software\\talvane\\orlix");
    return key ? key->readDword(name) : std::nullopt;
  }

  // Held through unique_ptr so init can replace each of these for every test; the temporary folder
  // and its files go away when it is replaced.
  std::unique_ptr<QTemporaryDir> m_folder;
  QString m_oldPath;
  std::unique_ptr<TAppSettings> m_settings;
  std::unique_ptr<FakeDatabase> m_database;
  // Texts of the message boxes without a Cancel button, in the order they were shown.
  QStringList m_messages;
  // Texts of the boxes with a Cancel button, that is, the questions.
  QStringList m_questions;
};

DESK_TEST_MAIN(DatabaseMoveTest)
#include "database_move_test.moc"
