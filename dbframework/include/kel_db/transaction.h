// ttransactionScope: the nested transaction every multi-table operation runs in.
//
//   ttransactionScope scope(db);
//   if (step() < 0) { scope.setFailed(); return -1; }
//   if (!scope.commit()) return -1; // nothing was stored
//   return 1;
//
// The scope begins on construction and ends on commit() or, at the latest,
// on destruction: it commits (unless an enclosing scope failed) or rolls back
// when marked failed. An operation that reports success calls commit() and
// reports success only when it says true: a commit the engine refuses (the
// file held by another program) stores nothing. A failed inner scope makes
// the outermost end roll back everything. A scope left because an exception
// passes through it rolls back whatever its failed flag says, so a step that
// throws between two writes never leaves
// the first one committed. A scope made while another exception is already
// unwinding (in a destructor) still commits when it ends normally.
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
  // Ends the scope now (a scope marked failed rolls back) and tells whether
  // its work stands: committed by the engine when this is the outermost
  // scope, still able to commit with the enclosing one otherwise. False when
  // it rolled back or the commit was refused (the error state says why).
  // The destructor then does nothing more.
  bool commit();
  bool failed() const { return failed_; }
  // The depth after this scope's begin (0 when there is no connection).
  int depth() const { return depth_; }

private:
  CppSQLite3DB *db_;
  int depth_ = 0;
  bool failed_ = false;
  bool ended_ = false;
  // Exceptions in flight at construction: more at destruction means this
  // scope is being unwound.
  int uncaughtAtBegin_;
};
