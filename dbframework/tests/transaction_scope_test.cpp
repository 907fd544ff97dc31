// Transaction scopes left by an exception roll back; scopes that end normally
// keep the failed-flag rule, also while another exception is unwinding.
#include <stdexcept>

#include "db_fixture.h"

namespace {

struct StepFailed : std::runtime_error {
  StepFailed() : std::runtime_error("step failed") {}
};

void insert(CppSQLite3DB *db, int iid) {
  const std::string sql = "INSERT INTO samples(IID,name) VALUES(" + std::to_string(iid) + ",'r')";
  ASSERT_EQ(1, db->execUpdate(sql.c_str()));
}

void failingStep() {
  throw StepFailed();
}

// Writes row 1, runs a step that throws, then would write row 2.
void writeThrowWrite(CppSQLite3DB *db, bool nested) {
  ttransactionScope outer(db);
  insert(db, 1);
  if (nested) {
    ttransactionScope inner(db);
    failingStep();
  } else {
    failingStep();
  }
  insert(db, 2);
}

// Runs a scope that commits row iid from a destructor, that is while the
// exception that leaves the enclosing block is still unwinding.
struct CommitWhileUnwinding {
  CppSQLite3DB *db;
  int iid;
  ~CommitWhileUnwinding() {
    ttransactionScope scope(db);
    insert(db, iid);
  }
};

void cleanUpWhileFailing(CppSQLite3DB *db, int iid) {
  CommitWhileUnwinding cleanup{db, iid};
  failingStep();
}

} // namespace

class TransactionScopeTest : public DbTest, public testing::WithParamInterface<bool> {
protected:
  // Rows of the sample table as a second connection reads them from the file.
  int64_t rowsInFile() {
    auto reader = ConnectionPtr::adopt(new CppSQLite3DB);
    EXPECT_EQ(DB_OPEN_DONE, reader->open(dbPath().c_str(), "secret"));
    return scalar(reader.get(), "SELECT COUNT(*) FROM samples");
  }
};

TEST_P(TransactionScopeTest, AThrowingStepBetweenTwoWritesLeavesTheFileUnchanged) {
  auto db = openSampleDb();
  insert(db.get(), 7); // committed before the operation starts
  EXPECT_THROW(writeThrowWrite(db.get(), GetParam()), StepFailed);
  EXPECT_EQ(0, db->transactionDepth());
  EXPECT_EQ(1, rowsInFile());
  EXPECT_EQ(0, scalar(db.get(), "SELECT COUNT(*) FROM samples WHERE IID=1"));
}

INSTANTIATE_TEST_SUITE_P(OuterAndNested, TransactionScopeTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool> &info) {
                           return info.param ? "InsideANestedScope" : "InOneScope";
                         });

TEST_F(DbTest, AScopeEndingNormallyWhileAnotherExceptionUnwindsCommits) {
  auto db = openSampleDb();
  EXPECT_THROW(cleanUpWhileFailing(db.get(), 3), StepFailed);
  EXPECT_EQ(0, db->transactionDepth());
  auto reader = ConnectionPtr::adopt(new CppSQLite3DB);
  ASSERT_EQ(DB_OPEN_DONE, reader->open(dbPath().c_str(), "secret"));
  EXPECT_EQ(1, scalar(reader.get(), "SELECT COUNT(*) FROM samples WHERE IID=3"));
}

TEST_F(DbTest, ACaughtExceptionInsideAScopeKeepsTheFailedFlagRule) {
  auto db = openSampleDb();
  {
    ttransactionScope scope(db.get());
    insert(db.get(), 4);
    try {
      throw StepFailed();
    } catch (const StepFailed &) {
      // handled here: the scope itself ends normally and commits
    }
  }
  EXPECT_EQ(1, scalar(db.get(), "SELECT COUNT(*) FROM samples WHERE IID=4"));
}
