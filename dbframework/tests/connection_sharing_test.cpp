// Two connections on one file, as the desk and the backup manager have it:
// a statement refused because the other holds the file is counted as such and
// fails after the connection's own wait; in write-ahead-log mode a reading
// transaction never stops a writer.
#include <sys/stat.h>

#include "db_fixture.h"

namespace {

int fileMode(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}

long long fileSize(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

} // namespace

class ConnectionSharingTest : public DbTest {
protected:
  // A second connection on the sample file, waiting waitMs for locks.
  ConnectionPtr openSecond(int waitMs) {
    auto db = ConnectionPtr::adopt(new CppSQLite3DB);
    db->setBusyTimeout(waitMs);
    EXPECT_EQ(DB_OPEN_DONE, db->open(dbPath().c_str(), "secret"));
    return db;
  }
};

TEST_F(ConnectionSharingTest, WaitsSixtySecondsUnlessTold) {
  CppSQLite3DB db;
  EXPECT_EQ(60000, db.busyTimeout());
  db.setBusyTimeout(2000);
  EXPECT_EQ(2000, db.busyTimeout());
  db.setBusyTimeout(-5);
  EXPECT_EQ(0, db.busyTimeout());
}

TEST_F(ConnectionSharingTest, WriteRefusedUnderAnotherWriterIsCountedAsBusy) {
  auto holder = openSampleDb();
  insertRows(holder.get(), 2);
  auto desk = openSecond(0);
  ASSERT_GT(holder->beginTransaction(), 0);
  ASSERT_EQ(1, holder->execUpdate("UPDATE samples SET score=7 WHERE IID=1"));

  const uint64_t before = desk->busyRefusals();
  EXPECT_EQ(-1, desk->execUpdate("UPDATE samples SET score=8 WHERE IID=2"));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  EXPECT_EQ(before + 1, desk->busyRefusals());
  // A transaction that writes takes the write lock at its begin.
  ASSERT_GT(desk->beginTransaction(), 0);
  EXPECT_TRUE(desk->transactionFailed());
  EXPECT_EQ(before + 2, desk->busyRefusals());
  desk->rollbackTransaction();

  holder->endTransaction();
  EXPECT_EQ(1, desk->execUpdate("UPDATE samples SET score=8 WHERE IID=2"));
  EXPECT_EQ(before + 2, desk->busyRefusals());
  EXPECT_EQ(7, scalar(desk.get(), "SELECT score FROM samples WHERE IID=1"));
}

TEST_F(ConnectionSharingTest, OtherFailuresAreNotCountedAsBusy) {
  auto db = openSampleDb();
  const uint64_t before = db->busyRefusals();
  EXPECT_EQ(-1, db->execUpdate("INSERT INTO missing VALUES(1)"));
  EXPECT_EQ(-1, db->execUpdate("INSERT INTO samples (IID,name,score) VALUES(1,'a',1),(1,'b',2)"));
  EXPECT_EQ(before, db->busyRefusals());
}

TEST_F(ConnectionSharingTest, WriteAheadLogLetsAWriterCommitDuringAReadingTransaction) {
  auto reader = openSampleDb();
  insertRows(reader.get(), 3);
  ASSERT_TRUE(reader->useWriteAheadLog());
  auto writer = openSecond(0);

  reader->beginReadTransaction();
  EXPECT_EQ(3, scalar(reader.get(), "SELECT count(*) FROM samples"));
  ASSERT_GT(writer->beginTransaction(), 0);
  EXPECT_FALSE(writer->transactionFailed());
  EXPECT_EQ(1, writer->execUpdate("INSERT INTO samples (IID,name,score) VALUES(4,'row4',1)"));
  writer->endTransaction();
  EXPECT_EQ(0u, writer->busyRefusals());
  // The reader keeps its snapshot until its transaction ends.
  EXPECT_EQ(3, scalar(reader.get(), "SELECT count(*) FROM samples"));
  reader->endTransaction();
  EXPECT_EQ(4, scalar(reader.get(), "SELECT count(*) FROM samples"));

  // The log and its index carry members' data: readable by the user only.
  EXPECT_EQ(0600, fileMode(dbPath() + "-wal"));
  EXPECT_EQ(0600, fileMode(dbPath() + "-shm"));
}

// Why the library file keeps a write-ahead log: with the rollback journal a
// long reading transaction (an export) holds back every other commit.
TEST_F(ConnectionSharingTest, InRollbackJournalModeAReaderHoldsBackACommit) {
  auto reader = openSampleDb();
  insertRows(reader.get(), 1);
  auto writer = openSecond(0);
  reader->beginReadTransaction();
  EXPECT_EQ(1, scalar(reader.get(), "SELECT count(*) FROM samples"));
  ASSERT_GT(writer->beginTransaction(), 0);
  EXPECT_EQ(1, writer->execUpdate("INSERT INTO samples (IID,name,score) VALUES(2,'row2',1)"));
  writer->endTransaction();
  EXPECT_GT(writer->busyRefusals(), 0u);
  reader->endTransaction();
  EXPECT_EQ(1, scalar(reader.get(), "SELECT count(*) FROM samples"));
}

TEST_F(ConnectionSharingTest, CheckpointLeavesEveryCommittedChangeInTheFile) {
  {
    auto db = openSampleDb();
    ASSERT_TRUE(db->useWriteAheadLog());
    insertRows(db.get(), 20);
    EXPECT_GT(fileSize(dbPath() + "-wal"), 0);
    EXPECT_TRUE(db->checkpoint());
    EXPECT_EQ(0, fileSize(dbPath() + "-wal"));
    // The mode is kept in the file: a new connection finds it.
    auto other = openSecond(0);
    EXPECT_EQ("wal", std::string(other->runQuery("PRAGMA journal_mode").fieldText()));
    // A copy of the file alone now holds all twenty rows.
    kel_test::writeFile(dbPath("copy.db"), kel_test::readFile(dbPath()));
  }
  auto copy = ConnectionPtr::adopt(new CppSQLite3DB);
  ASSERT_EQ(DB_OPEN_DONE, copy->open(dbPath("copy.db").c_str(), "secret"));
  EXPECT_EQ(20, scalar(copy.get(), "SELECT count(*) FROM samples"));
}

TEST_F(ConnectionSharingTest, CheckpointOfAFileWithoutLogSucceeds) {
  auto db = openSampleDb();
  insertRows(db.get(), 1);
  EXPECT_TRUE(db->checkpoint());
}

TEST_F(ConnectionSharingTest, LeavingTheLogWaitsForNoOneAndKeepsItWhileAnotherUsesTheFile) {
  auto db = openSampleDb();
  insertRows(db.get(), 2);
  ASSERT_TRUE(db->useWriteAheadLog());
  {
    auto other = openSecond(60000);
    EXPECT_EQ(2, scalar(other.get(), "SELECT count(*) FROM samples"));
    // Another connection has the file open: no wait, the log stays.
    EXPECT_FALSE(db->leaveWriteAheadLog());
    EXPECT_EQ("wal", std::string(db->runQuery("PRAGMA journal_mode").fieldText()));
  }
  EXPECT_TRUE(db->leaveWriteAheadLog());
  EXPECT_EQ("delete", std::string(db->runQuery("PRAGMA journal_mode").fieldText()));
  EXPECT_EQ(-1, fileSize(dbPath() + "-wal"));
  EXPECT_EQ(2, scalar(db.get(), "SELECT count(*) FROM samples"));
}
