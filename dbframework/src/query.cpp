/*
 * Wraps a prepared statement that has already been stepped to its first row, with atEnd_ telling
 * whether no row came back. Only column 0 is read, as text or as a 64-bit integer. The statement
 * is finalized on destruction or move-assignment only when the object owns it; moves hand
 * ownership on.
 */
#include "kel_db/query.h"

#include <sqlcipher/sqlite3.h>
#include <utility>

#include "kel_common/log.h"

CppSQLite3Query::CppSQLite3Query(sqlite3 *db, sqlite3_stmt *statement, bool atEnd,
                                 bool ownsStatement)
    : db_(db), statement_(statement), atEnd_(atEnd),
      columnCount_(statement != nullptr ? sqlite3_column_count(statement) : 0),
      ownsStatement_(ownsStatement) {}

CppSQLite3Query::CppSQLite3Query(CppSQLite3Query &&other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)), atEnd_(other.atEnd_),
      columnCount_(other.columnCount_), ownsStatement_(std::exchange(other.ownsStatement_, false)) {
}

CppSQLite3Query &CppSQLite3Query::operator=(CppSQLite3Query &&other) noexcept {
  if (this != &other) {
    // The current statement is released first; overwriting it would leave it unfinalized.
    finalize();
    db_ = other.db_;
    statement_ = std::exchange(other.statement_, nullptr);
    atEnd_ = other.atEnd_;
    columnCount_ = other.columnCount_;
    ownsStatement_ = std::exchange(other.ownsStatement_, false);
  }
  return *this;
}

CppSQLite3Query::~CppSQLite3Query() {
  finalize();
}

void CppSQLite3Query::finalize() {
  if (statement_ != nullptr && ownsStatement_) {
    if (sqlite3_finalize(statement_) != SQLITE_OK) {
      KEL_Log_Error("%s", db_ != nullptr ? sqlite3_errmsg(db_) : "finalize failed");
      KEL_Error(0, "CppSQLite3", __LINE__);
    }
  }
  // Cleared even when the statement is not owned, so a borrowed statement is just dropped.
  statement_ = nullptr;
  ownsStatement_ = false;
}

bool CppSQLite3Query::checkReadable() {
  if (statement_ == nullptr) {
    KEL_Log_Error("Null Virtual Machine pointer");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return false;
  }
  if (columnCount_ < 1) {
    KEL_Log_Error("Invalid field index requested");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return false;
  }
  return true;
}

const char *CppSQLite3Query::fieldText() {
  if (!checkReadable() || atEnd_) return nullptr;
  // The text belongs to the statement and is valid only until it is stepped again, reset or
  // finalized.
  return reinterpret_cast<const char *>(sqlite3_column_text(statement_, 0));
}

int64_t CppSQLite3Query::fieldInt64() {
  if (!checkReadable() || atEnd_) return 0;
  // A NULL column and a missing row both read as 0.
  if (sqlite3_column_type(statement_, 0) == SQLITE_NULL) return 0;
  return sqlite3_column_int64(statement_, 0);
}
