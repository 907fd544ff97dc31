/*
 * Drives check_and_create_dbEx, which opens or creates an enciphered database file, creates the
 * tables of a list, stores the list's version as the file's user version, and upgrades older
 * files. An upgrade runs each table's onUpgrade hook and then an upgrade callback. The global
 * calls record is cleared in SetUp. The hooks and callbacks append "kind:version:table" entries to
 * its log and read its switches, which can make a step fail or make the creation callback call
 * check_and_create_dbEx again. run passes a two-table list at a chosen version together with both
 * callbacks, and each test then checks the file, its schema, its user version and the log.
 */
#include <filesystem>
#include <sys/stat.h>

#include "db_fixture.h"
#include "kel_common/platform/settings_store.h"

namespace {

// What the hooks and callbacks saw; reset by each test.
struct Calls {
  // Tests compare the whole vector, so both the entries and the order in which the hooks ran
  // count.
  std::vector<std::string> log;
  // Returned by upgradeFirst; false fails the upgrade after its row is already inserted, so a test
  // can see that row rolled back.
  bool tableUpgradeResult = true;
  int upgradeCallbackResult = 1;
  // 0 makes check_and_create_dbEx return -3 and roll the creation back.
  int createCallbackResult = 1;
  // When set, createCallback starts a nested check_and_create_dbEx on this connection at
  // reenterPath.
  CppSQLite3DB *reenterWith = nullptr;
  std::string reenterPath;
  int reenterResult = 0;
} calls;

// Writes a marker row with IID 100 before returning, so a test can tell whether work done inside
// an upgrade was committed or rolled back.
bool upgradeFirst(CppSQLite3DB *db, int version, TTableRes *res) {
  calls.log.push_back("first:" + std::to_string(version) + ":" + res->tableName);
  db->execUpdate("INSERT INTO first(IID,name) VALUES(100,'upgraded')");
  return calls.tableUpgradeResult;
}

bool upgradeSecond(CppSQLite3DB *, int version, TTableRes *res) {
  calls.log.push_back("second:" + std::to_string(version) + ":" + res->tableName);
  return true;
}

int upgradeCallback(CppSQLite3DB *, int version) {
  calls.log.push_back("callback:" + std::to_string(version));
  return calls.upgradeCallbackResult;
}

int createCallback(TDBCreateContext *context) {
  calls.log.push_back(std::string("created:") + context->path);
  if (calls.reenterWith != nullptr) {
    // Static, so the resource, the pointer array and the list that points at them are built once
    // and stay valid through the nested call.
    static TTableRes res = sample_table::resource("other");
    static TTableRes *list[] = {&res};
    static TTableResList tables{1, 1, list};
    // The nested result is kept for the test, which expects 1 while the second connection stays
    // closed and no file appears.
    calls.reenterResult = check_and_create_dbEx(calls.reenterWith, calls.reenterPath.c_str(), "",
                                                &tables, nullptr, nullptr, nullptr, nullptr);
  }
  return calls.createCallbackResult;
}

class CheckAndCreateTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    // calls is a global that every test shares, so it is reset here; the hooks go onto the members
    // after sample_table has built them.
    calls = Calls{};
    first.onUpgrade = upgradeFirst;
    second.onUpgrade = upgradeSecond;
  }

  // The list points at tables, which points at first and second, so a test that reassigns second
  // changes what run creates.
  TTableResList listAt(int version) { return TTableResList{version, 2, tables}; }

  // Results seen in these tests: 1 on success, -1 for a wrong pass phrase, a failed upgrade or an
  // empty path, and -3 when createCallback returns 0.
  int run(CppSQLite3DB *db, const std::string &path, const char *passPhrase, int version) {
    TTableResList list = listAt(version);
    return check_and_create_dbEx(db, path.c_str(), passPhrase, &list, createCallback,
                                 upgradeCallback, nullptr, nullptr);
  }

  TTableRes first = sample_table::resource("first");
  TTableRes second = sample_table::resource("second");
  TTableRes *tables[2] = {&first, &second};
};

} // namespace

TEST_F(CheckAndCreateTest, NewFileGetsFolderTablesAndVersionInOneGo) {
  // Neither sub nor folder exists yet, so the call has to create the parent folders too.
  const std::string path = dir.path() + "/sub/folder/library.dat";
  CppSQLite3DB db;
  ASSERT_EQ(1, run(&db, path, "pw", 4));
  EXPECT_TRUE(std::filesystem::exists(path));
  struct stat info {};
  ASSERT_EQ(0, ::stat(path.c_str(), &info));
  // Masking with 0777 keeps only the permission bits: the file must be readable and writable by
  // its owner alone.
  EXPECT_EQ(0600, static_cast<int>(info.st_mode & 0777));
  EXPECT_TRUE(db.hasTable("first"));
  EXPECT_TRUE(db.hasTable("second"));
  EXPECT_EQ(4, db.getUserVersion());
  // A new file runs only the creation callback; no upgrade hook fires.
  EXPECT_EQ(std::vector<std::string>{"created:" + path}, calls.log);
  EXPECT_EQ(0, db.transactionDepth());
}

TEST_F(CheckAndCreateTest, WrongPassPhraseGivesMinus1AndLeavesConnectionClosed) {
  {
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, dbPath(), "right", 4));
  }
  CppSQLite3DB db;
  EXPECT_EQ(-1, run(&db, dbPath(), "wrong", 4));
  EXPECT_FALSE(db.isOpen());
}

TEST_F(CheckAndCreateTest, SamePathDoesNothingAndOtherPathSwitchesFiles) {
  CppSQLite3DB db;
  ASSERT_EQ(1, run(&db, dbPath("a.db"), "pw", 4));
  ASSERT_EQ(1, db.execUpdate("INSERT INTO first(IID,name) VALUES(1,'x')"));
  calls.log.clear();
  // The connection is already open on this path, so even a higher version runs nothing and leaves
  // the user version at 4.
  EXPECT_EQ(1, run(&db, dbPath("a.db"), "pw", 5));
  EXPECT_TRUE(calls.log.empty());
  EXPECT_EQ(4, db.getUserVersion());

  // A different path makes the connection leave a.db for b.db, whose first table lacks the row
  // inserted above.
  EXPECT_EQ(1, run(&db, dbPath("b.db"), "pw", 4));
  EXPECT_EQ(dbPath("b.db"), db.path());
  EXPECT_EQ(0, scalar(&db, "SELECT COUNT(*) FROM first"));
}

TEST_F(CheckAndCreateTest, EmptyPassPhraseUsesTheDefaultPassPhrase) {
  {
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, dbPath(), "", 4));
  }
  CppSQLite3DB direct;
  // The file opens directly with this phrase, so the empty pass phrase was replaced by it; a null
  // pass phrase is accepted the same way below.
  EXPECT_EQ(DB_OPEN_DONE, direct.open(dbPath().c_str(), "qorvinshep"));
  direct.close();
  CppSQLite3DB none;
  EXPECT_EQ(1, run(&none, dbPath(), nullptr, 4));
}

TEST_F(CheckAndCreateTest, DefaultPassPhraseAndKeyWordsComeFromSettings) {
  auto key = kel::platform::SettingsKey::create("Software\\talvane\\kel_db");
  ASSERT_TRUE(key.has_value());
  // A stored DefaultPassPhrase takes the place of the built-in one when the caller passes an empty
  // phrase.
  ASSERT_TRUE(key->writeString("DefaultPassPhrase", "from-settings"));
  {
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, dbPath("phrase.db"), "", 4));
  }
  CppSQLite3DB byPhrase;
  EXPECT_EQ(DB_OPEN_DONE, byPhrase.open(dbPath("phrase.db").c_str(), "from-settings"));
  ASSERT_TRUE(key->deleteValue("DefaultPassPhrase"));

  // A stored key word changes how the file is enciphered, even though the pass phrase stays pw.
  ASSERT_TRUE(key->writeDword("CodecKeyWord2", 0x12345678u));
  {
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, dbPath("words.db"), "pw", 4));
  }
  // Once the key is deleted, the open below uses the built-in key words, which do not match those
  // of words.db, hence the rejection.
  ASSERT_TRUE(kel::platform::SettingsStore().deleteKey("Software\\talvane\\kel_db"));
  CppSQLite3DB withDefaults;
  EXPECT_EQ(DB_OPEN_PASS_PHRASE_REJECTED, withDefaults.open(dbPath("words.db").c_str(), "pw"));
}

TEST_F(CheckAndCreateTest, OlderFileRunsEveryUpgradeAndStoresTheNewVersion) {
  {
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, dbPath(), "pw", 3));
  }
  calls.log.clear();
  CppSQLite3DB db;
  ASSERT_EQ(1, run(&db, dbPath(), "pw", 5));
  // Each table hook sees the file's old version 3, in list order, and only then does the upgrade
  // callback run once with that version.
  EXPECT_EQ((std::vector<std::string>{"first:3:first", "second:3:second", "callback:3"}),
            calls.log);
  EXPECT_EQ(5, db.getUserVersion());
  // The marker row that upgradeFirst wrote survived, so the upgrade was committed.
  EXPECT_EQ(1, scalar(&db, "SELECT COUNT(*) FROM first WHERE IID=100"));
}

TEST_F(CheckAndCreateTest, SameOrNewerFileGetsNoUpgrade) {
  for (int fileVersion : {5, 6}) {
    SCOPED_TRACE(fileVersion);
    // Built by appending: GCC 12 at -O3 misreads "literal" + string as an
    // overlapping copy (-Wrestrict).
    std::string name = "v";
    name += std::to_string(fileVersion);
    name += ".db";
    const std::string path = dbPath(name);
    {
      CppSQLite3DB db;
      ASSERT_EQ(1, run(&db, path, "pw", fileVersion));
    }
    calls.log.clear();
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, path, "pw", 5));
    EXPECT_TRUE(calls.log.empty());
    // A file at version 6 opened with version 5 keeps 6; the user version is not lowered.
    EXPECT_EQ(fileVersion, db.getUserVersion());
  }
}

TEST_F(CheckAndCreateTest, FailedUpgradeRollsBackEverything) {
  {
    CppSQLite3DB db;
    ASSERT_EQ(1, run(&db, dbPath(), "pw", 3));
  }
  struct Case {
    bool tableResult;
    int callbackResult;
  };
  // The first case fails in upgradeFirst itself, after its insert; the second lets both table
  // hooks succeed and fails in the callback.
  for (const Case c : {Case{false, 1}, Case{true, -1}}) {
    calls.tableUpgradeResult = c.tableResult;
    calls.upgradeCallbackResult = c.callbackResult;
    CppSQLite3DB db;
    EXPECT_EQ(-1, run(&db, dbPath(), "pw", 5));
    // Version 3, no marker row and depth 0 together show the whole upgrade was rolled back, table
    // hooks included.
    EXPECT_EQ(3, db.getUserVersion());
    EXPECT_EQ(0, scalar(&db, "SELECT COUNT(*) FROM first"));
    EXPECT_EQ(0, db.transactionDepth());
  }
}

TEST_F(CheckAndCreateTest, FailedCreationCallbackRollsBackAndALaterCallCreatesAgain) {
  calls.createCallbackResult = 0;
  {
    CppSQLite3DB db;
    // -3 marks the refused creation; no table is left and the user version stays 0, so the file
    // still counts as new.
    EXPECT_EQ(-3, run(&db, dbPath(), "pw", 4));
    EXPECT_FALSE(db.hasTable("first"));
    EXPECT_EQ(0, db.getUserVersion());
  }
  calls = Calls{};
  CppSQLite3DB db;
  EXPECT_EQ(1, run(&db, dbPath(), "pw", 4));
  EXPECT_TRUE(db.hasTable("second"));
  EXPECT_EQ(4, db.getUserVersion());
}

TEST_F(CheckAndCreateTest, TableThatCannotBeCreatedFailsTheWholeCreation) {
  // The second column's type cannot be parsed, so creating table second fails after first was
  // already made.
  const TTableColumnRes broken[] = {{{0, 0, 0, 0, 0}, 0, "IID", "INTEGER PRIMARY KEY"},
                                    {{0, 0, 0, 0, 0}, 0, "bad", "NOT A TYPE ((("}};
  second = TTableRes{"second", 2, broken, nullptr, nullptr, nullptr};
  CppSQLite3DB db;
  EXPECT_EQ(-1, run(&db, dbPath(), "pw", 4));
  // first is gone too, so the tables are created or dropped together.
  EXPECT_FALSE(db.hasTable("first"));
  EXPECT_EQ(0, db.getUserVersion());
}

TEST_F(CheckAndCreateTest, BadArgumentsGiveMinus1) {
  CppSQLite3DB db;
  TTableResList empty{4, 0, tables};
  // A null connection, a list with no tables and a null list are each refused with
  // DB_SETUP_FAILED.
  EXPECT_EQ(DB_SETUP_FAILED, check_and_create_dbEx(nullptr, dbPath().c_str(), "", &empty, nullptr,
                                                   nullptr, nullptr, nullptr));
  EXPECT_EQ(DB_SETUP_FAILED, check_and_create_dbEx(&db, dbPath().c_str(), "", &empty, nullptr,
                                                   nullptr, nullptr, nullptr));
  EXPECT_EQ(DB_SETUP_FAILED, check_and_create_dbEx(&db, dbPath().c_str(), "", nullptr, nullptr,
                                                   nullptr, nullptr, nullptr));
  EXPECT_EQ(-1, run(&db, "", "pw", 4));
}

TEST_F(CheckAndCreateTest, ReentryFromACallbackIsIgnored) {
  CppSQLite3DB other;
  calls.reenterWith = &other;
  calls.reenterPath = dbPath("other.db");
  CppSQLite3DB db;
  EXPECT_EQ(1, run(&db, dbPath(), "pw", 4));
  // The nested call reports 1 yet does nothing: the connection stays closed and no file is made.
  EXPECT_EQ(1, calls.reenterResult);
  EXPECT_FALSE(other.isOpen());
  EXPECT_FALSE(std::filesystem::exists(dbPath("other.db")));
}

TEST_F(CheckAndCreateTest, HooksAreInstalledWhenGiven) {
  // Static because the hooks are capture-free lambdas converted to plain function pointers, which
  // cannot reach local variables.
  static int updates = 0;
  static int commits = 0;
  updates = commits = 0;
  TTableResList list = listAt(4);
  CppSQLite3DB db;
  ASSERT_EQ(DB_SETUP_DONE,
            check_and_create_dbEx(
                &db, dbPath().c_str(), "pw", &list, nullptr, nullptr,
                [](void *, int, const char *, const char *, long long) { ++updates; },
                [](void *) -> int {
                  ++commits;
                  return 0;
                }));
  // Creating the tables already committed, so the count restarts to see only the insert below.
  commits = 0;
  ASSERT_EQ(1, db.execUpdate("INSERT INTO first(IID,name) VALUES(1,'x')"));
  EXPECT_EQ(1, updates);
  // One insert made outside any transaction fires the update hook once and the commit hook once.
  EXPECT_EQ(1, commits);
}
