// ttransactionScope: the nested transaction every multi-table operation runs in.
//
//   ttransactionScope scope(db);
//   if (step() < 0) { scope.setFailed(); return -1; }
//
// The scope begins on construction and, on destruction, ends the transaction
// (commit unless an enclosing scope failed) or rolls it back when marked
// failed. A failed inner scope makes the outermost end roll back everything.
#pragma once

#include "kel_db/connection.h"
#include "kel_db/export.h"

class KEL_DB_API ttransactionScope {
public:
  explicit ttransactionScope(CppSQLite3DB *db);
  ~ttransactionScope();
  ttransactionScope(const ttransactionScope &) = delete;
  ttransactionScope &operator=(const ttransactionScope &) = delete;

  void setFailed() { failed_ = true; }
  bool failed() const { return failed_; }
  // The depth after this scope's begin (0 when there is no connection).
  int depth() const { return depth_; }

private:
  CppSQLite3DB *db_;
  int depth_ = 0;
  bool failed_ = false;
};
