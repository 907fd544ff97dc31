#include "kel_db/transaction.h"

#include <exception>

ttransactionScope::ttransactionScope(CppSQLite3DB *db)
    : db_(db), uncaughtAtBegin_(std::uncaught_exceptions()) {
  if (db_ != nullptr) depth_ = db_->beginTransaction();
}

ttransactionScope::~ttransactionScope() {
  if (db_ == nullptr || depth_ <= 0) return;
  if (failed_ || std::uncaught_exceptions() > uncaughtAtBegin_)
    db_->rollbackTransaction();
  else
    db_->endTransaction();
}
