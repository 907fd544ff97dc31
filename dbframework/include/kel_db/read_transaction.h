// treadTransactionScope: a transaction that only reads, for work that needs
// one consistent view of the file across many statements (an export).
//
//   treadTransactionScope snapshot(db);
//   ... reads ...
//
// Outside any transaction it begins one without a write lock (see
// CppSQLite3DB::beginReadTransaction), so other programs go on writing while
// it runs; inside an open transaction it simply nests. The scope ends the
// transaction when it goes; there is nothing to commit.
#pragma once

#include "kel_db/connection.h"

class treadTransactionScope {
public:
  explicit treadTransactionScope(CppSQLite3DB *db) : db_(db) {
    if (db_ != nullptr) depth_ = db_->beginReadTransaction();
  }
  ~treadTransactionScope() {
    if (db_ != nullptr && depth_ > 0) db_->endTransaction();
  }
  treadTransactionScope(const treadTransactionScope &) = delete;
  treadTransactionScope &operator=(const treadTransactionScope &) = delete;

private:
  CppSQLite3DB *db_;
  int depth_ = 0;
};
