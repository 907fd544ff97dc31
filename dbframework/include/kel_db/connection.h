// CppSQLite3DB: the one connection through which every table reads and writes.
//
// It wraps an SQLCipher connection, derives the codec key from a pass phrase,
// runs statements with bound parameters, logs every statement with its
// duration, and counts nested transactions so that nested operations share
// one engine transaction (see transaction.h). It is reference counted: a new
// connection has count 1 and Release destroys it at 0. A connection is used
// by one thread at a time; nothing in it is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kel_db/export.h"
#include "kel_db/param.h"
#include "kel_db/query.h"

struct sqlite3;
struct sqlite3_stmt;
// As the engine declares them, so that both declarations can meet.
typedef struct sqlite3_context sqlite3_context;
typedef struct Mem sqlite3_value;

typedef void (*TSqlScalarFunction)(sqlite3_context *, int, sqlite3_value **);

namespace kel_db {
class BoundSql;
}

class KEL_DB_API CppSQLite3DB {
public:
  CppSQLite3DB();
  CppSQLite3DB(const CppSQLite3DB &) = delete;
  CppSQLite3DB &operator=(const CppSQLite3DB &) = delete;
  virtual ~CppSQLite3DB();

  // Opens (or creates) the file at path (UTF-8). A non-empty pass phrase keys
  // the codec and is checked by reading the schema. Returns 1 opened, 0
  // already open, -1 engine failure, -2 pass phrase rejected (or the file is
  // not a database); after a failure the connection is closed.
  int open(const char *path, const char *passPhrase);
  void close();
  bool isOpen() const { return handle_ != nullptr; }

  // Runs sql with the parameters; rows changed, or -1 (error 18 is set).
  int execUpdate(const char *sql, const _TParamContentType *params = nullptr, int paramCount = 0);
  // Prepares sql and steps it once; an empty query (no statement) on failure.
  CppSQLite3Query runQuery(const char *sql);
  // Runs sql calling onRow for every row; rows changed, or -1.
  int execRows(const char *sql, const _TParamContentType *params, int paramCount,
               TSqlRowCallback onRow, void *arg);
  // Runs sql as execRows does, but keeps its prepared statement on the
  // connection for the next call with the same text: for statements that run
  // again and again with other parameters. Rows changed, or -1.
  int execRowsCached(const char *sql, const _TParamContentType *params, int paramCount,
                     TSqlRowCallback onRow, void *arg);
  // The statement of sql (its values bound), logged as sql.logged().
  int execRowsCached(const kel_db::BoundSql &sql, TSqlRowCallback onRow, void *arg);
  // Runs sql as execUpdate does (rows changed, or -1 with error 18), through
  // the cached statements of execRowsCached; logged as sql.logged().
  int execUpdateCached(const kel_db::BoundSql &sql);
  // Column 0 of the first row into *out (0 for NULL): 1, or -1 when no row.
  int execScalar64(const char *sql, int64_t *out);
  // Prepared statement for sql (the caller finalizes it), or null.
  sqlite3_stmt *prepareStatement(const char *sql);

  bool hasTable(const char *name);
  int getUserVersion();
  int setUserVersion(int version);
  int setTempStore();
  int setCacheSize();
  bool checkIntegrity();
  // Registers an SQL function on the open file. Registering the same function
  // again on the same open file does nothing: a new registration would make
  // the engine prepare every cached statement anew.
  void setCustomizeFun(const char *name, int argumentCount, TSqlScalarFunction function);

  // Nested transactions: only the outermost begin and end reach the engine;
  // a rollback anywhere makes the outermost end roll everything back. While
  // a transaction is open, writes are refused when the engine holds none (its
  // begin was refused), so that nothing commits on its own.
  int beginTransaction();
  // Begins a transaction that only reads, when none is open: the engine takes
  // no write lock, and in write-ahead-log mode the reads see one snapshot
  // while other connections go on writing. Inside an open transaction it
  // nests as beginTransaction does. Ended by endTransaction.
  int beginReadTransaction();
  // Ends one level and tells whether the work stands: true when the
  // outermost end committed, or an inner end leaves a transaction that can
  // still commit; false when the transaction rolls back or the engine refused
  // the commit (then rolled back, error 18 with the engine's reason).
  bool commitTransaction();
  // As commitTransaction, returning the depth left.
  int endTransaction();
  int rollbackTransaction();
  int transactionDepth() const { return transactionDepth_; }
  // True while the open transaction is bound to roll back at its outermost
  // end (a nested rollback, or a begin the engine refused).
  bool transactionFailed() const { return transactionDepth_ > 0 && transactionFailed_; }

  // How long a statement waits for a lock another connection holds before
  // it is refused (60 s from construction). Kept across close and open.
  void setBusyTimeout(int milliseconds);
  int busyTimeout() const { return busyTimeoutMs_; }
  // Statements refused so far because another connection held the file
  // (the engine's "database is locked"): a caller compares the count before
  // and after a failed operation to tell "in use elsewhere" from other faults.
  uint64_t busyRefusals() const { return busyRefusals_; }

  // Switches the open file to the engine's write-ahead log, so that readers
  // never wait for a writer and a writer never waits for readers. The mode is
  // kept in the file. True when the file is in that mode.
  bool useWriteAheadLog();
  // Puts the file back into the rollback journal when no other connection
  // has it open, so that the file at rest needs no companion files (it
  // opens in a read-only folder, a copy of it alone is whole). Gives up at
  // once, without the busy wait, while another connection uses the file.
  bool leaveWriteAheadLog();
  // Copies the write-ahead log into the file and empties it, so that the file
  // alone holds every committed change (before it is copied or moved). False
  // when another connection's reading kept part of the log from being copied.
  bool checkpoint();

  int64_t lastInsertRowId() const;
  sqlite3 *handle() const { return handle_; }
  uint64_t id() const { return id_; }
  // The path given to the last successful open, as given.
  const std::string &path() const { return path_; }

  int AddRef() { return ++refCount_; }
  // Returns the count left; destroys the connection when it reaches 0.
  int Release();

  // Table objects keep a plain pointer to their connection and hold no
  // reference; each counts itself in this counter while it lives, so that
  // destroying a connection under a living table object is caught (an
  // assertion line, and an abort in debug builds). The counter is shared, so
  // a table object that does outlive its connection touches no freed memory
  // when it goes.
  std::shared_ptr<int> liveTableCounter() const { return liveTables_; }
  int liveTables() const { return *liveTables_; }

private:
  // Commits (or rolls back) the engine's transaction; true when committed.
  bool runEndOfTransaction(bool rollback);
  bool refusesWriteOutsideTransaction(int line);
  bool isOpenForStatement(int line);
  // Runs the cached statement of sql; the engine's result, *message set for
  // failures of the runner's own.
  int runCached(const char *sql, const _TParamContentType *params, int paramCount,
                TSqlRowCallback onRow, void *arg, const char **message);
  int execRowsCachedLogged(const char *sql, const char *loggedSql, const _TParamContentType *params,
                           int paramCount, TSqlRowCallback onRow, void *arg);
  // Counts a failure of the engine that came from a lock held elsewhere.
  void noteFailure(int engineResult);

  sqlite3 *handle_ = nullptr;
  int busyTimeoutMs_ = 60000;
  uint64_t id_ = 0;
  int transactionDepth_ = 0;
  bool transactionFailed_ = false;
  uint64_t busyRefusals_ = 0;
  std::string path_;
  int refCount_ = 1;
  std::shared_ptr<int> liveTables_ = std::make_shared<int>(0);
  struct StatementCache;
  std::unique_ptr<StatementCache> statementCache_; // finalized on close
  struct RegisteredFunction {
    std::string name;
    int argumentCount;
    TSqlScalarFunction function;
  };
  std::vector<RegisteredFunction> functions_; // registered on the open handle
};

// Row callback that reads column 0 of the first row as a 64-bit value.
struct TScalar64Target {
  int rowCount;
  int64_t *value;
};
extern "C" KEL_DB_API int sqlite3_scalar64_callback(void *target, int unused, sqlite3_stmt *row);
