// The ways another program makes a write to a database file fail, as the
// tests of every write family provoke them on a real file:
//
//  - writerHoldsFile: a second connection holds the write lock (BEGIN
//    IMMEDIATE). The writer's begin waits out its busy timeout and is
//    refused, and with it every write of the transaction. Holds in any
//    journal mode.
//  - readerHoldsFile: a second connection holds a read transaction. In
//    rollback-journal mode its shared lock makes the writer's commit wait out
//    the busy timeout and fail; a write-ahead-log file lets reader and
//    writer go on together, so there the case does not apply.
//  - commitHookRefuses: the engine's commit hook on the writer's connection
//    says no, so the engine turns the commit into a rollback. Holds in any
//    journal mode.
//
// Header-only: include it from a test target that links kel_db and the
// engine. The writer's connection keeps the short busy timeout and loses any
// commit hook it had; a test that goes on writing reopens it.
#pragma once

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <memory>
#include <string>

#include "kel_db/connection.h"
#include "kel_db/ref.h"

namespace kel_test {

enum class RefusalCause { writerHoldsFile, readerHoldsFile, commitHookRefuses };

inline const char *refusalName(RefusalCause cause) {
  switch (cause) {
  case RefusalCause::writerHoldsFile:
    return "WriterHoldsFile";
  case RefusalCause::readerHoldsFile:
    return "ReaderHoldsFile";
  case RefusalCause::commitHookRefuses:
    return "CommitHookRefuses";
  }
  return "";
}

// True when the refusal shows at the commit (the writes themselves ran):
// the operation then answers with its result for a refused commit.
inline bool refusedAtCommit(RefusalCause cause) {
  return cause != RefusalCause::writerHoldsFile;
}

// Makes writes through `writer` on the file at path fail by cause while it
// lives; the file is opened a second time with passPhrase where a second
// connection is needed.
class RefusedWrite {
public:
  // The writer waits this long for a lock before its statement is refused.
  static constexpr int kBusyTimeoutMs = 50;

  RefusedWrite(CppSQLite3DB *writer, RefusalCause cause, const std::string &path,
               const std::string &passPhrase)
      : writer_(writer) {
    sqlite3_busy_timeout(writer_->handle(), kBusyTimeoutMs);
    if (cause == RefusalCause::commitHookRefuses) {
      sqlite3_commit_hook(
          writer_->handle(), [](void *) { return 1; }, nullptr);
      hooked_ = true;
      applies_ = true;
      return;
    }
    other_ = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
    if (other_->open(path.c_str(), passPhrase.c_str()) != 1) return;
    if (cause == RefusalCause::readerHoldsFile) {
      if (journalMode() == "wal") return; // readers do not block a WAL writer
      other_->runQuery("BEGIN");
      int64_t tables = 0;
      applies_ = other_->execScalar64("SELECT COUNT(*) FROM sqlite_master", &tables) == 1;
    } else {
      applies_ = other_->runQuery("BEGIN IMMEDIATE").hasStatement();
    }
  }
  ~RefusedWrite() {
    if (hooked_) sqlite3_commit_hook(writer_->handle(), nullptr, nullptr);
    if (other_ && other_->isOpen() && sqlite3_get_autocommit(other_->handle()) == 0)
      other_->runQuery("ROLLBACK");
  }
  RefusedWrite(const RefusedWrite &) = delete;
  RefusedWrite &operator=(const RefusedWrite &) = delete;

  // False when the cause cannot be set up on this file (then the test is
  // skipped, not passed).
  bool applies() const { return applies_; }

private:
  std::string journalMode() {
    CppSQLite3Query query = other_->runQuery("PRAGMA journal_mode");
    const char *mode = query.hasStatement() && !query.eof() ? query.fieldText() : nullptr;
    return mode != nullptr ? mode : "";
  }

  CppSQLite3DB *writer_;
  kel::db::Ref<CppSQLite3DB> other_;
  bool hooked_ = false;
  bool applies_ = false;
};

// Every table of the database file at path as text (schema, user version and
// every row in rowid order), read through a connection of its own: what the
// file holds, not what a writer's cache says.
inline std::string databaseContent(const std::string &path, const std::string &passPhrase) {
  auto reader = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
  if (reader->open(path.c_str(), passPhrase.c_str()) != 1) return "(not readable)";
  std::string text = "version " + std::to_string(reader->getUserVersion()) + "\n";
  auto onRow = [](void *out, int, sqlite3_stmt *row) {
    auto *content = static_cast<std::string *>(out);
    for (int c = 0; c < sqlite3_column_count(row); ++c) {
      const auto *bytes = static_cast<const char *>(sqlite3_column_blob(row, c));
      *content += sqlite3_column_type(row, c) == SQLITE_NULL
                      ? std::string("NULL")
                      : std::string(bytes != nullptr ? bytes : "",
                                    static_cast<size_t>(sqlite3_column_bytes(row, c)));
      *content += '|';
    }
    *content += '\n';
    return 0;
  };
  std::string tables;
  reader->execRows("SELECT name||char(10)||sql FROM sqlite_master ORDER BY name", nullptr, 0, onRow,
                   &tables);
  text += tables;
  std::string names;
  reader->execRows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", nullptr, 0,
                   onRow, &names);
  size_t start = 0;
  for (size_t end; (end = names.find("|\n", start)) != std::string::npos; start = end + 2) {
    const std::string table = names.substr(start, end - start);
    text += "table " + table + "\n";
    const std::string sql = "SELECT * FROM \"" + table + "\" ORDER BY rowid";
    reader->execRows(sql.c_str(), nullptr, 0, onRow, &text);
  }
  return text;
}

} // namespace kel_test
