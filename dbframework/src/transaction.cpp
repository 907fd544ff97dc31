/*
 * Opens a possibly nested transaction when constructed and ends it once. commit() commits unless
 * the scope is marked failed; otherwise the destructor ends the transaction, rolling back when
 * failed or when an exception is unwinding the scope.
 */
#include "kel_db/transaction.h"

#include <exception>

ttransactionScope::ttransactionScope(CppSQLite3DB *db)
    : db_(db), uncaughtAtBegin_(std::uncaught_exceptions()) {
  if (db_ != nullptr) depth_ = db_->beginTransaction();
}

ttransactionScope::~ttransactionScope() {
  if (ended_ || db_ == nullptr || depth_ <= 0) return;
  if (failed_ || std::uncaught_exceptions() > uncaughtAtBegin_)
    db_->rollbackTransaction();
  else
    db_->endTransaction();
}

bool ttransactionScope::commit() {
  if (ended_) return false;
  ended_ = true;
  // No connection, no transaction: nothing was stored.
  if (db_ == nullptr || depth_ <= 0) return false;
  if (failed_) {
    db_->rollbackTransaction();
    return false;
  }
  return db_->commitTransaction();
}
