#include "kel_db/transaction.h"

ttransactionScope::ttransactionScope(CppSQLite3DB *db) : db_(db) {
  if (db_ != nullptr) depth_ = db_->beginTransaction();
}

ttransactionScope::~ttransactionScope() {
  if (db_ == nullptr || depth_ <= 0) return;
  if (failed_)
    db_->rollbackTransaction();
  else
    db_->endTransaction();
}
