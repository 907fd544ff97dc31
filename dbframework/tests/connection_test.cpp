/*
 * Tests the connection class and the C transaction and maintenance exports against an enciphered
 * sample file from the DbTest fixture. They cover opening with a right, wrong or missing pass
 * phrase and with damaged files, and the return codes and error state of statements. They also
 * cover bound parameters, row callbacks, nested transactions and ttransactionScope, custom SQL
 * functions, reference counting and what the log records.
 */
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

#include "db_fixture.h"
#include <cstring>
#include <unistd.h>

namespace {

// Returns at most n bytes, so a short file yields its whole content and the size assertion in the
// test catches it.
std::string readHead(const std::string &path, size_t n) {
  std::string bytes = kel_test::readFile(path);
  return bytes.substr(0, std::min(n, bytes.size()));
}

// Keeps only the permission bits and returns -1 when stat fails, for example when the file is
// missing.
int fileMode(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

// Output of the sqlcipher command line run without a key, or "" when it is
// not installed.
std::string sqlcipherWithoutKey(const std::string &path) {
  // When the tool is absent the empty output makes the test skip this check; 2>&1 brings its error
  // message into the output.
  if (::access("/usr/bin/sqlcipher", X_OK) != 0) return "";
  const std::string command =
      "/usr/bin/sqlcipher '" + path + "' 'SELECT count(*) FROM sqlite_master;' 2>&1";
  std::string output;
  if (FILE *pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
      output += buffer;
    ::pclose(pipe);
  }
  return output;
}

} // namespace

TEST_F(DbTest, NewFileIsEncipheredPrivateAndUnreadableWithoutKey) {
  {
    // The block closes the connection before the file bytes are inspected.
    auto db = openSampleDb();
    insertRows(db.get(), 3);
    // The engine gives its journal the mode of the database file.
    beginTransaction_db(db.get());
    ASSERT_EQ(1, db->execUpdate("UPDATE samples SET score=9 WHERE IID=1"));
    // Checked between begin and end because the rollback journal exists only while a write
    // transaction is open.
    EXPECT_EQ(0600, fileMode(dbPath() + "-journal"));
    endTransaction_db(db.get());
  }
  const std::string path = dbPath();
  EXPECT_EQ(0600, fileMode(path));
  const std::string head = readHead(path, 16);
  ASSERT_EQ(16u, head.size());
  // A plain SQLite file begins with this 16-byte header, so an enciphered file must not.
  EXPECT_NE(std::string("SQLite format 3\0", 16), head);
  EXPECT_EQ(std::string::npos, kel_test::readFile(path).find("row2"));

  const std::string output = sqlcipherWithoutKey(path);
  if (!output.empty()) {
    EXPECT_NE(std::string::npos, output.find("not a database")) << output;
  }

  CppSQLite3DB plain;
  // Without a pass phrase the file reads as undecipherable, so the open reports rejection and the
  // connection stays closed.
  EXPECT_EQ(DB_OPEN_PASS_PHRASE_REJECTED, plain.open(path.c_str(), nullptr));
  EXPECT_FALSE(plain.isOpen());

  CppSQLite3DB keyed;
  ASSERT_EQ(DB_OPEN_DONE, keyed.open(path.c_str(), "secret"));
  EXPECT_EQ(3, scalar(&keyed, "SELECT COUNT(*) FROM samples"));
}

TEST_F(DbTest, WrongPassPhraseGivesMinus2AndLeavesConnectionClosed) {
  openSampleDb();
  CppSQLite3DB db;
  // The pass phrase differs only in the case of one letter. A failed open leaves no path and
  // refuses statements, and a later open with the right phrase still succeeds.
  EXPECT_EQ(DB_OPEN_PASS_PHRASE_REJECTED, db.open(dbPath().c_str(), "Secret"));
  EXPECT_FALSE(db.isOpen());
  EXPECT_TRUE(db.path().empty());
  EXPECT_EQ(-1, db.execUpdate("DELETE FROM samples"));
  EXPECT_EQ(DB_OPEN_DONE, db.open(dbPath().c_str(), "secret"));
}

TEST_F(DbTest, OpeningTwiceReturns0AndKeepsTheFirstFile) {
  auto db = openSampleDb();
  // A second open on an open connection returns the already-open code and changes neither the path
  // nor the tables seen.
  EXPECT_EQ(DB_OPEN_ALREADY_OPEN, db->open(dbPath("other.db").c_str(), "secret"));
  EXPECT_EQ(dbPath(), db->path());
  EXPECT_TRUE(db->hasTable("samples"));
}

TEST_F(DbTest, DamagedFilesFailWithoutCrashing) {
  {
    auto db = openSampleDb("good.db");
    insertRows(db.get(), 200);
  }
  const std::string good = kel_test::readFile(dbPath("good.db"));
  ASSERT_GT(good.size(), 4096u);
  struct Case {
    const char *name;
    std::string content;
  };
  std::string scrambled = good;
  // Overwrites every seventh byte with the low byte of its offset.
  for (size_t i = 0; i < scrambled.size(); i += 7)
    scrambled[i] = static_cast<char>(i);
  const Case cases[] = {
      {"text.db", "this is a text file, not a database\n"},
      {"truncated.db", good.substr(0, 100)},
      {"scrambled.db", scrambled},
      {"zeros.db", std::string(8192, '\0')},
  };
  // Each kind of bad content must give the rejected code and a closed connection, not a crash.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(kel_test::writeFile(dbPath(c.name), c.content));
    CppSQLite3DB db;
    EXPECT_EQ(DB_OPEN_PASS_PHRASE_REJECTED, db.open(dbPath(c.name).c_str(), "secret"));
    EXPECT_FALSE(db.isOpen());
  }
}

TEST_F(DbTest, CorruptPageBehindTheFirstIsReportedByReadsAndIntegrityCheck) {
  {
    auto db = openSampleDb("good.db");
    insertRows(db.get(), 400);
  }
  std::string content = kel_test::readFile(dbPath("good.db"));
  ASSERT_GT(content.size(), 3 * 1024u);
  // Keeps the first 1124 bytes and overwrites every third byte after them. The open may still
  // succeed; if it does, either the read fails or the integrity check reports -2.
  for (size_t i = 1024 + 100; i < content.size(); i += 3)
    content[i] = static_cast<char>(i * 31);
  ASSERT_TRUE(kel_test::writeFile(dbPath("bad.db"), content));
  CppSQLite3DB db;
  if (db.open(dbPath("bad.db").c_str(), "secret") == 1) {
    int64_t sum = 0;
    const int read = db.execScalar64("SELECT SUM(score) FROM samples", &sum);
    EXPECT_TRUE(read == -1 || check_integrity_db(&db) == -2);
  } else {
    EXPECT_FALSE(db.isOpen());
  }
}

TEST_F(DbTest, ExecUpdateFailureSetsError18AndReturnsMinus1) {
  auto db = openSampleDb();
  // A failed statement returns -1, sets the operation error code, and the error text names the
  // missing table.
  EXPECT_EQ(-1, db->execUpdate("INSERT INTO missing VALUES(1)"));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  EXPECT_NE(nullptr, std::strstr(getLastErrorText(), "missing"));
}

TEST_F(DbTest, ExecScalar64WithoutRowLeavesOutUntouched) {
  auto db = openSampleDb();
  int64_t out = 77;
  // Both a query without a row and a query that fails to compile return -1 and leave out at 77.
  EXPECT_EQ(-1, db->execScalar64("SELECT IID FROM samples WHERE IID=5", &out));
  EXPECT_EQ(77, out);
  EXPECT_EQ(-1, db->execScalar64("SELECT FROM nothing", &out));
  EXPECT_EQ(77, out);
}

TEST_F(DbTest, HasTableQuotesTheName) {
  auto db = openSampleDb();
  EXPECT_TRUE(db->hasTable("samples"));
  EXPECT_FALSE(db->hasTable("missing"));
  // A quoted name that would match every row if pasted into the SQL must not report a table. The
  // final check shows the connection still works afterwards.
  EXPECT_FALSE(db->hasTable("x' OR '1'='1"));
  EXPECT_TRUE(db->hasTable("samples"));
}

TEST_F(DbTest, BoundTextAndBlobParametersRoundTrip) {
  auto db = openSampleDb();
  const char text[] = "O'Brien \"quoted\"; DROP TABLE samples";
  const uint8_t guid[16] = {1, 2, 3, 0, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  // The text holds quotes and a semicolon, and the blob holds a zero byte at index 3. Binding
  // stores both verbatim, as the read-back shows.
  const _TParamContentType params[] = {{text, sizeof(text), KEL_PARAM_TEXT},
                                       {guid, sizeof(guid), KEL_PARAM_BLOB}};
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name,guid) VALUES(1,?,?)", params, 2));
  EXPECT_EQ(1, scalar(db.get(), "SELECT COUNT(*) FROM samples WHERE length(guid)=16"));

  struct Seen {
    std::string name;
    std::string guid;
  } seen;
  // execRows hands the void pointer back to the callback; returning 0 asks for the next row.
  auto onRow = [](void *arg, int, sqlite3_stmt *row) -> int {
    auto *s = static_cast<Seen *>(arg);
    s->name = reinterpret_cast<const char *>(sqlite3_column_text(row, 0));
    s->guid.assign(static_cast<const char *>(sqlite3_column_blob(row, 1)),
                   static_cast<size_t>(sqlite3_column_bytes(row, 1)));
    return 0;
  };
  ASSERT_GE(db->execRows("SELECT name,guid FROM samples WHERE name=?", params, 1, onRow, &seen), 0);
  EXPECT_EQ(text, seen.name);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(guid), 16), seen.guid);

  // A null text pointer is stored as SQL NULL.
  const _TParamContentType empty[] = {{nullptr, 0, KEL_PARAM_TEXT}};
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(2,?)", empty, 1));
  EXPECT_EQ(1, scalar(db.get(), "SELECT COUNT(*) FROM samples WHERE IID=2 AND name IS NULL"));
}

TEST_F(DbTest, RowCallbackStopsTheStatementWhichThenFails) {
  auto db = openSampleDb();
  insertRows(db.get(), 5);
  int rows = 0;
  auto stopAtTwo = [](void *arg, int, sqlite3_stmt *) -> int {
    // Returns -1 on the second row, so execRows stops there, returns -1, and exactly two rows were
    // visited.
    return ++*static_cast<int *>(arg) == 2 ? -1 : 0;
  };
  EXPECT_EQ(-1, db->execRows("SELECT IID FROM samples", nullptr, 0, stopAtTwo, &rows));
  EXPECT_EQ(2, rows);
}

TEST_F(DbTest, ExecExRunsOnlyTheFirstStatementOfAText) {
  auto db = openSampleDb();
  insertRows(db.get(), 2);
  // Only the DELETE runs: one of the two rows is gone and the DROP never happens.
  EXPECT_EQ(1, db->execUpdate("DELETE FROM samples WHERE IID=1; DROP TABLE samples"));
  EXPECT_TRUE(db->hasTable("samples"));
  EXPECT_EQ(1, scalar(db.get(), "SELECT COUNT(*) FROM samples"));
}

TEST_F(DbTest, NestedRollbackRunsOneBeginAndOneRollbackAndNoEnd) {
  auto db = openSampleDb();
  traceStatements(db.get());
  // Begins return the new depth, 1 then 2. Rolling back inside the nested level undoes the whole
  // transaction with one ROLLBACK, so the later end runs no END statement and both rows are gone.
  EXPECT_EQ(1, beginTransaction_db(db.get()));
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(1,'a')"));
  EXPECT_EQ(2, beginTransaction_db(db.get()));
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(2,'b')"));
  EXPECT_EQ(1, rollbackTransaction_db(db.get()));
  EXPECT_EQ(0, endTransaction_db(db.get()));
  EXPECT_EQ(1, countStatements("BEGIN IMMEDIATE TRANSACTION"));
  EXPECT_EQ(1, countStatements("ROLLBACK TRANSACTION"));
  EXPECT_EQ(0, countStatements("END TRANSACTION"));
  EXPECT_EQ(0, scalar(db.get(), "SELECT COUNT(*) FROM samples"));
  EXPECT_EQ(0, db->transactionDepth());
}

TEST_F(DbTest, NestedEndsCommitOnceAtTheOutermostEnd) {
  auto db = openSampleDb();
  traceStatements(db.get());
  beginTransaction_db(db.get());
  beginTransaction_db(db.get());
  ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(1,'a')"));
  // An end returns the remaining depth. Only the one that reaches 0 runs END TRANSACTION and
  // commits.
  EXPECT_EQ(1, endTransaction_db(db.get()));
  EXPECT_EQ(0, countStatements("END TRANSACTION"));
  EXPECT_EQ(0, endTransaction_db(db.get()));
  EXPECT_EQ(1, countStatements("END TRANSACTION"));
  EXPECT_EQ(1, scalar(db.get(), "SELECT COUNT(*) FROM samples"));
  // An end without a begin runs nothing.
  EXPECT_EQ(0, endTransaction_db(db.get()));
  EXPECT_EQ(1, countStatements("END TRANSACTION"));
}

TEST_F(DbTest, FailedInnerScopeRollsBackTheOuterScope) {
  auto db = openSampleDb();
  {
    ttransactionScope outer(db.get());
    EXPECT_EQ(1, outer.depth());
    ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(1,'a')"));
    {
      ttransactionScope inner(db.get());
      EXPECT_EQ(2, inner.depth());
      ASSERT_EQ(1, db->execUpdate("INSERT INTO samples(IID,name) VALUES(2,'b')"));
      // The inner destructor rolls back because the scope is marked failed. The outer scope then
      // ends with both rows already undone, so none remain.
      inner.setFailed();
    }
  }
  EXPECT_EQ(0, scalar(db.get(), "SELECT COUNT(*) FROM samples"));
  EXPECT_EQ(0, db->transactionDepth());
}

TEST_F(DbTest, ExportsReturnMinus1WithoutConnection) {
  // With no connection the maintenance exports return the no-connection code and the transaction
  // exports return -1.
  EXPECT_EQ(DB_MAINTENANCE_NO_CONNECTION, compact_db(nullptr));
  EXPECT_EQ(DB_MAINTENANCE_NO_CONNECTION, check_integrity_db(nullptr));
  EXPECT_EQ(-1, beginTransaction_db(nullptr));
  EXPECT_EQ(-1, endTransaction_db(nullptr));
  EXPECT_EQ(-1, rollbackTransaction_db(nullptr));
}

TEST_F(DbTest, CompactionAndIntegrityCheckSucceedOnAGoodFile) {
  auto db = openSampleDb();
  insertRows(db.get(), 50);
  EXPECT_EQ(DB_MAINTENANCE_DONE, check_integrity_db(db.get()));
  EXPECT_EQ(DB_MAINTENANCE_DONE, compact_db(db.get()));
  EXPECT_EQ(50, scalar(db.get(), "SELECT COUNT(*) FROM samples"));
  beginTransaction_db(db.get());
  EXPECT_EQ(DB_MAINTENANCE_FAILED, compact_db(db.get())); // VACUUM cannot run inside a transaction
  endTransaction_db(db.get());
}

TEST_F(DbTest, StatementsOnAClosedConnectionFail) {
  // A connection that was never opened fails every call and leaves out at 5.
  CppSQLite3DB db;
  int64_t out = 5;
  EXPECT_EQ(-1, db.execUpdate("SELECT 1"));
  EXPECT_EQ(-1, db.execScalar64("SELECT 1", &out));
  EXPECT_EQ(5, out);
  EXPECT_FALSE(db.runQuery("SELECT 1").hasStatement());
  EXPECT_EQ(nullptr, db.prepareStatement("SELECT 1"));
  EXPECT_FALSE(db.hasTable("samples"));
  EXPECT_FALSE(db.checkIntegrity());
}

TEST_F(DbTest, QueryReadsColumnZero) {
  auto db = openSampleDb();
  insertRows(db.get(), 2);
  // fieldText and fieldInt64 read column 0 of the current row. Both an empty result and a NULL
  // value read as 0.
  CppSQLite3Query query = db->runQuery("SELECT name FROM samples ORDER BY IID");
  ASSERT_TRUE(query.hasStatement());
  EXPECT_FALSE(query.eof());
  EXPECT_STREQ("row1", query.fieldText());
  CppSQLite3Query empty = db->runQuery("SELECT score FROM samples WHERE IID=99");
  EXPECT_TRUE(empty.eof());
  EXPECT_EQ(0, empty.fieldInt64());
  CppSQLite3Query nullValue = db->runQuery("SELECT NULL");
  EXPECT_EQ(0, nullValue.fieldInt64());
}

TEST_F(DbTest, CustomFunctionIsCallableFromSql) {
  auto db = openSampleDb();
  // A lambda without captures converts to the plain callback type that the engine takes.
  db->setCustomizeFun("twice", 1, [](sqlite3_context *context, int, sqlite3_value **values) {
    sqlite3_result_int64(context, 2 * sqlite3_value_int64(values[0]));
  });
  EXPECT_EQ(42, scalar(db.get(), "SELECT twice(21)"));
}

// A named function, so that both registrations in the next test pass the same pointer.
void twice(sqlite3_context *context, int, sqlite3_value **values) {
  sqlite3_result_int64(context, 2 * sqlite3_value_int64(values[0]));
}

// A new registration of a function expires every prepared statement, and the
// engine refuses it while a statement is running; registering the same
// function again must therefore reach the engine only once per open file.
TEST_F(DbTest, RegisteringTheSameFunctionAgainLeavesRunningStatementsAlone) {
  const std::string logPath = dir.file("functions.log");
  // The log goes to a file so that error entries, marked "[E-", can be looked for afterwards.
  KEL_Log_QuickInit("test", logPath.c_str(), 0, 1, 0);
  {
    auto db = openSampleDb();
    insertRows(db.get(), 2);
    db->setCustomizeFun("twice", 1, twice);
    sqlite3_stmt *statement = db->prepareStatement("SELECT twice(IID) FROM samples ORDER BY IID");
    ASSERT_NE(nullptr, statement);
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(statement));

    db->setCustomizeFun("twice", 1, twice);
    // The statement was stepped once before the second registration. Stepping again yields
    // twice(2) = 4, so the statement was not expired by that registration.
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(statement));
    EXPECT_EQ(4, sqlite3_column_int64(statement, 0));
    sqlite3_finalize(statement);
  }
  // The log is closed before its file is read.
  KEL_Log_Close_all();
  const std::string log = kel_test::readFile(logPath);
  EXPECT_EQ(std::string::npos, log.find("[E-")) << log;
}

TEST_F(DbTest, FunctionsAreRegisteredAgainAfterTheFileIsReopened) {
  auto db = openSampleDb();
  db->setCustomizeFun("twice", 1, twice);
  db->close();
  ASSERT_EQ(DB_OPEN_DONE, db->open(dbPath().c_str(), "secret"));
  // After close and reopen, registering again must reach the engine, because the new connection
  // does not have the function.
  db->setCustomizeFun("twice", 1, twice);
  EXPECT_EQ(42, scalar(db.get(), "SELECT twice(21)"));
}

TEST_F(DbTest, ReleaseDestroysTheConnectionAtZero) {
  auto *db = new CppSQLite3DB;
  // A new connection starts with a count of 1, so AddRef returns 2. The Release that reaches 0
  // deletes the object.
  EXPECT_EQ(2, db->AddRef());
  EXPECT_EQ(1, db->Release());
  EXPECT_EQ(0, db->Release()); // LeakSanitizer reports it if it stayed
}

TEST_F(DbTest, ConnectionsGetIncreasingIds) {
  CppSQLite3DB first;
  CppSQLite3DB second;
  // Each construction takes the next id, one higher than the previous.
  EXPECT_EQ(first.id() + 1, second.id());
}

TEST_F(DbTest, StatementsAreLoggedWithDurationsAndWithoutThePassPhrase) {
  const std::string logPath = dir.file("kel.log");
  KEL_Log_QuickInit("test", logPath.c_str(), 0, 1, 0);
  {
    auto db = openSampleDb();
    insertRows(db.get(), 3);
    sample_table table(db.get());
    ASSERT_EQ(3, table.open());
    EXPECT_NE(nullptr, table.getCurrentRecord());
    EXPECT_EQ(-1, db->execUpdate("DELETE FROM nowhere"));
  }
  KEL_Log_Close_all();
  const std::string log = kel_test::readFile(logPath);
  // Markers from open, insert, transaction begin, table read, timing and a failing statement must
  // all appear in the log.
  for (const char *expected :
       {"CppSQLite3DB::open <-", "check psw ...", "):D:INSERT INTO samples",
        "):Q1:BEGIN IMMEDIATE TRANSACTION", "recordcount:3", "table::updateBufferByIndex(0)",
        "SQL(t:", "no such table: nowhere", "Error:FileName:CppSQLite3 Line:"}) {
    EXPECT_NE(std::string::npos, log.find(expected)) << expected;
  }
  // The pass phrase must never appear in the log.
  EXPECT_EQ(std::string::npos, log.find("secret"));
}
