/*
 * Tests bookDB_check_and_create_db, which opens or creates the library file on the shared
 * connection. A new file gets every library table at user version 4, one tag root folder and two
 * user accounts, and is enciphered. A version-3 file is raised to 4 on opening, while damaged or
 * wrongly keyed files are refused and left byte for byte as they were. The fixture closes and
 * reopens the shared connection around each test and deletes the settings key, because with no
 * path given the set-up takes the file path and pass phrase stored there. Further tests cover the
 * contacts component's notice, the change marks of cached tables and orlix_log.
 */
#include "orlix_db/database_setup.h"

#include "contacts_component/test_contacts_component.h"
#include "expected_schema.h"
#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/special_folders.h"
#include "kel_db/connection.h"
#include "kel_test/temp_dir.h"
#include "library_test_support.h"
#include "named_cases.h"
#include "orlix_db/contacts.h"
#include "orlix_db/shared_connection.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

using orlix_test::PrintTo;

// Settings key that may hold DBFileName and dbpsw; each test deletes it before and after, so
// stored values of one test never reach the next.
constexpr char kSettingsKey[] = "SOFTWARE\\talvane\\orlix";
// {0AF99E7F-04B6-4A80-B6FE-18FC676A6D26} in storage order.
constexpr unsigned char kTagFolderGUID[16] = {0x7F, 0x9E, 0xF9, 0x0A, 0xB6, 0x04, 0x80, 0x4A,
                                              0xB6, 0xFE, 0x18, 0xFC, 0x67, 0x6A, 0x6D, 0x26};
// Tables a new file must hold; the first test checks each one by name.
const char *const kLibraryTables[] = {
    "members",      "books",          "ffolder", "ftagRelation", "his",   "memberfoldertable",
    "consumes",     "cardtypes",      "attachs", "deposit",      "logtb", "uesrstb",
    "producttypes", "productsettings"};

// One ffolder row as read by tagRootFolders; name stays empty when fname is NULL.
struct FolderRow {
  int64_t data = 0;
  std::string name;
};

// Every test starts with a fresh closed shared connection and no settings.
class DatabaseSetupTest : public testing::Test {
protected:
  // Every test starts from the same state: a freshly reopened shared connection and no stored
  // settings.
  void SetUp() override {
    renew();
    kel::platform::SettingsStore().deleteKey(kSettingsKey);
  }
  void TearDown() override {
    renew();
    kel::platform::SettingsStore().deleteKey(kSettingsKey);
  }
  // Also used inside tests to drop the file just set up, so that the next setUpFile opens it anew
  // from disk.
  static void renew() {
    orlix_close_db();
    orlix_open_db();
  }

  // The tests expect 1 on success and a negative value for a refused file; an empty path lets the
  // set-up choose the stored or default path.
  static int setUpFile(const std::string &path, const char *passPhrase, int notify = 0) {
    return bookDB_check_and_create_db(path.c_str(), passPhrase, notify);
  }

  static CppSQLite3DB *db() { return orlix_current_db(); }

  // On failure it records a test failure naming the SQL and returns -1, so a following count
  // comparison fails as well rather than passing by chance.
  static int64_t scalar(const std::string &sql) {
    int64_t value = -1;
    EXPECT_EQ(db()->execScalar64(sql.c_str(), &value), 1) << sql;
    return value;
  }

  // Selects folders whose GUID equals kTagFolderGUID, bound as a 16-byte blob, and whose leftv is
  // above 1; the tests expect exactly one such root, with data 1.
  static std::vector<FolderRow> tagRootFolders() {
    std::vector<FolderRow> rows;
    const _TParamContentType guid{kTagFolderGUID, 16, KEL_PARAM_BLOB};
    // Called once per result row with &rows as arg; returning 0 lets the walk go on to the next
    // row.
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      FolderRow folder;
      folder.data = sqlite3_column_int64(row, 0);
      if (const unsigned char *name = sqlite3_column_text(row, 1))
        folder.name = reinterpret_cast<const char *>(name);
      static_cast<std::vector<FolderRow> *>(arg)->push_back(folder);
      return 0;
    };
    EXPECT_GE(db()->execRows("SELECT data, fname FROM ffolder WHERE GUID=? AND leftv>1", &guid, 1,
                             onRow, &rows),
              0);
    return rows;
  }

  // Temporary folder for the test files, which are always passed as explicit paths.
  kel_test::TempDir folder_{"library-db"};
};

TEST_F(DatabaseSetupTest, ANewFileHoldsEveryTableAtVersionFourEnciphered) {
  // With an empty path and no stored settings the set-up falls back to this file in the platform
  // data folder; it is removed first so creation is fresh, and again at the end.
  const std::string path = kel::platform::dataFolder() + "/talvane/orlix/orlix.dat";
  std::filesystem::remove(path);
  const int result = setUpFile("", "");

  ASSERT_EQ(result, 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(db()->getUserVersion(), 4);
  for (const char *table : kLibraryTables)
    EXPECT_TRUE(db()->hasTable(table)) << table;

  const std::vector<FolderRow> tagRoots = tagRootFolders();
  ASSERT_EQ(tagRoots.size(), 1u);
  EXPECT_EQ(tagRoots[0].data, 1);
  EXPECT_EQ(tagRoots[0].name, "标签");
  // New files get an account named admin with user type 0 and one named user with permission 0.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM uesrstb WHERE username='admin' AND usertype=0"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM uesrstb WHERE username='user' AND permission=0"), 1);

  // Enciphered: the plain file header of an SQLite database is not there.
  EXPECT_NE(kel_test::readFile(path).substr(0, 15), "SQLite format 3");
  std::filesystem::remove(path);
}

// Statements are read ordered by table, then type descending so 'table' comes before 'index', then
// name, which is the order kExpectedSchema keeps.
TEST_F(DatabaseSetupTest, ANewFileIsMadeWithTheLibrarysExactSchemaTexts) {
  ASSERT_EQ(setUpFile(folder_.file("library.dat"), ""), 1);
  std::vector<std::string> schema;
  auto onRow = [](void *arg, int, sqlite3_stmt *row) {
    static_cast<std::vector<std::string> *>(arg)->push_back(
        reinterpret_cast<const char *>(sqlite3_column_text(row, 0)));
    return 0;
  };
  ASSERT_GE(db()->execRows("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL "
                           "ORDER BY tbl_name, type DESC, name",
                           nullptr, 0, onRow, &schema),
            0);

  EXPECT_EQ(schema, std::vector<std::string>(std::begin(orlix_test::kExpectedSchema),
                                             std::end(orlix_test::kExpectedSchema)));
}

TEST_F(DatabaseSetupTest, AFileOfVersionFourOpensUnchanged) {
  const std::string path = folder_.file("library.dat");
  const int created = setUpFile(path, "");
  ASSERT_EQ(created, 1);
  // Folders are counted before the reopen, to show that opening a version-4 file adds no folder.
  const int64_t folders = scalar("SELECT COUNT(*) FROM ffolder");
  renew();

  ASSERT_EQ(setUpFile(path, ""), 1);

  EXPECT_EQ(db()->getUserVersion(), 4);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM ffolder"), folders);
  EXPECT_EQ(tagRootFolders().size(), 1u);
}

TEST_F(DatabaseSetupTest, AFileOfVersionThreeGetsTagsOnOpening) {
  const std::string path = folder_.file("old.dat");
  const int created = setUpFile(path, "old-key");
  ASSERT_EQ(created, 1);
  // Dropping the version-4 table and setting user version 3 makes the file look older; the reopen
  // must recreate ftagRelation and raise the version.
  ASSERT_GE(db()->execUpdate("DROP TABLE ftagRelation"), 0);
  ASSERT_GE(db()->setUserVersion(3), 0);
  renew();

  ASSERT_EQ(setUpFile(path, "old-key"), 1);

  EXPECT_EQ(db()->getUserVersion(), 4);
  EXPECT_TRUE(db()->hasTable("ftagRelation"));
  // The version-3 folder table had no data column: the tag root kept from
  // the old file is marked as such again, not added a second time.
  const std::vector<FolderRow> tagRoots = tagRootFolders();
  ASSERT_EQ(tagRoots.size(), 1u);
  EXPECT_EQ(tagRoots[0].data, 1);
  EXPECT_EQ(tagRoots[0].name, "标签");
}

TEST_F(DatabaseSetupTest, AGivenPathIgnoresTheStoredPassPhrase) {
  // A pass phrase is stored, but since a path is given the file is made with the default one, so
  // the stored phrase then fails to open it.
  const auto key = kel::platform::SettingsKey::create(kSettingsKey);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->writeString("dbpsw", "stored-secret"));
  const std::string path = folder_.file("given.dat");
  const int created = setUpFile(path, "");
  ASSERT_EQ(created, 1);
  renew();

  // Made with the default pass phrase: opened with the default one, refused
  // under the stored one.
  EXPECT_EQ(setUpFile(path, ""), 1);
  renew();
  EXPECT_LT(setUpFile(path, "stored-secret"), 0);
}

TEST_F(DatabaseSetupTest, TheStoredPathAndPassPhraseAreUsedWhenNoneIsGiven) {
  const std::string path = folder_.file("stored.dat");
  const auto key = kel::platform::SettingsKey::create(kSettingsKey);
  ASSERT_TRUE(key.has_value());
  ASSERT_TRUE(key->writeString("DBFileName", path));
  ASSERT_TRUE(key->writeString("dbpsw", "stored-secret"));
  // Captures log output from here on, to check that the stored pass phrase is never written to the
  // log.
  orlix_test::LogTail log;
  const int created = setUpFile("", "");
  ASSERT_EQ(created, 1);
  EXPECT_TRUE(std::filesystem::exists(path));
  renew();

  // Made under the stored phrase, the file refuses the default one.
  EXPECT_LT(setUpFile(path, ""), 0);
  renew();
  EXPECT_EQ(setUpFile(path, "stored-secret"), 1);
  EXPECT_FALSE(log.contains("stored-secret"));
}

// The name picks how the file is spoiled and is also used by CaseName to name each instantiated
// test.
struct DamagedFileCase {
  const char *name;
};

class DamagedFileTest : public DatabaseSetupTest,
                        public testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedFileTest, IsRefusedWithAnErrorAndLeftAsItWas) {
  const std::string path = folder_.file("damaged.dat");
  const std::string kind = GetParam().name;
  if (kind == "NotADatabase") {
    // Plain text that is not a database at all.
    ASSERT_TRUE(kel_test::writeFile(path, "书名,作者\n绘本,佚名\n"));
  } else if (kind == "Empty") {
    ASSERT_TRUE(kel_test::writeFile(path, ""));
  } else {
    // The remaining kinds start from a valid file made under right-key.
    const int created = setUpFile(path, "right-key");
    ASSERT_EQ(created, 1);
    renew();
    std::string bytes = kel_test::readFile(path);
    // Truncated keeps the first third of the bytes; Damaged overwrites bytes 64 through 575 with
    // 0x5A and keeps the size.
    if (kind == "Truncated") bytes.resize(bytes.size() / 3);
    if (kind == "Damaged") std::memset(bytes.data() + 64, 0x5A, 512);
    // OtherPassPhrase leaves the file intact; it is opened with wrong-key below.
    if (kind != "OtherPassPhrase") {
      ASSERT_TRUE(kel_test::writeFile(path, bytes));
    }
  }
  // Snapshot that shows the refused open wrote nothing to the file.
  const std::string before = kel_test::readFile(path);
  orlix_test::LogTail log;

  EXPECT_LT(setUpFile(path, kind == "OtherPassPhrase" ? "wrong-key" : "right-key"), 0);

  // A refusal must log an error tagged [E- and leave the connection without an open file.
  EXPECT_TRUE(log.contains("[E-")) << log.text();
  EXPECT_FALSE(db()->isOpen());
  EXPECT_EQ(kel_test::readFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, DamagedFileTest,
                         testing::Values(DamagedFileCase{"NotADatabase"}, DamagedFileCase{"Empty"},
                                         DamagedFileCase{"Truncated"}, DamagedFileCase{"Damaged"},
                                         DamagedFileCase{"OtherPassPhrase"}),
                         orlix_test::CaseName());

TEST_F(DatabaseSetupTest, WithoutSharedConnectionTheSetUpFails) {
  orlix_close_db();
  orlix_test::LogTail log;

  // With the shared connection closed the set-up returns -1, logs an error and creates no file.
  EXPECT_EQ(bookDB_check_and_create_db(folder_.file("x.dat").c_str(), "", 0), -1);

  EXPECT_TRUE(log.contains("Error:FileName:orlix_i"));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("x.dat")));
}

TEST_F(DatabaseSetupTest, TheContactsComponentIsToldBeforeTheFileOpens) {
  auto *contacts = static_cast<ttestcontacts_interface *>(getContactsObject());
  ASSERT_NE(contacts, nullptr);
  // The journal is only appended to, so just the text after the earlier journal is compared.
  const std::string before = contacts->journal();

  // A notify value of 1 asks for the contacts component to be told before the file opens.
  setUpFile(folder_.file("notify.dat"), "", 1);

  EXPECT_EQ(std::string(contacts->journal()).substr(before.size()), ",beforeopen-event,beforeopen");
}

TEST_F(DatabaseSetupTest, CommittedChangesOfCachedTablesMarkThemChanged) {
  const int created = setUpFile(folder_.file("hooks.dat"), "");
  ASSERT_EQ(created, 1);

  {
    orlix_test::LogTail log;
    // Marks are set only on commit: nothing is logged while the transaction is open, and only the
    // tables written in it, cardtypes and producttypes, get marked.
    db()->beginTransaction();
    ASSERT_EQ(db()->execUpdate("INSERT INTO cardtypes(typename) VALUES('学期卡')"), 1);
    ASSERT_EQ(db()->execUpdate("INSERT INTO producttypes(typename) VALUES('英文故事会')"), 1);
    EXPECT_FALSE(log.contains("_setchanged()"));
    db()->endTransaction();
    EXPECT_TRUE(log.contains("cardtypes_setchanged():1"));
    EXPECT_TRUE(log.contains("producttypes_setchanged():1"));
    EXPECT_FALSE(log.contains("productsettings_setchanged()"));
  }
  {
    orlix_test::LogTail log;
    db()->beginTransaction();
    ASSERT_EQ(db()->execUpdate("INSERT INTO cardtypes(typename) VALUES('次卡')"), 1);
    // A rollback marks nothing by itself.
    db()->rollbackTransaction();
    EXPECT_FALSE(log.contains("_setchanged()"));

    // The next commit of any transaction turns the rolled-back change into a
    // (spare) reload; an unrelated table alone marks nothing.
    db()->beginTransaction();
    ASSERT_EQ(db()->execUpdate("INSERT INTO logtb(description) VALUES('x')"), 1);
    db()->endTransaction();
    EXPECT_TRUE(log.contains("cardtypes_setchanged():1"));
    EXPECT_FALSE(log.contains("producttypes_setchanged()"));
  }
}

TEST_F(DatabaseSetupTest, OperationLogEntriesAreStoredQuietly) {
  const int created = setUpFile(folder_.file("log.dat"), "");
  ASSERT_EQ(created, 1);
  orlix_test::LogTail log;

  // The description holds quotes and a percent sign; the query below doubles each quote, which
  // shows they were stored literally.
  EXPECT_EQ(orlix_log(7, "admin", "借书:《小熊和最好的爸爸》 'quoted' 100%"), 1);
  // A null user name and a null description are accepted, and the user name is stored as NULL.
  EXPECT_EQ(orlix_log(2, nullptr, nullptr), 1);

  // Logging stays enabled, and the insert into logtb is not echoed to the log.
  EXPECT_EQ(KEL_Log_GetEnable(), 1);
  EXPECT_FALSE(log.contains("logtb"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM logtb WHERE logtype=7 AND username='admin' AND "
                   "description='借书:《小熊和最好的爸爸》 ''quoted'' 100%' AND logtime>0"),
            1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM logtb WHERE logtype=2 AND username IS NULL"), 1);
}

TEST_F(DatabaseSetupTest, OperationLogEntriesNeedAnOpenFile) {
  KEL_Log_SetEnable(1);
  // Even with logging enabled, orlix_log returns 0 after SetUp, when no library file has been set
  // up, and again after the shared connection is closed.
  EXPECT_EQ(orlix_log(1, "admin", "no file"), 0);
  orlix_close_db();
  EXPECT_EQ(orlix_log(1, "admin", "no connection"), 0);
  EXPECT_EQ(KEL_Log_GetEnable(), 1);
}

} // namespace
