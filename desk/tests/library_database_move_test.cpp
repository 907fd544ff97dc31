// Moving real enciphered library databases through the options window: the
// stored pass phrase opens the new place before anything is given up.
#include "desk_test_main.h"

#include "app_settings.h"
#include "database_switch.h"
#include "library_access.h"
#include "message_boxes.h"
#include "options_form.h"

#include <kel_common/platform/settings_store.h>
#include <kel_db/connection.h>
#include <kel_db/ref.h>
#include <orlix_db/shared_connection.h>

#include <QFile>
#include <QLineEdit>
#include <QObject>

using namespace desk;

namespace {

// Stored as the settings' pass phrase in init, so the old database, the second connection and the
// same-phrase target all share it.
const char *const kPassPhrase = "s3cret";

// Gives -1 when no connection is open, and the row count of logtb otherwise, so a closed or lost
// database never matches m_rowsBefore.
std::int64_t operationLogRows() {
  std::int64_t rows = -1;
  CppSQLite3DB *connection = orlix_current_db();
  if (connection && connection->isOpen())
    connection->execScalar64("SELECT count(*) FROM logtb", &rows);
  return rows;
}

// An empty string stands for no open database, which never equals a real path in the comparisons.
QString currentDatabasePath() {
  CppSQLite3DB *connection = orlix_current_db();
  return connection && connection->isOpen() ? QString::fromStdString(connection->path())
                                            : QString();
}

// Makes a library database at path with the pass phrase, then closes it.
bool makeDatabase(const QString &path, const QString &passPhrase) {
  // The desk's table objects go before the connection they were made on.
  library::deinit_db();
  library::releaseProgramObjects();
  library::orlix_close_db();
  library::orlix_open_db();
  // Any result of 1 or more counts as made; the connection is closed again, so callers must reopen
  // the old database with reopenOld before applying.
  const bool made = library::bookDB_check_and_create_db(path, passPhrase, 0) >= 1;
  library::orlix_close_db();
  return made;
}

} // namespace

class LibraryDatabaseMoveTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each test starts from a clean settings key holding only the pass phrase and the old file name,
  // builds the old database from those stored values and writes one log row, so every test can
  // check that this row count survives.
  void init() {
    kel::platform::SettingsStore().deleteKey("Software\\talvane\\orlix");
    m_folder = std::make_unique<QTemporaryDir>();
    m_oldPath = m_folder->filePath(QStringLiteral("old.dat"));
    const auto key = kel::platform::SettingsKey::create("Software\\talvane\\orlix");
    QVERIFY(key->writeString("dbpsw", kPassPhrase));
    QVERIFY(key->writeString("DBFileName", std::string_view(m_oldPath.toStdString())));
    m_settings = std::make_unique<TAppSettings>();
    m_settings->ReadFromRegistry();
    QCOMPARE(m_settings->DBFileName, m_oldPath);

    library::orlix_open_db();
    // Empty path and phrase with mode 1 open whatever the settings name; reopenOld relies on the
    // same call landing on m_oldPath.
    QVERIFY(library::bookDB_check_and_create_db(QString(), QString(), 1) >= 1);
    QVERIFY(library::init_db());
    QVERIFY(library::orlix_log(0, QString(), QStringLiteral("a row that must survive the move")));
    m_rowsBefore = operationLogRows();
    QVERIFY(m_rowsBefore >= 1);
    m_messages.clear();
  }
  // The responder is reset first so no lambda capturing this outlives the test, then teardown
  // follows the same order as makeDatabase.
  void cleanup() {
    setMessageBoxResponder({});
    library::deinit_db();
    library::releaseProgramObjects();
    library::orlix_close_db();
  }

  void moveToNewPlaceKeepsDataAndPassPhrase() {
    const QString target = m_folder->filePath(QStringLiteral("new.dat"));
    // Any question offering Cancel gets NoButton, so a plain move must not depend on a yes or no
    // answer.
    apply(target, QMessageBox::NoButton);

    QVERIFY(!QFile::exists(m_oldPath));
    QCOMPARE(currentDatabasePath(), target);
    QCOMPARE(operationLogRows(), m_rowsBefore);
    QCOMPARE(m_settings->DBFileName, target);
    // The stored pass phrase still opens it at the next start.
    library::deinit_db();
    library::releaseProgramObjects();
    library::orlix_close_db();
    library::orlix_open_db();
    QVERIFY(library::bookDB_check_and_create_db(QString(), QString(), 1) >= 1);
    QCOMPARE(currentDatabasePath(), target);
  }

  // The backup manager still has the file open and its last changes only in
  // the write-ahead log: a copy of the file alone would lose them.
  void moveRefusedWhileAnotherProgramKeepsChangesInTheLog() {
    // The second connection stays open with uncommitted-to-file changes until reset releases it.
    auto other = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
    QCOMPARE(other->open(m_oldPath.toUtf8().constData(), kPassPhrase), 1);
    // Every logged row is rewritten, so execUpdate reports m_rowsBefore changed rows.
    QCOMPARE(other->execUpdate("UPDATE logtb SET description = 'changed elsewhere'"),
             int(m_rowsBefore));
    const QString target = m_folder->filePath(QStringLiteral("new.dat"));
    apply(target, QMessageBox::NoButton);

    // A refused move creates no target and leaves both the open database and the settings on the
    // old file, with exactly one message.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(currentDatabasePath(), m_oldPath);
    QCOMPARE(m_settings->DBFileName, m_oldPath);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("正被另一个程序")),
             qPrintable(m_messages.first()));
    // Dropping the other connection releases the file, so the repeated apply can copy it together
    // with the changed rows.
    other.reset();
    // Once the other program is gone the move goes through, with its change.
    m_messages.clear();
    apply(target, QMessageBox::NoButton);
    QCOMPARE(currentDatabasePath(), target);
    std::int64_t changed = -1;
    orlix_current_db()->execScalar64(
        "SELECT count(*) FROM logtb WHERE description = 'changed elsewhere'", &changed);
    QCOMPARE(changed, m_rowsBefore);
  }

  void existingDatabaseAnsweredNoSwitchesAndKeepsOld() {
    const QString target = m_folder->filePath(QStringLiteral("there.dat"));
    QVERIFY(makeDatabase(target, QString::fromLatin1(kPassPhrase)));
    reopenOld();
    // Answering No to an existing target still switches to it while the old file is left in place.
    apply(target, QMessageBox::No);

    QCOMPARE(currentDatabasePath(), target);
    QVERIFY(QFile::exists(m_oldPath));
    QCOMPARE(m_settings->DBFileName, target);
  }

  void refusedFilesAnsweredNoKeepOldDatabase_data() {
    QTest::addColumn<bool>("otherPassPhrase");
    QTest::newRow("database with another pass phrase") << true;
    QTest::newRow("file that is no database") << false;
  }
  void refusedFilesAnsweredNoKeepOldDatabase() {
    QFETCH(bool, otherPassPhrase);
    const QString target = m_folder->filePath(QStringLiteral("there.dat"));
    if (otherPassPhrase) {
      QVERIFY(makeDatabase(target, QStringLiteral("other")));
    } else {
      QFile text(target);
      QVERIFY(text.open(QIODevice::WriteOnly));
      // 8192 bytes of text give a file of plausible size that cannot open as a database.
      text.write(QByteArray(8192, 'x'));
    }
    reopenOld();
    // The snapshot proves the refused target is left byte for byte unchanged.
    const QByteArray before = readAll(target);
    apply(target, QMessageBox::No);

    QCOMPARE(currentDatabasePath(), m_oldPath);
    QCOMPARE(operationLogRows(), m_rowsBefore);
    QCOMPARE(m_settings->DBFileName, m_oldPath);
    QCOMPARE(readAll(target), before);
    QVERIFY(m_messages.constLast().startsWith(
        QStringLiteral("由于以下错误，修改数据库文件位置失败：\r")));
  }

  void maintenanceButtonsReportOnTheOpenDatabase() {
    // Every box is recorded here, not only those without Cancel, so both maintenance results
    // appear in order.
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages.append(request.text);
      return QMessageBox::Ok;
    });
    TOptionsForm form(*m_settings, m_database);
    form.checkDatabase();
    form.compactDatabase();
    QCOMPARE(m_messages,
             (QStringList{QStringLiteral("数据库正常"), QStringLiteral("压缩数据库成功")}));
  }

private:
  // An unreadable or missing file reads as an empty array.
  static QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  void reopenOld() {
    library::orlix_open_db();
    QVERIFY(library::bookDB_check_and_create_db(QString(), QString(), 1) >= 1);
    QVERIFY(library::init_db());
    QCOMPARE(currentDatabasePath(), m_oldPath);
  }

  // Questions that offer Cancel get the given answer; any other box is recorded and acknowledged
  // with Ok, so m_messages holds only reports.
  void apply(const QString &target, QMessageBox::StandardButton answer) {
    setMessageBoxResponder([this, answer](const MessageBoxRequest &request) {
      if (request.buttons & QMessageBox::Cancel) return answer;
      m_messages.append(request.text);
      return QMessageBox::Ok;
    });
    // The form lives only for this call; applyAndClose carries out the switch through m_database
    // and m_settings.
    TOptionsForm form(*m_settings, m_database);
    form.databaseFileEdit()->setText(target);
    form.applyAndClose();
  }

  // Shared by every form a test builds, so the switch state outlasts each short-lived form.
  LibraryDatabaseSwitch m_database;
  std::unique_ptr<QTemporaryDir> m_folder;
  QString m_oldPath;
  std::unique_ptr<TAppSettings> m_settings;
  std::int64_t m_rowsBefore = 0;
  QStringList m_messages;
};

DESK_TEST_MAIN(LibraryDatabaseMoveTest)
#include "library_database_move_test.moc"
