#include "kel_db/connection.h"
#include "kel_db/bound_sql.h"
#include "kel_db/results.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "kel_common/log.h"
#include "key_derivation.h"
#include "sql_text.h"
#include "statement_runner.h"

namespace {

std::atomic<uint64_t> connectionCounter{0};
std::once_flag logCallbackOnce;

void engineLogCallback(void *connectionId, int code, const char *message) {
  const auto id =
      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(connectionId) & 0xFFFFFFFFu);
  const int primary = code & 0xFF;
  if (primary == SQLITE_CORRUPT || primary == SQLITE_CANTOPEN)
    KEL_Log_Error("SQL(%lu,%d)-%s", id, code, message != nullptr ? message : "");
  else
    KEL_Log_Info("SQL(%lu,%d)-%s", id, code, message != nullptr ? message : "");
}

void installEngineLogCallback(uint64_t connectionId) {
  std::call_once(logCallbackOnce, [connectionId] {
    void *argument = reinterpret_cast<void *>(static_cast<uintptr_t>(connectionId));
    int result = sqlite3_config(SQLITE_CONFIG_LOG, engineLogCallback, argument);
    if (result == SQLITE_MISUSE) {
      // The engine was already started (its text formatter starts it); no
      // connection is open before the first open, so it may be restarted.
      sqlite3_shutdown();
      result = sqlite3_config(SQLITE_CONFIG_LOG, engineLogCallback, argument);
    }
    if (result != SQLITE_OK)
      KEL_Log_Warning("CppSQLite3DB: engine log callback not installed (%d)", result);
  });
}

// Members' data is readable by the user only: a new database file is made
// with mode 0600 before the engine opens it (the engine gives its journal the
// same mode). Returns true when this call created the file.
bool createPrivateFile(const char *path) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

} // namespace

namespace {
// What runCached answers when the statement could not be prepared, and when
// it writes while the engine holds no transaction that the caller opened (no
// engine result code is negative).
constexpr int kNotPrepared = -1;
constexpr int kWriteRefused = -2;
} // namespace

// The statement texts a connection runs again and again (the record
// window's reads, the writes of lending and accounts), prepared once; the
// most recently used come last.
struct CppSQLite3DB::StatementCache {
  static constexpr size_t kLimit = 48;

  ~StatementCache() { clear(); }

  void clear() {
    for (auto &entry : entries)
      sqlite3_finalize(entry.second);
    entries.clear();
  }

  sqlite3_stmt *find(const char *sql) {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].first == sql) {
        std::rotate(entries.begin() + static_cast<long>(i),
                    entries.begin() + static_cast<long>(i) + 1, entries.end());
        return entries.back().second;
      }
    }
    return nullptr;
  }

  void add(const char *sql, sqlite3_stmt *statement) {
    if (entries.size() >= kLimit) {
      sqlite3_finalize(entries.front().second);
      entries.erase(entries.begin());
    }
    entries.emplace_back(sql, statement);
  }

  std::vector<std::pair<std::string, sqlite3_stmt *>> entries;
};

CppSQLite3DB::CppSQLite3DB()
    : id_(++connectionCounter), statementCache_(std::make_unique<StatementCache>()) {
  KEL_Log_Info("CppSQLite3DB::CppSQLite3DB(),id=%lld,this:%p", static_cast<long long>(id_),
               static_cast<void *>(this));
}

CppSQLite3DB::~CppSQLite3DB() {
  KEL_Log_Info("CppSQLite3DB::~CppSQLite3DB(),id=%lld,this:%p", static_cast<long long>(id_),
               static_cast<void *>(this));
  // A table object still built on this connection would read freed memory.
  KEL_Log_AssertA(*liveTables_ == 0, __FILE__, __LINE__);
  assert(*liveTables_ == 0 && "a table object outlives its connection");
  close();
}

int CppSQLite3DB::open(const char *path, const char *passPhrase) {
  TKELLogAutoTicks ticks("CppSQLite3DB::open");
  KEL_Log_Info("CppSQLite3DB::open(this:%p),id=%lld", static_cast<void *>(this),
               static_cast<long long>(id_));
  if (handle_ != nullptr) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    KEL_Log_Error("CppSQLite3DB::open(),db is already open,ignore.");
    return DB_OPEN_ALREADY_OPEN;
  }
  if (path == nullptr || *path == '\0') {
    KEL_Log_Error("CppSQLite3DB::open(),no path given.");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return DB_OPEN_ENGINE_FAILED;
  }
  installEngineLogCallback(id_);

  const bool createdFile = createPrivateFile(path);
  auto failOpen = [&](int result) {
    close();
    if (createdFile) ::unlink(path);
    return result;
  };

  sqlite3 *handle = nullptr;
  const int openResult = sqlite3_open(path, &handle);
  handle_ = handle; // the engine hands out a handle even on failure; close frees it
  if (openResult != SQLITE_OK) {
    KEL_Log_Error("%s", handle != nullptr ? sqlite3_errmsg(handle) : "out of memory");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return failOpen(DB_OPEN_ENGINE_FAILED);
  }
  KEL_Log_Info("setBusyTimeout:%d ms", busyTimeoutMs_);
  sqlite3_busy_timeout(handle_, busyTimeoutMs_);

  if (passPhrase != nullptr && *passPhrase != '\0') {
    KEL_Log_Info("set key...");
    const kel_db::CodecSettings settings = kel_db::readCodecSettings();
    const std::string key = kel_db::deriveCodecKey(passPhrase, settings.keyWords);
    if (sqlite3_key(handle_, key.data(), static_cast<int>(key.size())) != SQLITE_OK) {
      KEL_Log_Error("%s", sqlite3_errmsg(handle_));
      KEL_Error(0, "CppSQLite3", __LINE__);
      return failOpen(DB_OPEN_ENGINE_FAILED);
    }
  }
  // Reading the schema proves the key (and that the file is a database at
  // all); the engine would otherwise only fail at the first statement.
  KEL_Log_Info("check psw ...");
  int64_t tableCount = 0;
  if (execScalar64("SELECT COUNT(ROWID) FROM sqlite_master", &tableCount) != 1)
    return failOpen(DB_OPEN_PASS_PHRASE_REJECTED);

  path_ = path;
  return DB_OPEN_DONE;
}

void CppSQLite3DB::close() {
  KEL_Log_Info("CppSQLite3DB::close(this:%p),id=%llu", static_cast<void *>(this),
               static_cast<unsigned long long>(id_));
  if (handle_ == nullptr) return;
  statementCache_->clear();
  // sqlite3_close_v2 defers the release while statements are still open,
  // so a leaked statement can never keep the handle alive forever.
  if (sqlite3_close_v2(handle_) != SQLITE_OK) KEL_Log_Error("CppSQLite3DB::close():close failed.");
  handle_ = nullptr;
  functions_.clear();
  transactionDepth_ = 0;
  transactionFailed_ = false;
}

int CppSQLite3DB::Release() {
  if (refCount_ <= 0) KEL_Log_AssertA(false, __FILE__, __LINE__);
  const int left = --refCount_;
  KEL_Log_Info("CppSQLite3DB::Release(), this:%p ref:%d", static_cast<void *>(this), left);
  if (left == 0) {
    KEL_Log_Info("interface_classbase::Release(),delete this:%p", static_cast<void *>(this));
    delete this;
  }
  return left;
}

void CppSQLite3DB::noteFailure(int engineResult) {
  const int primary = engineResult & 0xFF;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) ++busyRefusals_;
}

bool CppSQLite3DB::isOpenForStatement(int line) {
  if (handle_ != nullptr) return true;
  KEL_Log_Error("Database not open");
  KEL_Error(0, "CppSQLite3", line);
  return false;
}

int CppSQLite3DB::execUpdate(const char *sql, const _TParamContentType *params, int paramCount) {
  if (!isOpenForStatement(__LINE__)) {
    setLastError(KEL_ERROR_DB_OPERATION, "Database not open");
    return -1;
  }
  if (refusesWriteOutsideTransaction(__LINE__)) return -1;
  KEL_Log_BeginTickCount();
  const char *message = nullptr;
  const int result = sqlite3_execEx(handle_, sql, params, paramCount, nullptr, nullptr, &message);
  const int changes = sqlite3_changes(handle_);
  const int64_t ms = KEL_Log_EndTickCount(nullptr, false);
  KEL_Log_Info("SQL(t:%lld,r:%d,c:%d):D:%s", static_cast<long long>(ms), result, changes,
               sql != nullptr ? sql : "");
  if (result != SQLITE_OK) {
    noteFailure(result);
    setLastError(KEL_ERROR_DB_OPERATION, message);
    KEL_Log_Error("%s", message != nullptr ? message : "");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return -1;
  }
  return changes;
}

CppSQLite3Query CppSQLite3DB::runQuery(const char *sql) {
  if (!isOpenForStatement(__LINE__)) return CppSQLite3Query(nullptr, nullptr, true, false);
  KEL_Log_BeginTickCount();
  sqlite3_stmt *statement = prepareStatement(sql);
  if (statement == nullptr) {
    KEL_Log_EndTickCount(nullptr, false);
    return CppSQLite3Query(handle_, nullptr, true, false);
  }
  const int result = sqlite3_step(statement);
  const int64_t ms = KEL_Log_EndTickCount(nullptr, false);
  if (result == SQLITE_ROW || result == SQLITE_DONE) {
    KEL_Log_Info("SQL(t:%lld,r:%d):Q1:%s", static_cast<long long>(ms), result, sql);
    return CppSQLite3Query(handle_, statement, result == SQLITE_DONE, true);
  }
  KEL_Log_Info("SQL(error:%d):Q1:%s", result, sql);
  noteFailure(result);
  sqlite3_finalize(statement);
  KEL_Log_Error("%s", sqlite3_errmsg(handle_));
  KEL_Error(0, "CppSQLite3", __LINE__);
  return CppSQLite3Query(handle_, nullptr, true, false);
}

int CppSQLite3DB::execRows(const char *sql, const _TParamContentType *params, int paramCount,
                           TSqlRowCallback onRow, void *arg) {
  if (!isOpenForStatement(__LINE__)) return -1;
  KEL_Log_BeginTickCount();
  const char *message = nullptr;
  const int result = sqlite3_execEx(handle_, sql, params, paramCount, onRow, arg, &message);
  const int64_t ms = KEL_Log_EndTickCount(nullptr, false);
  KEL_Log_Info("SQL(t:%lld,r:%d):Q2:%s", static_cast<long long>(ms), result,
               sql != nullptr ? sql : "");
  if (result != SQLITE_OK) {
    noteFailure(result);
    if (message != kel_db::kStoppedByRowCallback) {
      KEL_Log_Error("%s", message != nullptr ? message : "");
      KEL_Error(0, "CppSQLite3", __LINE__);
    }
    return -1;
  }
  return sqlite3_changes(handle_);
}

int CppSQLite3DB::runCached(const char *sql, const _TParamContentType *params, int paramCount,
                            TSqlRowCallback onRow, void *arg, const char **message) {
  sqlite3_stmt *statement = statementCache_->find(sql);
  if (statement == nullptr) {
    statement = prepareStatement(sql); // logs the engine's message when it fails
    if (statement == nullptr) return kNotPrepared;
    statementCache_->add(sql, statement);
  }
  if (sqlite3_stmt_readonly(statement) == 0 && refusesWriteOutsideTransaction(__LINE__))
    return kWriteRefused;
  const int result =
      kel_db::runPreparedStatement(statement, params, paramCount, onRow, arg, message);
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement); // the bound data is the caller's
  return result;
}

int CppSQLite3DB::execRowsCached(const char *sql, const _TParamContentType *params, int paramCount,
                                 TSqlRowCallback onRow, void *arg) {
  if (!isOpenForStatement(__LINE__)) return -1;
  if (sql == nullptr || paramCount < 0 || (paramCount > 0 && params == nullptr)) return -1;
  return execRowsCachedLogged(sql, sql, params, paramCount, onRow, arg);
}

int CppSQLite3DB::execRowsCached(const kel_db::BoundSql &sql, TSqlRowCallback onRow, void *arg) {
  if (!isOpenForStatement(__LINE__)) return -1;
  return execRowsCachedLogged(sql.engine().c_str(), sql.logged().c_str(), sql.params(),
                              sql.paramCount(), onRow, arg);
}

int CppSQLite3DB::execRowsCachedLogged(const char *sql, const char *loggedSql,
                                       const _TParamContentType *params, int paramCount,
                                       TSqlRowCallback onRow, void *arg) {
  KEL_Log_BeginTickCount();
  const char *message = nullptr;
  const int result = runCached(sql, params, paramCount, onRow, arg, &message);
  const int64_t ms = KEL_Log_EndTickCount(nullptr, false);
  if (result == kNotPrepared || result == kWriteRefused) return -1;
  KEL_Log_Info("SQL(t:%lld,r:%d):Q2:%s", static_cast<long long>(ms), result, loggedSql);
  if (result != SQLITE_OK) {
    noteFailure(result);
    if (message != kel_db::kStoppedByRowCallback) {
      KEL_Log_Error("%s", message != nullptr ? message : sqlite3_errmsg(handle_));
      KEL_Error(0, "CppSQLite3", __LINE__);
    }
    return -1;
  }
  return sqlite3_changes(handle_);
}

int CppSQLite3DB::execUpdateCached(const kel_db::BoundSql &sql) {
  if (!isOpenForStatement(__LINE__)) {
    setLastError(KEL_ERROR_DB_OPERATION, "Database not open");
    return -1;
  }
  KEL_Log_BeginTickCount();
  const char *message = nullptr;
  const int result =
      runCached(sql.engine().c_str(), sql.params(), sql.paramCount(), nullptr, nullptr, &message);
  const int changes = sqlite3_changes(handle_);
  const int64_t ms = KEL_Log_EndTickCount(nullptr, false);
  if (result == kWriteRefused) return -1;
  if (result == kNotPrepared) {
    setLastError(KEL_ERROR_DB_OPERATION, sqlite3_errmsg(handle_));
    return -1;
  }
  KEL_Log_Info("SQL(t:%lld,r:%d,c:%d):D:%s", static_cast<long long>(ms), result, changes,
               sql.logged().c_str());
  if (result != SQLITE_OK) {
    noteFailure(result);
    if (message == nullptr) message = sqlite3_errmsg(handle_);
    setLastError(KEL_ERROR_DB_OPERATION, message);
    KEL_Log_Error("%s", message);
    KEL_Error(0, "CppSQLite3", __LINE__);
    return -1;
  }
  return changes;
}

int CppSQLite3DB::execScalar64(const char *sql, int64_t *out) {
  CppSQLite3Query query = runQuery(sql);
  if (!query.hasStatement()) {
    KEL_Log_Error("Null Virtual Machine pointer");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return -1;
  }
  if (query.eof() || query.numFields() < 1) return -1;
  const int64_t value = query.fieldInt64();
  if (out != nullptr) *out = value;
  KEL_Log_Info("execScalar64(),result:%lld", static_cast<long long>(value));
  return 1;
}

sqlite3_stmt *CppSQLite3DB::prepareStatement(const char *sql) {
  if (!isOpenForStatement(__LINE__)) return nullptr;
  sqlite3_stmt *statement = nullptr;
  if (sql == nullptr || sqlite3_prepare_v2(handle_, sql, -1, &statement, nullptr) != SQLITE_OK ||
      statement == nullptr) {
    if (sql != nullptr) noteFailure(sqlite3_errcode(handle_));
    KEL_Log_Error("%s", sql == nullptr ? "no SQL text" : sqlite3_errmsg(handle_));
    KEL_Error(0, "CppSQLite3", __LINE__);
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

bool CppSQLite3DB::hasTable(const char *name) {
  if (name == nullptr) return false;
  const std::string sql = kel_db::formatSql(
      "select count(*) from sqlite_master where type='table' and name='%q'", name);
  int64_t count = 0;
  if (execScalar64(sql.c_str(), &count) != 1) {
    KEL_Log_Error("Invalid scalar query");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return false;
  }
  return count > 0;
}

int CppSQLite3DB::getUserVersion() {
  int64_t version = 0;
  if (execScalar64("PRAGMA user_version", &version) != 1) {
    KEL_Log_Error("Invalid scalar query");
    KEL_Error(0, "CppSQLite3", __LINE__);
    return 0;
  }
  return static_cast<int>(version);
}

int CppSQLite3DB::setUserVersion(int version) {
  return execUpdate(kel_db::formatSql("PRAGMA user_version=%d", version).c_str());
}

int CppSQLite3DB::setTempStore() {
  return execUpdate(kel_db::formatSql("PRAGMA temp_store=%d", 2).c_str());
}

int CppSQLite3DB::setCacheSize() {
  return execUpdate(kel_db::formatSql("PRAGMA cache_size=%d", 8000).c_str());
}

bool CppSQLite3DB::checkIntegrity() {
  TKELLogAutoTicks ticks("CppSQLite3DB::checkIntegrity");
  CppSQLite3Query query = runQuery("PRAGMA integrity_check");
  if (!query.hasStatement() || query.eof() || query.numFields() < 1) return false;
  const char *verdict = query.fieldText();
  return verdict != nullptr && sqlite3_stricmp(verdict, "OK") == 0;
}

void CppSQLite3DB::setCustomizeFun(const char *name, int argumentCount,
                                   TSqlScalarFunction function) {
  KEL_Log_Info("CppSQLite3DB::setCustomizeFun(),name:%s", name != nullptr ? name : "");
  if (!isOpenForStatement(__LINE__) || name == nullptr) return;
  for (const RegisteredFunction &known : functions_) {
    if (known.name == name && known.argumentCount == argumentCount && known.function == function)
      return;
  }
  if (sqlite3_create_function(handle_, name, argumentCount, SQLITE_ANY, nullptr, function, nullptr,
                              nullptr) != SQLITE_OK) {
    KEL_Log_Error("%s", sqlite3_errmsg(handle_));
    KEL_Error(0, "CppSQLite3", __LINE__);
    return;
  }
  functions_.push_back({name, argumentCount, function});
}

void CppSQLite3DB::setBusyTimeout(int milliseconds) {
  busyTimeoutMs_ = milliseconds < 0 ? 0 : milliseconds;
  if (handle_ == nullptr) return;
  KEL_Log_Info("setBusyTimeout:%d ms", busyTimeoutMs_);
  sqlite3_busy_timeout(handle_, busyTimeoutMs_);
}

bool CppSQLite3DB::useWriteAheadLog() {
  if (!isOpenForStatement(__LINE__)) return false;
  CppSQLite3Query query = runQuery("PRAGMA journal_mode=WAL");
  const char *mode = query.hasStatement() && !query.eof() ? query.fieldText() : nullptr;
  const bool inWal = mode != nullptr && sqlite3_stricmp(mode, "wal") == 0;
  if (!inWal) KEL_Log_Error("CppSQLite3DB: the file stays in journal mode %s", mode ? mode : "?");
  return inWal;
}

bool CppSQLite3DB::leaveWriteAheadLog() {
  if (!isOpenForStatement(__LINE__) || transactionDepth_ > 0) return false;
  sqlite3_busy_timeout(handle_, 0);
  CppSQLite3Query query = runQuery("PRAGMA journal_mode=DELETE");
  const char *mode = query.hasStatement() && !query.eof() ? query.fieldText() : nullptr;
  const bool left = mode != nullptr && sqlite3_stricmp(mode, "delete") == 0;
  sqlite3_busy_timeout(handle_, busyTimeoutMs_);
  return left;
}

bool CppSQLite3DB::checkpoint() {
  if (!isOpenForStatement(__LINE__)) return false;
  // One row: whether the copy stopped at a lock, the log's pages, the pages
  // copied. A file not in write-ahead-log mode gives 0, -1, -1.
  sqlite3_stmt *statement = prepareStatement("PRAGMA wal_checkpoint(TRUNCATE)");
  if (statement == nullptr) return false;
  const int step = sqlite3_step(statement);
  const bool done = step == SQLITE_ROW && sqlite3_column_int(statement, 0) == 0;
  if (step != SQLITE_ROW) noteFailure(step);
  KEL_Log_Info("SQL(r:%d,busy:%d):Q1:PRAGMA wal_checkpoint(TRUNCATE)", step,
               step == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1);
  sqlite3_finalize(statement);
  return done;
}

int64_t CppSQLite3DB::lastInsertRowId() const {
  return handle_ != nullptr ? sqlite3_last_insert_rowid(handle_) : 0;
}

int CppSQLite3DB::beginTransaction() {
  if (transactionDepth_ == 0) {
    transactionFailed_ = false;
    // A begin that the engine refuses (another program holds the file)
    // leaves nothing to commit: the whole transaction is marked failed, and
    // its writes are refused (see refusesWriteOutsideTransaction) so that none
    // of them commits on its own.
    // The engine reads "BEGIN TRANSACTION IMMEDIATE" as a deferred
    // transaction named IMMEDIATE, which takes the write lock only at its
    // first write: with the write-ahead log that write is refused at once
    // when another program committed since the transaction's first read.
    // The write lock is taken here, where the busy wait applies.
    if (!runQuery("BEGIN IMMEDIATE TRANSACTION").hasStatement()) {
      transactionFailed_ = true;
      setLastError(KEL_ERROR_DB_OPERATION, sqlite3_errmsg(handle_));
    }
  }
  return ++transactionDepth_;
}

int CppSQLite3DB::beginReadTransaction() {
  if (transactionDepth_ == 0) {
    transactionFailed_ = false;
    if (!runQuery("BEGIN TRANSACTION").hasStatement()) transactionFailed_ = true;
  }
  return ++transactionDepth_;
}

bool CppSQLite3DB::refusesWriteOutsideTransaction(int line) {
  // Inside a transaction the engine must hold one too; when it has none (its
  // begin was refused, or the engine rolled it back after a failure), a
  // write would commit by itself and outlive the rollback of its operation.
  if (transactionDepth_ == 0 || handle_ == nullptr || sqlite3_get_autocommit(handle_) == 0)
    return false;
  KEL_Log_Error("CppSQLite3DB: write refused, the transaction is not open in the engine");
  KEL_Error(0, "CppSQLite3", line);
  transactionFailed_ = true;
  if (getLastErrorCode() == 0)
    setLastError(KEL_ERROR_DB_OPERATION, "the transaction is not open in the engine");
  return true;
}

bool CppSQLite3DB::runEndOfTransaction(bool rollback) {
  const bool engineHoldsTransaction = handle_ != nullptr && sqlite3_get_autocommit(handle_) == 0;
  if (rollback) {
    // The engine may have rolled back already (a refused begin, a failure
    // it could not recover from): nothing is left to undo then.
    if (engineHoldsTransaction) runQuery("ROLLBACK TRANSACTION");
    return false;
  }
  if (runQuery("END TRANSACTION").hasStatement()) return true;
  // A commit the engine refused (another program reads or holds the file, a
  // commit hook said no, the disk is full) must not leave the transaction
  // open: roll it back and tell the caller through the result and the error
  // state, keeping the engine's reason.
  setLastError(KEL_ERROR_DB_OPERATION, sqlite3_errmsg(handle_));
  KEL_Log_Error("CppSQLite3DB: commit failed, rolling back");
  if (sqlite3_get_autocommit(handle_) == 0) runQuery("ROLLBACK TRANSACTION");
  return false;
}

bool CppSQLite3DB::commitTransaction() {
  if (transactionDepth_ <= 0) {
    KEL_Log_Error("CppSQLite3DB::endTransaction(),no transaction is open.");
    return false;
  }
  --transactionDepth_;
  if (!transactionFailed_) return transactionDepth_ > 0 || runEndOfTransaction(false);
  // Something inside failed (or the begin was refused): the transaction
  // rolls back at its outermost end, whatever this level did.
  if (transactionDepth_ == 0) runEndOfTransaction(true);
  if (getLastErrorCode() == 0)
    setLastError(KEL_ERROR_DB_OPERATION, "the transaction was rolled back");
  return false;
}

int CppSQLite3DB::endTransaction() {
  commitTransaction();
  return transactionDepth_;
}

int CppSQLite3DB::rollbackTransaction() {
  if (transactionDepth_ <= 0) {
    KEL_Log_Error("CppSQLite3DB::rollbackTransaction(),no transaction is open.");
    return 0;
  }
  transactionFailed_ = true;
  if (--transactionDepth_ == 0) runEndOfTransaction(true);
  return transactionDepth_;
}

extern "C" int sqlite3_scalar64_callback(void *target, int, sqlite3_stmt *row) {
  auto *scalar = static_cast<TScalar64Target *>(target);
  if (++scalar->rowCount > 1) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    return 0;
  }
  if (scalar->value != nullptr) *scalar->value = sqlite3_column_int64(row, 0);
  return 0;
}
