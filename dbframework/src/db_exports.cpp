// Plain exports of kel_db: database file set-up and the desk's transaction,
// integrity and compaction calls.
#include "kel_db/db_exports.h"
#include "kel_db/results.h"

#include <sqlcipher/sqlite3.h>
#include <string>
#include <sys/stat.h>

#include "kel_common/files.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/planner_statistics.h"
#include "kel_db/table.h"
#include "kel_db/transaction.h"
#include "key_derivation.h"

namespace {

// Guards check_and_create_dbEx against being called again from a hook or
// callback while it runs (not against other threads).
int checkAndCreateDepth = 0;

// Bumps the depth for the rest of one check_and_create_dbEx call and lowers it again on every
// return path. A nested call made from a create callback or a hook meanwhile sees a depth above
// zero and returns DB_SETUP_DONE without touching the connection.
struct DepthGuard {
  DepthGuard() { ++checkAndCreateDepth; }
  ~DepthGuard() { --checkAndCreateDepth; }
};

// A file that is missing or still empty (a creation that was rolled back
// leaves one) is created afresh.
bool needsCreation(const char *path) {
  // Any stat failure counts as missing, not only a file that does not exist, so creation is
  // attempted then. Only a regular file of zero bytes counts as empty; a directory or a non-empty
  // file goes on to be opened.
  struct stat info {};
  if (::stat(path, &info) != 0) return true;
  return S_ISREG(info.st_mode) && info.st_size == 0;
}

// Files whose rights do not let this user read and write them are reported;
// their rights are never widened.
void reportRightsProblems(const std::string &path) {
  // The rollback journal, and the write-ahead log with its index (an emptied
  // log has no byte to read and nothing to lose).
  for (const char *suffix : {"-journal", "-wal", "-shm"}) {
    // A companion that is absent or has zero bytes is skipped; only those holding data have their
    // rights checked.
    const std::string companion = path + suffix;
    struct stat info {};
    if (::stat(companion.c_str(), &info) == 0 && info.st_size > 0 &&
        !check_file_rights(companion.c_str())) {
      KEL_Log_Error("check file right is no ok,so fixed rights:%s", companion.c_str());
      KEL_Log_Error("rights of %s are left as they are; the open may fail", companion.c_str());
    }
  }
  // The main file is checked in every case, and a failure here is only logged before the open is
  // tried.
  if (!check_file_rights(path.c_str())) {
    KEL_Log_Error("check file right is no ok,so fixed rights");
    KEL_Log_Error("rights of %s are left as they are; the open may fail", path.c_str());
  }
}

void prepareConnection(CppSQLite3DB *db, TDBUpdateHook updateHook, TDBCommitHook commitHook) {
  db->setTempStore();
  db->setCacheSize();
  if (updateHook != nullptr) sqlite3_update_hook(db->handle(), updateHook, nullptr);
  if (commitHook != nullptr) sqlite3_commit_hook(db->handle(), commitHook, nullptr);
}

// Tables, the user version and the caller's onCreated all run in one transaction scope, and any
// failure marks it failed. onCreated is still called after a table failed, and a result below 1
// replaces the earlier code with DB_SETUP_CREATION_REFUSED. A rolled-back creation leaves an empty
// file, which needsCreation treats as new on the next call.
int createDatabase(CppSQLite3DB *db, const char *path, const char *narrowPath,
                   const char *passPhrase, const TTableResList *tables, TDBCreateCallback onCreated,
                   TDBUpdateHook updateHook, TDBCommitHook commitHook) {
  KEL_Log_Info("create db file:%s", path);
  char folder[KEL_PATH_BUFFER] = {};
  ExtractFileDir(path, folder);
  // A folder that cannot be made is only logged; the open below then fails if the folder is really
  // missing.
  if (folder[0] != '\0' && !KEL_ForceCreateDir(folder))
    KEL_Log_Error("check_and_create_dbEx(),cannot create folder:%s", folder);
  if (db->open(path, passPhrase) != DB_OPEN_DONE) return DB_SETUP_FAILED;
  prepareConnection(db, updateHook, commitHook);

  int result = DB_SETUP_DONE;
  ttransactionScope scope(db);
  for (int i = 0; i < tables->count; ++i) {
    if (ttable::CreateTable(db, tables->tables[i]) != CREATE_TABLE_DONE) {
      result = DB_SETUP_FAILED;
      scope.setFailed();
      break;
    }
  }
  if (result == DB_SETUP_DONE && db->setUserVersion(tables->version) < 0) {
    result = DB_SETUP_VERSION_NOT_WRITTEN;
    scope.setFailed();
  }
  if (onCreated != nullptr) {
    TDBCreateContext context{db, narrowPath};
    if (onCreated(&context) < 1) {
      result = DB_SETUP_CREATION_REFUSED;
      scope.setFailed();
    }
  }
  // A refused commit turns an otherwise successful setup into DB_SETUP_FAILED; an earlier failure
  // keeps its own code.
  if (!scope.commit() && result == DB_SETUP_DONE) return DB_SETUP_FAILED;
  return result;
}

// The upgrade runs only when the file's user_version is below tables->version. Each table's
// onUpgrade runs first in list order, skipping null entries, then the global onUpgrade, then the
// new version is written, all in one scope. Example: a file at 3 with tables at 5 passes 3 to
// every hook and ends at 5.
int openDatabase(CppSQLite3DB *db, const char *path, const char *passPhrase,
                 const TTableResList *tables, TDBUpgradeCallback onUpgrade,
                 TDBUpdateHook updateHook, TDBCommitHook commitHook) {
  reportRightsProblems(path);
  if (db->open(path, passPhrase) != DB_OPEN_DONE) return DB_SETUP_FAILED;
  prepareConnection(db, updateHook, commitHook);

  ttransactionScope scope(db);
  const int versionInFile = db->getUserVersion();
  if (versionInFile >= tables->version) return DB_SETUP_DONE;
  for (int i = 0; i < tables->count; ++i) {
    TTableRes *res = tables->tables[i];
    // A table hook reports failure by returning false, while the global hook below does so with a
    // negative result.
    if (res != nullptr && res->onUpgrade != nullptr && !res->onUpgrade(db, versionInFile, res)) {
      scope.setFailed();
      return DB_SETUP_FAILED;
    }
  }
  if (onUpgrade != nullptr && onUpgrade(db, versionInFile) < 0) {
    scope.setFailed();
    return DB_SETUP_FAILED;
  }
  if (db->setUserVersion(tables->version) < 0) {
    scope.setFailed();
    return DB_SETUP_VERSION_NOT_WRITTEN;
  }
  return scope.commit() ? DB_SETUP_DONE : DB_SETUP_FAILED;
}

} // namespace

extern "C" int check_and_create_dbEx(CppSQLite3DB *db, const char *path, const char *passPhrase,
                                     const TTableResList *tables, TDBCreateCallback onCreated,
                                     TDBUpgradeCallback onUpgrade, TDBUpdateHook updateHook,
                                     TDBCommitHook commitHook) {
  TKELLogAutoTicks ticks("check_and_create_dbEx", " file:%s", path != nullptr ? path : "");
  if (db == nullptr || tables == nullptr || tables->count <= 0 || tables->tables == nullptr ||
      path == nullptr || *path == '\0')
    return DB_SETUP_FAILED;
  if (checkAndCreateDepth > 0) {
    KEL_Log_Info("enter more than once!so ignore and exit!");
    return DB_SETUP_DONE;
  }
  DepthGuard depthGuard;

  // A null or empty pass phrase falls back to the default phrase from the codec settings.
  std::string phrase = passPhrase != nullptr ? passPhrase : "";
  if (phrase.empty()) phrase = kel_db::readCodecSettings().defaultPassPhrase;

  // The narrow form of the path is only handed to onCreated; the engine always gets the UTF-8
  // path.
  TAnsiString narrowPath;
  narrowPath.fromUTF8ToANSI(path);
  if (narrowPath.IsEmpty()) return DB_SETUP_FAILED;

  // Reopening the same path returns at once, without running upgrades, hooks or statistics again.
  // A different path closes the current file first.
  if (db->isOpen()) {
    if (db->path() == path) {
      KEL_Log_Info("db %p is alread opened!", static_cast<void *>(db));
      return DB_SETUP_DONE;
    }
    KEL_Log_Info("db change to new file!");
    db->close();
  }
  // The creation path does not gather planner statistics; only a successful open of an existing
  // file does.
  if (needsCreation(path))
    return createDatabase(db, path, narrowPath.GetBuffer(), phrase.c_str(), tables, onCreated,
                          updateHook, commitHook);
  const int opened =
      openDatabase(db, path, phrase.c_str(), tables, onUpgrade, updateHook, commitHook);
  // A file made before the planner statistics were kept, or whose tables an
  // upgrade rebuilt, gets them now; a file that has them pays one read.
  if (opened == DB_SETUP_DONE) kel_db::gatherMissingPlannerStatistics(db);
  return opened;
}

extern "C" int compact_db(CppSQLite3DB *db) {
  if (db == nullptr) return DB_MAINTENANCE_NO_CONNECTION;
  TKELLogAutoTicks ticks("compact_db");
  // A negative result from execUpdate is a failure; VACUUM changing no rows still counts as done.
  return db->execUpdate("VACUUM") < 0 ? DB_MAINTENANCE_FAILED : DB_MAINTENANCE_DONE;
}

extern "C" int check_integrity_db(CppSQLite3DB *db) {
  if (db == nullptr) return DB_MAINTENANCE_NO_CONNECTION;
  TKELLogAutoTicks ticks("check_integrity_db");
  return db->checkIntegrity() ? DB_MAINTENANCE_DONE : DB_MAINTENANCE_FAILED;
}

// Returns the new nesting depth. It rises even when the engine refused the begin, because the
// failure is only recorded on the connection.
extern "C" int beginTransaction_db(CppSQLite3DB *db) {
  if (db == nullptr) return -1;
  return db->beginTransaction();
}

// Returns the depth that remains, so a commit that failed and rolled back cannot be told apart by
// this result; the connection's last error carries the reason.
extern "C" int endTransaction_db(CppSQLite3DB *db) {
  if (db == nullptr) return -1;
  TKELLogAutoTicks ticks("endTransaction_db");
  return db->endTransaction();
}

extern "C" int rollbackTransaction_db(CppSQLite3DB *db) {
  if (db == nullptr) return -1;
  return db->rollbackTransaction();
}
