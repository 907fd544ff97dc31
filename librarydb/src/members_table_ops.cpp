// tmembersTable: the writes (append, update with the card number carried
// over, bulk moves and deletes). Every write that fails leaves the table as
// it was.
#include "kel_db/results.h"
#include "orlix_db/members.h"

#include "card_caches_store.h"
#include "changed_columns.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"
#include "library_sql.h"
#include "table_descriptors.h"

#include <algorithm>

using orlix_sql::ll;
using orlix_sql::ull;

namespace {

// Goes into the KEL_Error reports and into the UPDATE and DELETE texts built here. append's INSERT
// spells the table name itself.
constexpr char kTableName[] = "members";
// Bulk moves and deletes put at most this many ids into one IN list. For example, 25000 ids run as
// three statements of 10000, 10000 and 5000, all in one transaction.
constexpr int kIDsPerStatement = 10000;

// The tables that keep a member's card number: consumptions, deposits and the
// borrow history. Their rows are found by card number, so a new number must
// reach them together with the member's own row.
struct tcardNumberTable {
  // The table in which carryOverCardID replaces the card number.
  const char *name;
  // The label under which that table's replacement is timed in the log.
  const char *timerName;
};
// carryOverCardID walks these in this order and stops at the first table that fails. The rollback
// in updateRecord then undoes the tables already changed.
constexpr tcardNumberTable kCardNumberTables[] = {
    {"consumes", "tconsumesTable::resetCardid"},
    {"deposit", "tdepositTable::resetCardid"},
    {"his", "thisTable::resetCardid"},
};

// The member's values and texts as the INSERT and UPDATE statements bind them.
struct tmemberParams {
  // The order matches the placeholders of both writes: personid as a GUID, then membername,
  // telnumber, cardid and description as texts.
  explicit tmemberParams(const tmember_record &record)
      : values{kel_db::guidParam(record.personid), kel_db::textParam(record.membername),
               kel_db::textParam(record.telnumber), kel_db::textParam(record.cardid),
               kel_db::textParam(record.description)} {}
  // append and updateRecord pick these by index 0 to 4, so reordering them changes which column
  // gets which value.
  _TParamContentType values[5];
};

// The declared widths of the text columns, in characters. A longer text is
// refused (error 28 naming the column) rather than stored beyond the width
// that every reader of the file expects.
struct ttextLimit {
  // A pointer to member lets one loop in textsFit check each limited field of a record.
  const std::string tmember_record::*field;
  const char *column;
  // Compared with orlix_sql::characterCount of the field. description has no entry and is not
  // limited here.
  std::size_t maxCharacters;
};
constexpr ttextLimit kTextLimits[] = {{&tmember_record::membername, "membername", 64},
                                      {&tmember_record::telnumber, "telnumber", 64},
                                      {&tmember_record::cardid, "cardid", 32}};

// Checks the fields in table order and reports only the first one that is too long. For example, a
// 40-character cardid with a short name sets the text "cardid is longer than 32 characters" and
// returns false.
bool textsFit(const tmember_record &record) {
  for (const ttextLimit &limit : kTextLimits) {
    if (orlix_sql::characterCount(record.*limit.field) <= limit.maxCharacters) continue;
    const std::string text = kel_db::formatSql("%s is longer than %d characters", limit.column,
                                               static_cast<int>(limit.maxCharacters));
    setLastError(KEL_ERROR_INVALID_RECORD, text.c_str());
    return false;
  }
  return true;
}

// Error 44 with its text when the record cannot be stored; true when it can.
bool memberRecordValid(const tmember_record *record) {
  if (record == nullptr || record->membername.empty()) {
    setLastError(KEL_ERROR_OTHER, "member name can not be empty!");
    return false;
  }
  // cardTypeIsValid alone decides which card types are accepted.
  if (!cardTypeIsValid(record->cardtype)) {
    setLastError(KEL_ERROR_OTHER, "invalid cardtype id!");
    return false;
  }
  return true;
}

} // namespace

// Only the null check and textsFit run before the INSERT; memberRecordValid is not called here.
// With returnIID nonzero it returns the new row's IID from lastIID, else TABLE_WRITE_DONE, and
// TABLE_WRITE_FAILED when any step fails.
int64_t tmembersTable::append(const tmember_record *record, int returnIID) {
  clearLastError();
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return TABLE_WRITE_FAILED;
  }
  if (!textsFit(*record)) return TABLE_WRITE_FAILED;
  TKELLogAutoTicks ticks("tmembersTable::append", "%s", record->membername.c_str());
  TAnsiString guidText;
  KEL_Log_Info("personid:%s,cardid:%s,cardtype:%lld,folderid:%lld",
               GUIDToNewText(record->personid, guidText), record->cardid.c_str(),
               ll(record->cardtype), ll(record->folderid));
  const tmemberParams params(*record);
  kel_db::BoundSql sql;
  // The leading NULL lets the database assign the IID. The values follow the column order of the
  // members schema: numbers are written into the text, and the GUID and texts are bound as params.
  sql.text("INSERT INTO members VALUES(NULL,")
      .unsignedValue(static_cast<uint64_t>(record->folderid))
      .text(",")
      .param(params.values[0])
      .text(",")
      .param(params.values[1])
      .text(",")
      .param(params.values[2])
      .text(",")
      .value(record->membertype)
      .text(",")
      .param(params.values[3])
      .text(",")
      .value(record->cardtype)
      .text(",")
      .value(record->memberstatus)
      .text(",")
      .value(record->borrowbooks)
      .text(",")
      .unsignedValue(record->regdatetime)
      .text(",")
      .unsignedValue(record->cardendtime)
      .text(",")
      .value(record->cardRemainTimes)
      .text(",")
      .value(record->deposit)
      .text(",")
      .param(params.values[4])
      .text(")");
  // Anything other than exactly one inserted row counts as a failure.
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

// Writes only the columns that differ between stored and changed, through
// orlix_columns::updateChangedColumns. Returns -3 for an invalid record and -1 when db() is null
// or the count of changed rows is not exactly 1. No card number is carried to the other tables
// here, and no transaction is opened.
int tmembersTable::updateChangedColumns(int64_t iid, const tmember_record &stored,
                                        const tmember_record &changed) {
  TKELLogAutoTicks ticks("tmembersTable::updateRecord");
  clearLastError();
  if (!memberRecordValid(&changed) || !textsFit(changed)) {
    KEL_Log_Error("tmembersTable::updateRecord(),record is invalid.");
    return -3;
  }
  if (db() == nullptr || orlix_columns::updateChangedColumns(*db(), kTableName, members_columns(),
                                                             iid, stored, changed) != 1) {
    KEL_Log_Error("tmembersTable::updateRecord(),member %lld was not changed", ll(iid));
    return -1;
  }
  forgetMember(iid, changed.personid);
  return 1;
}

// Rewrites every column of row iid. When the card number changes, it also replaces the number in
// the consumes, deposit and his tables. Returns -3 for an invalid record, and TABLE_WRITE_FAILED
// when the row update, the carry-over or the commit fails.
int tmembersTable::updateRecord(int64_t iid, const tmember_record *record, const char *oldCardID) {
  TKELLogAutoTicks ticks("tmembersTable::updateRecord");
  clearLastError();
  if (!memberRecordValid(record) || !textsFit(*record)) {
    KEL_Log_Error("tmembersTable::updateRecord(),record is invalid.");
    return -3;
  }
  // The numbers are formatted into the text. The five ? take the params in order: personid,
  // membername, telnumber, cardid, description.
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET folderid=%llu,personid=?,membername=?,telnumber=?,membertype=%d,cardid=?,"
      "cardtype=%lld,memberstatus=%d,borrowbooks=%d,regdatetime=%llu,cardendtime=%llu,"
      "cardRemainTimes=%d,deposit=%d,description=? WHERE iid=%lld",
      kTableName, ull(static_cast<uint64_t>(record->folderid)), record->membertype,
      ll(record->cardtype), record->memberstatus, record->borrowbooks, ull(record->regdatetime),
      ull(record->cardendtime), record->cardRemainTimes, record->deposit, ll(iid));
  const tmemberParams params(*record);

  // The member's row and its card number in the other tables change
  // together or not at all.
  ttransactionScope scope(db());
  // An iid with no row gives 0 changed rows and fails like an error does.
  if (db()->execUpdate(sql.c_str(), params.values, 5) != 1) {
    KEL_Log_Error("tmembersTable::updateRecord(),member %lld was not changed", ll(iid));
    scope.setFailed();
    return TABLE_WRITE_FAILED;
  }
  // A null oldCardID becomes empty, which skips the carry-over, and so does an unchanged number.
  // For example, "A100" to "A200" runs it, while "A100" to "A100" does not.
  const std::string oldNumber = oldCardID != nullptr ? oldCardID : "";
  if (!oldNumber.empty() && oldNumber != record->cardid &&
      !carryOverCardID(oldNumber, record->cardid)) {
    setLastError(KEL_ERROR_DB_OPERATION,
                 "the card number could not be changed in the consumptions, deposits and "
                 "borrow history");
    scope.setFailed();
    return TABLE_WRITE_FAILED;
  }
  // Forgotten whatever the commit says: the next look-up reads the file.
  forgetMember(iid, record->personid);
  return scope.commit() ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

// A table in which no row matches still succeeds, because only a negative result from
// replaceCardNumber stops the loop.
bool tmembersTable::carryOverCardID(const std::string &oldCardID, const std::string &newCardID) {
  for (const tcardNumberTable &table : kCardNumberTables) {
    TKELLogAutoTicks ticks(table.timerName);
    if (orlix_sql::replaceCardNumber(db(), table.name, oldCardID.c_str(), newCardID.c_str()) < 0)
      return false;
  }
  return true;
}

// Each chunk of ids completes the IN list that head opens. The total of changed rows is returned,
// or -1 after the scope is marked failed. With allowNoChange false, a single chunk that matches no
// row fails the whole call.
int64_t tmembersTable::runInBatches(const std::string &head, const int64_t *ids, int count,
                                    bool allowNoChange) {
  ttransactionScope scope(db());
  int64_t changed = 0;
  for (int start = 0; start < count; start += kIDsPerStatement) {
    std::string sql = head;
    kel_db::appendIIDList(sql, ids + start,
                          static_cast<size_t>(std::min(kIDsPerStatement, count - start)));
    sql += ")";
    const int rows = db()->execUpdate(sql.c_str());
    if (rows < 0 || (rows == 0 && !allowNoChange)) {
      // A negative row count sets no error text here; the caller decides what to report.
      if (rows == 0) setLastError(KEL_ERROR_MOVE_FOLDER, "no member of the given ids or folders");
      scope.setFailed();
      return -1;
    }
    changed += rows;
  }
  // A failing commit also gives -1, even when every statement succeeded.
  return scope.commit() ? changed : -1;
}

// Returns -1 for null or empty input or a failed batch, else 1. A chunk in which only some ids
// exist still succeeds, because its row count is above zero.
int tmembersTable::moveTo(const int64_t *iids, int count, int64_t folderIID) {
  TKELLogAutoTicks ticks("tmembersTable::moveTo");
  if (iids == nullptr || count <= 0) {
    KEL_Error(0, kTableName, __LINE__);
    return -1;
  }
  const std::string head =
      kel_db::formatSql("UPDATE %s SET folderid=%lld WHERE iid IN (", kTableName, ll(folderIID));
  if (runInBatches(head, iids, count, false) < 0) return -1;
  personCache_.clear(); // the cached records' folders are out of date
  return 1;
}

// Selects rows by their current folderid instead of their iid. A chunk of folders that holds no
// members fails the whole move with the move-folder error.
int tmembersTable::moveRecsInFoldersTo(const int64_t *folderIIDs, int count, int64_t targetIID) {
  TKELLogAutoTicks ticks("tmembersTable::moveRecsInFoldersTo");
  if (folderIIDs == nullptr || count <= 0) {
    KEL_Error(0, kTableName, __LINE__);
    return -1;
  }
  const std::string head = kel_db::formatSql("UPDATE %s SET folderid=%lld WHERE folderid IN (",
                                             kTableName, ll(targetIID));
  if (runInBatches(head, folderIIDs, count, false) < 0) return -1;
  personCache_.clear();
  return 1;
}

// Returns the number of deleted members, or -1 after setting an error. Folders with no members
// still count as success.
int tmembersTable::deleteByFolderIIDs(const int64_t *folderIIDs, int count) {
  TKELLogAutoTicks ticks("ttable::deleteByFolderIIDs");
  clearLastError();
  if (active()) KEL_Error(0, kTableName, __LINE__);
  if (folderIIDs == nullptr || count <= 0) {
    KEL_Error(0, kTableName, __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }
  const std::string head = kel_db::formatSql("DELETE from %s WHERE folderid IN (", kTableName);
  // Folders without members (an empty folder deleted with its records) are
  // no failure: only a failing statement is.
  const int64_t deleted = runInBatches(head, folderIIDs, count, true);
  if (deleted < 0) {
    setLastError(KEL_ERROR_DB_OPERATION, nullptr);
    return -1;
  }
  personCache_.clear();
  return static_cast<int>(deleted);
}
