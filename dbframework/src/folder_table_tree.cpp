// tfoldertable: the structural changes of the nested set (append, move, delete) and
// the record update. Each runs in one transaction and checks the folders it is given
// before it changes anything, so a refused or failed change leaves every value as it was.
#include "kel_db/folder_table.h"

#include "folder_sql.h"
#include "kel_common/log.h"
#include "kel_common/strings_ansi.h"
#include "kel_db/transaction.h"
#include "mtree_cache.h"
#include "sql_text.h"

#include <cstdint>
#include <functional>
#include <limits>

namespace {

// Added to a subtree's values while it is moved, far above every stored value.
constexpr int64_t kParkOffset = 2147483647;

std::string guidText(const GUID &guid) {
  TAnsiString text;
  return text.FromGUID(guid);
}

long long ll(int64_t value) {
  return static_cast<long long>(value);
}

// One step of a move: shifting the values of one column that lie in an open interval.
struct interval_shift {
  const char *column;
  // Rows whose column lies strictly between above and below gain the subtree width when up is true
  // and lose it otherwise.
  bool up;
  int64_t above;
  int64_t below;
};

} // namespace

// ---- append ----

int64_t tfoldertable::append(const tfoldertable_record *record, int64_t parentRight,
                             int64_t *outIID) {
  TKELLogAutoTicks ticks("tfoldertable::append");
  // A top-level folder with data 1 is the tag folder and nothing else.
  if (parentRight == 1 && record && record->data == 1 &&
      !folder_guid_equal(record->guid, tag_folderGUID))
    KEL_Error(0, __FILE__, __LINE__);
  if (!record) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }
  clearLastError();
  // A copy: the caller's record may live in the loaded tree, which a reload replaces.
  const tfoldertable_record folder = *record;
  KEL_Log_Info("folder guid:%s", guidText(folder.guid).c_str());
  ttransactionScope scope(db());
  // Gives the new folder's leftv or a negative code; a negative code marks the scope failed, so
  // the shifts roll back together with the insert.
  const int64_t result = appendInScope(folder, parentRight, outIID);
  if (result < 0) scope.setFailed();
  if (scope.commit()) return result;
  // The loaded tree may hold the folder that the refused commit dropped.
  if (cacheModeOn() && tree_->loaded() && db()->transactionDepth() == 0) refreshLoadedTree();
  // A commit that fails after a successful append turns into -5.
  return result < 0 ? result : -5;
}

int64_t tfoldertable::appendInScope(const tfoldertable_record &folder, int64_t parentRight,
                                    int64_t *outIID) {
  const char *table = tableName_.c_str();
  int64_t left = folder.leftv;
  int64_t right = folder.rightv;
  // 1 stands for the root: a root's leftv is 1, so its rightv is looked up and used instead.
  if (parentRight == 1) {
    parentRight = rootRight();
    if (parentRight < 0) return -2;
  }
  // The folder becomes the parent's last child. It takes the parent's old rightv as its leftv, and
  // every left or right value at or beyond that grows by 2. Under an empty root 1..2, the new
  // folder gets 2..3 and the root becomes 1..4.
  if (parentRight > 0) {
    // The parent must exist, or the shifts below would tear the nested set.
    const std::string parentCount =
        kel_db::formatSql("SELECT COUNT(IID) FROM %s WHERE rightv=%lld AND leftv<%lld", table,
                          ll(parentRight), ll(parentRight));
    int64_t parents = 0;
    if (queryInt64Value(parentCount.c_str(), &parents, nullptr, 0) != 1 || parents != 1) {
      KEL_Error(0, __FILE__, __LINE__);
      setLastError(KEL_ERROR_FOLDER_NOT_FOUND, "parent folder does not exist.");
      return -1;
    }
    left = parentRight;
    right = parentRight + 1;
    if (db()->execUpdate(kel_db::formatSql("UPDATE %s SET leftv=leftv+2 WHERE leftv>%lld", table,
                                           ll(parentRight - 1))
                             .c_str()) < 0)
      return -3;
    if (db()->execUpdate(kel_db::formatSql("UPDATE %s SET rightv=rightv+2 WHERE rightv>%lld", table,
                                           ll(parentRight - 1))
                             .c_str()) < 0)
      return -5;
  } else if (rootRight() >= 0) {
    // Values of the caller's own are only sound for the first folder, the root.
    KEL_Error(0, __FILE__, __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, "parent folder is missing.");
    return -1;
  }

  // The parameters point into folder, which outlives the statement.
  const _TParamContentType params[] = {{&folder.guid, sizeof(GUID), KEL_PARAM_BLOB},
                                       folder_sql::textParam(folder.fname),
                                       folder_sql::textParam(folder.fcaption)};
  // NULL in the INTEGER PRIMARY KEY column lets SQLite assign the IID.
  const std::string insert =
      kel_db::formatSql("INSERT INTO %s VALUES(NULL,%lld,%lld,%lld,%lld,?,?,?)", table, ll(left),
                        ll(right), ll(folder.appid), ll(folder.data));
  // Exactly one inserted row counts as success; a missing error code is filled in so that the
  // caller sees one.
  if (db()->execUpdate(insert.c_str(), params, 3) != 1) {
    if (getLastErrorCode() == 0) setLastError(KEL_ERROR_DB_OPERATION, nullptr);
    return -5;
  }
  const int64_t newIID = lastIID();
  if (outIID) *outIID = newIID;

  // With the tree loaded in cache mode, the new node is attached under its parent; a parentless
  // first folder or a failed attach reloads the whole tree instead.
  if (cacheModeOn() && tree_->loaded()) {
    tfoldertable_record stored = folder;
    stored.IID = newIID;
    stored.leftv = left;
    stored.rightv = right;
    if (parentRight <= 0 || !tree_->appendChild(parentRight, stored)) refreshLoadedTree();
  }
  // The returned leftv equals the parent's old rightv.
  return left;
}

int64_t tfoldertable::appendByIID(const tfoldertable_record *record, int64_t parentIID,
                                  int64_t *outIID) {
  // IID 0 means under the root, through append's parentRight 1 path.
  if (parentIID == 0) return append(record, 1, outIID);
  int64_t parentLeft = 0;
  int64_t parentRight = 0;
  if (!readFolderRange(parentIID, &parentLeft, &parentRight)) {
    setLastError(KEL_ERROR_FOLDER_NOT_FOUND, "parent folder does not exist.");
    return -1;
  }
  // The parent's rightv is read here and checked again inside append's transaction.
  return append(record, parentRight, outIID);
}

// ---- update ----

int tfoldertable::updateRecord(int64_t iid, int64_t sourceLeft, int64_t sourceRight,
                               int64_t targetLeft, int64_t targetRight,
                               const tfoldertable_record *record) {
  if (!record) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }
  const tfoldertable_record folder = *record;
  KEL_Log_Info("tfoldertable::updateRecord,new guid:%s", guidText(folder.guid).c_str());
  clearLastError();
  return inTransaction([&]() {
    // A move happens only when both target values are positive; moveFolderTo returns 1 at once
    // when the source and target leftv match.
    if (targetLeft > 0 && targetRight > 0 &&
        moveFolderTo(sourceLeft, sourceRight, targetLeft, targetRight, 1) < 1)
      return -1;
    const _TParamContentType params[] = {{&folder.guid, sizeof(GUID), KEL_PARAM_BLOB},
                                         folder_sql::textParam(folder.fname),
                                         folder_sql::textParam(folder.fcaption)};
    const std::string update = kel_db::formatSql(
        "UPDATE %s SET appid=%lld,data=%lld,GUID=?,fname=?,fcaption=? WHERE iid=%lld",
        tableName_.c_str(), ll(folder.appid), ll(folder.data), ll(iid));
    // A failure here also undoes the move made above.
    if (db()->execUpdate(update.c_str(), params, 3) != 1) return -1;
    // If the tree lacks the IID, this is only reported and the database change stands.
    if (cacheModeOn() && tree_->loaded() && !tree_->updateRecord(iid, folder))
      KEL_Error(0, __FILE__, __LINE__);
    return 1;
  });
}

// Ranges are read only for a positive targetIID; otherwise all four stay 0 and updateRecord skips
// the move.
int tfoldertable::updateRecord2(int64_t iid, int64_t targetIID, const tfoldertable_record *record) {
  if (!record) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }
  const tfoldertable_record folder = *record;
  return inTransaction([&]() {
    int64_t sourceLeft = 0, sourceRight = 0, targetLeft = 0, targetRight = 0;
    if (targetIID > 0 && (!readFolderRange(iid, &sourceLeft, &sourceRight) ||
                          !readFolderRange(targetIID, &targetLeft, &targetRight)))
      return -1;
    return updateRecord(iid, sourceLeft, sourceRight, targetLeft, targetRight, &folder);
  });
}

// The change signals success with 1 or more; anything less marks the scope failed, and a commit
// that fails turns success into -1.
int tfoldertable::inTransaction(const std::function<int()> &change) {
  int result = -1;
  {
    ttransactionScope scope(db());
    result = change();
    if (result < 1) scope.setFailed();
    if (!scope.commit() && result >= 1) result = -1;
  }
  // The change may have updated the loaded tree before it failed; once the rollback has
  // reached the file, the tree is read again.
  if (result < 1 && cacheModeOn() && tree_->loaded() && db()->transactionDepth() == 0)
    refreshLoadedTree();
  return result;
}

// ---- move ----

int tfoldertable::moveFolderTo(int64_t sourceLeft, int64_t sourceRight, int64_t targetLeft,
                               int64_t targetRight, long mode) {
  // Equal leftv values mean the same folder, so there is nothing to move.
  if (sourceLeft == targetLeft) return 1;
  const int result = inTransaction(
      [&]() { return moveInScope(sourceLeft, sourceRight, targetLeft, targetRight, mode); });
  // A move does not patch the loaded tree, so a successful move reloads it.
  if (result == 1 && cacheModeOn() && tree_->loaded()) refreshLoadedTree();
  return result;
}

int tfoldertable::moveInScope(int64_t sL, int64_t sR, int64_t tL, int64_t tR, long mode) {
  if (!isFolder(sL, sR)) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    setLastError(KEL_ERROR_MOVE_FOLDER, "source folder is invalid.");
    return -1;
  }
  if (!isFolder(tL, tR)) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    setLastError(KEL_ERROR_MOVE_FOLDER, "target folder is invalid.");
    return -1;
  }
  // Nested ranges never partly overlap, so the target lies wholly left of the source, encloses it,
  // lies wholly right of it, or sits inside it; only the last case and the source itself fail all
  // three tests.
  const bool targetBefore = tR < sL;
  const bool targetAncestor = tL < sL && sR < tR;
  const bool targetAfter = sR < tL;
  // A target inside the source subtree would be moved with it; a sibling of the root
  // would make a second root.
  if ((!targetBefore && !targetAncestor && !targetAfter) || (mode != 1 && tL == 1)) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    setLastError(KEL_ERROR_MOVE_FOLDER, "target folder is invalid.");
    return -1;
  }

  // width is the count of values the subtree uses: a source of 5..6 gives 2.
  const int64_t width = sR - sL + 1;
  interval_shift leftShift{"leftv", false, 0, 0};
  interval_shift rightShift{"rightv", false, 0, 0};
  int64_t shift = 0;
  // Each mode picks two shifts that close the gap the source leaves and open one at its new place,
  // plus the distance shift by which the parked subtree then moves.
  switch (mode) {
  case 1: // last child of the target
    // When the target lies wholly left, values between the target's rightv and the source open up
    // by width. Moving B 4..7, which holds C 5..6, into A 2..3 raises A's rightv to 7, and shift
    // -1 puts B at 3..6 and C at 4..5.
    if (targetBefore) {
      leftShift = {"leftv", true, tR, sL};
      rightShift = {"rightv", true, tR - 1, sL};
      shift = tR - sL;
    } else {
      // Example with root 1..8, A 2..3, and B 4..7 holding C 5..6. Moving C under the root drops
      // B's rightv from 7 to 5, and a shift of 8-6-1=1 lands C at 6..7 after B 4..5.
      leftShift = {"leftv", false, sR, tR};
      rightShift = {"rightv", false, sR, tR};
      shift = tR - sR - 1;
    }
    break;
  case 2: // next sibling after the target
    // As the next sibling, the subtree starts at the target's rightv plus 1, hence a shift of
    // tR-sL+1.
    if (targetBefore) {
      leftShift = {"leftv", true, tR, sL};
      rightShift = {"rightv", true, tR, sL};
      shift = tR - sL + 1;
    } else {
      leftShift = {"leftv", false, sR, tR};
      rightShift = {"rightv", false, sR, tR + 1};
      shift = tR - sR;
    }
    break;
  case 3: // previous sibling before the target
    // As the previous sibling of a target to its right, the subtree ends at tL-1, since the leftv
    // shift stops short of tL.
    if (targetAfter) {
      leftShift = {"leftv", false, sR, tL};
      rightShift = {"rightv", false, sR, tL};
      shift = tL - sR - 1;
    } else {
      leftShift = {"leftv", true, tL - 1, sL};
      rightShift = {"rightv", true, tL, sL};
      shift = tL - sL;
    }
    break;
  default:
    // Reporting success for a move that did not happen would mislead the caller.
    KEL_Error(0, __FILE__, __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, "unknown move mode.");
    return -1;
  }

  const char *table = tableName_.c_str();
  // Parking lifts the subtree by kParkOffset, above every interval the two shifts touch; the last
  // statement selects only parked rows and lowers them by kParkOffset minus shift.
  const char *parkSql =
      "UPDATE %s SET leftv=leftv+(%lld),rightv=rightv+(%lld) WHERE (leftv>=%lld AND rightv<=%lld)";
  if (db()->execUpdate(
          kel_db::formatSql(parkSql, table, ll(kParkOffset), ll(kParkOffset), ll(sL), ll(sR))
              .c_str()) < 0)
    return -1;
  // The leftv shift runs before the rightv shift, and each statement changes one column only.
  for (const interval_shift &step : {leftShift, rightShift}) {
    const std::string sql = kel_db::formatSql(
        "UPDATE %s SET %s=%s%s(%lld) WHERE (%s>%lld AND %s<%lld)", table, step.column, step.column,
        step.up ? "+" : "-", ll(width), step.column, ll(step.above), step.column, ll(step.below));
    if (db()->execUpdate(sql.c_str()) < 0) return -1;
  }
  if (db()->execUpdate(kel_db::formatSql(parkSql, table, ll(shift - kParkOffset),
                                         ll(shift - kParkOffset), ll(sL + kParkOffset),
                                         ll(sR + kParkOffset))
                           .c_str()) < 0)
    return -1;
  return 1;
}

// Each source and the target are read again on every step, since each earlier move changes their
// values. Error codes are -2 for a bad source, -3 for a bad target and -4 for a failed move; any
// failure rolls back all earlier moves.
int tfoldertable::moveFoldersTo(const int64_t *iids, long count, int64_t targetIID) {
  TKELLogAutoTicks ticks("tfoldertable::moveFoldersTo");
  clearLastError();
  if (!iids || count < 1) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }
  return inTransaction([&]() {
    for (long i = 0; i < count; ++i) {
      int64_t sourceLeft = 0, sourceRight = 0, targetLeft = 0, targetRight = 0;
      if (!readFolderRange(iids[i], &sourceLeft, &sourceRight)) {
        setLastError(KEL_ERROR_MOVE_FOLDER, "source folder is invalid.");
        return -2;
      }
      if (!readFolderRange(targetIID, &targetLeft, &targetRight)) {
        setLastError(KEL_ERROR_MOVE_FOLDER, "target folder is invalid.");
        return -3;
      }
      if (moveFolderTo(sourceLeft, sourceRight, targetLeft, targetRight, 1) < 1) return -4;
    }
    return 1;
  });
}

// ---- delete ----

int tfoldertable::deleteFolder(int64_t left, int64_t right, std::vector<int64_t> *ids) {
  TKELLogAutoTicks ticks("tfoldertable::deleteFolder()");
  // active() returning true is only reported, and the deletion goes on.
  if (active()) KEL_Error(0, __FILE__, __LINE__);
  // left 1 deletes every folder under the root, and right must be the root's rightv or the int64
  // maximum. Root 1..8 becomes the range 2..7; an empty root 1..2 gives 2..1, which is reported,
  // then deletes nothing and returns 1.
  if (left == 1) {
    // The root stays; everything below it goes.
    const int64_t rootRightValue = rootRight();
    if (rootRightValue < 0 ||
        (right != rootRightValue && right != std::numeric_limits<int64_t>::max())) {
      KEL_Error(0, __FILE__, __LINE__);
      setLastError(KEL_ERROR_FOLDER_NOT_FOUND, "folder does not exist.");
      return -1;
    }
    left = 2;
    right = rootRightValue - 1;
    if (right < left) KEL_Error(0, __FILE__, __LINE__);
  } else if (left < 1 || !isFolder(left, right)) {
    KEL_Error(0, __FILE__, __LINE__);
    setLastError(KEL_ERROR_FOLDER_NOT_FOUND, "folder does not exist.");
    return -1;
  }
  const int result = inTransaction([&]() { return deleteInScope(left, right, ids); });
  // Deletion does not patch the loaded tree, so success reloads it.
  if (result == 1 && cacheModeOn() && tree_->loaded()) refreshLoadedTree();
  return result;
}

int tfoldertable::deleteInScope(int64_t left, int64_t right, std::vector<int64_t> *ids) {
  const char *table = tableName_.c_str();
  // IDs are collected inside the transaction before the rows go, so they are the ones deleted.
  if (ids) {
    const std::string condition =
        kel_db::formatSql("leftv>=%lld AND rightv<=%lld", ll(left), ll(right));
    if (openIIDsByFilter(condition.c_str(), nullptr, 0) < 0) return -1;
    *ids = getIIDs();
  }
  // Inclusive bounds remove the folder together with every descendant.
  if (db()->execUpdate(kel_db::formatSql("DELETE FROM %s WHERE leftv>=(%lld) AND (rightv<=%lld)",
                                         table, ll(left), ll(right))
                           .c_str()) < 0)
    return -1;
  // Every value past right drops by width: deleting 2..3 under root 1..8 gives a width of 2, and
  // the root ends at 1..6.
  const int64_t width = right - left + 1;
  // A width of 0 or less leaves no gap to close.
  if (width <= 0) return 1;
  if (db()->execUpdate(kel_db::formatSql("UPDATE %s SET leftv=leftv-(%lld) WHERE (leftv>%lld)",
                                         table, ll(width), ll(right))
                           .c_str()) < 0)
    return -1;
  if (db()->execUpdate(kel_db::formatSql("UPDATE %s SET rightv=rightv-(%lld) WHERE (rightv>%lld)",
                                         table, ll(width), ll(right))
                           .c_str()) < 0)
    return -1;
  return 1;
}

// Returns 1 on success, 0 for bad input or a failed deletion, and -2 cast to unsigned while
// active() is true.
unsigned int tfoldertable::deleteByAppIDs(const int64_t *appids, int count) {
  TKELLogAutoTicks ticks("tfoldertable::deleteByAppIDs");
  if (active()) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    return static_cast<unsigned int>(-2);
  }
  if (!appids || count <= 0) {
    KEL_Log_AssertA(false, __FILE__, __LINE__);
    return 0;
  }
  const int result = inTransaction([&]() {
    for (int i = 0; i < count; ++i) {
      // appid 0 means "no application object": it names no folder to delete.
      if (appids[i] == 0) continue;
      // Each appid is formatted as unsigned, and a folder that is not found is skipped.
      const std::string condition =
          kel_db::formatSql("appid=%llu", static_cast<unsigned long long>(appids[i]));
      const auto *folder =
          static_cast<tfoldertable_record *>(readRecordByFilter(condition.c_str(), nullptr, 0));
      // A failed deletion stops the loop with 0, which rolls back every earlier deletion in this
      // call.
      if (folder && deleteFolder(folder->leftv, folder->rightv, nullptr) < 1) return 0;
    }
    return 1;
  });
  return result == 1 ? 1u : 0u;
}
