// The result of CppSQLite3DB::runQuery: a prepared statement already stepped
// once. Only column 0 is ever read through a query.
#pragma once

#include <cstdint>

#include "kel_db/export.h"

struct sqlite3;
struct sqlite3_stmt;

class KEL_DB_API CppSQLite3Query {
public:
  CppSQLite3Query() = default;
  CppSQLite3Query(sqlite3 *db, sqlite3_stmt *statement, bool atEnd, bool ownsStatement);
  CppSQLite3Query(CppSQLite3Query &&other) noexcept;
  CppSQLite3Query &operator=(CppSQLite3Query &&other) noexcept;
  CppSQLite3Query(const CppSQLite3Query &) = delete;
  CppSQLite3Query &operator=(const CppSQLite3Query &) = delete;
  // Finalizes the statement when the query owns it.
  virtual ~CppSQLite3Query();

  // Text of column 0 of the current row (null for NULL or without a row).
  const char *fieldText();
  // 64-bit value of column 0 of the current row; 0 for NULL.
  int64_t fieldInt64();

  bool hasStatement() const { return statement_ != nullptr; }
  // True when the first step found no row.
  bool eof() const { return atEnd_; }
  int numFields() const { return columnCount_; }
  sqlite3_stmt *statement() const { return statement_; }

private:
  bool checkReadable();
  void finalize();

  sqlite3 *db_ = nullptr; // for error messages only
  sqlite3_stmt *statement_ = nullptr;
  bool atEnd_ = true;
  int columnCount_ = 0;
  bool ownsStatement_ = false;
};
