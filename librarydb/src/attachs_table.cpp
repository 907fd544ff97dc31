// tattachs_table: hooks, filters and changes of the attachments table.
#include "orlix_db/attachs_table.h"
#include "kel_db/results.h"

#include "kel_common/log.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <memory>

using namespace kel_db;
using namespace orlix_sql;

namespace {
// Passed to the tlibrary_table base by the constructor below.
constexpr int kWindowSize = 10;
constexpr char kTableName[] = "attachs";
// Matches the VARCHAR(256) width of attachname in the table's schema, and is counted in UTF-8 code
// points by characterCount, not in bytes: a name of 256 two-byte characters (512 bytes) still
// fits.
constexpr std::size_t kNameCharacters = 256;

// A name wider than its column is refused (error 28) rather than stored.
bool nameFits(const tattachs_record &record) {
  if (characterCount(record.attachname) <= kNameCharacters) return true;
  // The caller only sees TABLE_WRITE_FAILED, so this last error is how it learns why the write was
  // refused.
  setLastError(KEL_ERROR_INVALID_RECORD, "attachname is longer than 256 characters");
  return false;
}

// An empty blob is described by a null pointer and size 0, not by data() of an empty vector. The
// byte count is cast to int, the size type of _TParamContentType.
_TParamContentType dataParam(const tattachs_record &record) {
  return _TParamContentType{record.data.empty() ? nullptr : record.data.data(),
                            static_cast<int>(record.data.size()), KEL_PARAM_BLOB};
}
} // namespace

tattachs_table::tattachs_table(CppSQLite3DB *db) : tlibrary_table(db, kWindowSize) {}

// ---- hooks ----

struct tattachs_table_traits : orlix_tables::described<kTableName, attachs_columns> {
  // The key in lower case: the framework adds ",attachs.IID" after it, which
  // it does not after "IID".
  static std::string orderText(int order) {
    if (order == ATTACHS_ORDER_IID) return "iid";
    if (order == ATTACHS_ORDER_ASSIGNIID) return "assigniid";
    return std::string();
  }
};
tattachs_table_traits libraryTableTraits(tattachs_table *);
// An explicit instantiation: the members of tlibrary_table for the attachments table are compiled
// here, where tattachs_table_traits above is visible.
template class tlibrary_table<tattachs_table_interface, tattachs_table, tattachs_filter>;

// Each nonzero filter value adds one part. For example ownerIID 42 and ownerKind 3 give
// "(assigniid=42) AND (fdatatype=3)". With both zero the text is empty and nothing is filtered.
std::string tattachs_table::composeCondition() {
  std::string condition;
  if (filter_.ownerIID != 0) condition = formatSql("(assigniid=%lld)", ll(filter_.ownerIID));
  if (filter_.ownerKind != 0) {
    if (!condition.empty()) condition += " AND ";
    condition += formatSql("(fdataType=%d)", filter_.ownerKind);
  }
  return condition;
}

// ---- filters ----

void tattachs_table::setContactsGUID(int64_t ownerIID, int ownerKind) {
  // The owner is stored before the || is evaluated. Inside one || expression a changed kind would
  // short-circuit past the owner, and the new owner would never be stored.
  const bool ownerChanged = storeChanged(filter_.ownerIID, ownerIID);
  if (storeChanged(filter_.ownerKind, ownerKind) || ownerChanged) condition_.clear();
}

// An unknown order is logged but still stored. orderText then yields an empty text for it, as it
// does for 0.
void tattachs_table::setOrderBy(int order) {
  if (order != 0 && order != ATTACHS_ORDER_IID && order != ATTACHS_ORDER_ASSIGNIID)
    KEL_Log_Warning("tattachs_table::setOrderBy(),unknown order %d, IID order", order);
  order_ = order;
}

// ---- changes ----

int64_t tattachs_table::append(const tattachs_record *record, int returnIID) {
  // Cleared first, so a caller never reads an error left over from an earlier call after a
  // successful append.
  clearLastError();
  if (record == nullptr || record->attachname.empty()) {
    KEL_Log_Error("tattachs_table::append(),the attachment has no name.");
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return TABLE_WRITE_FAILED;
  }
  if (!nameFits(*record)) return TABLE_WRITE_FAILED;
  BoundSql sql;
  // The NULL in the first place lets SQLite assign the INTEGER PRIMARY KEY IID. The other four
  // values follow the schema's order: assigniid, fdatatype, attachname, data. Only the two
  // integers are written as values; the name and the blob are bound.
  sql.text("INSERT INTO attachs VALUES(NULL,")
      .value(record->assigniid)
      .text(",")
      .value(record->fdatatype)
      .text(",")
      .param(textParam(record->attachname))
      .text(",")
      .param(dataParam(*record))
      .text(")");
  // Anything but exactly one inserted row counts as a failure, including an error result.
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  // With returnIID nonzero the caller gets the new row's IID; otherwise it gets only the
  // TABLE_WRITE_DONE status.
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tattachs_table::updateRecord(int64_t iid, const tattachs_record *record) {
  clearLastError();
  // Here the refusal is for a record without data, with KEL_ERROR_ATTACH_NO_DATA. append refuses a
  // record without a name instead.
  if (record == nullptr || record->data.empty()) {
    KEL_Log_Error("tattachs_table::updateRecord(),record is invalid.");
    setLastError(KEL_ERROR_ATTACH_NO_DATA, nullptr);
    return TABLE_WRITE_INVALID_RECORD;
  }
  if (!nameFits(*record)) return TABLE_WRITE_FAILED;
  // The integers and the IID are formatted into the text. The name and the data go to the two "?"
  // in that order, matching params below.
  const std::string sql =
      formatSql("UPDATE %s SET assigniid=%lld,fdatatype=%d,attachname=?,data=? WHERE iid=%lld",
                kTableName, ll(record->assigniid), record->fdatatype, ll(iid));
  const _TParamContentType params[] = {textParam(record->attachname), dataParam(*record)};
  // An iid that names no row changes 0 rows and so returns TABLE_WRITE_FAILED.
  return db()->execUpdate(sql.c_str(), params, 2) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

int tattachs_table::deleteByassigniid(int64_t ownerIID, int ownerKind) {
  // An open table is only logged; the delete runs anyway.
  if (active() != 0) KEL_Error(0, "attachstable", __LINE__);
  const std::string sql = formatSql("DELETE from %s WHERE assigniid=%lld AND fdatatype=%d",
                                    kTableName, ll(ownerIID), ownerKind);
  // Any non-negative result becomes 1, so deleting from an owner with no attachments also reports
  // 1.
  return db()->execUpdate(sql.c_str()) < 0 ? -1 : 1;
}

// Looks up rows with the record's owner, kind and name. The result is erSame when one of them has
// byte-equal data, erPartialSame when rows exist but none does, and erNotExist otherwise or for a
// null record. outIID receives the IID of the last row visited, which is the identical one when
// there is a match. outRecord receives the last row that differed.
int tattachs_table::recordExists(const tattachs_record *record, int64_t *outIID,
                                 tattachs_record *outRecord) {
  if (record == nullptr) return erNotExist;
  // The lookup replaces condition_ and the parameters, so an open table is closed first, after
  // logging.
  if (active() != 0) {
    KEL_Error(0, "attachstable", __LINE__);
    close();
  }
  reset();
  clearParams();
  // The name is bound as the single "?", so quotes in it cannot alter the condition. The integers
  // are formatted in.
  condition_ = formatSql("assigniid=%lld AND fdatatype=%d AND attachname=?", ll(record->assigniid),
                         record->fdatatype);
  addParam(textParam(record->attachname));

  int result = erNotExist;
  // Rows are walked only when open() returns a positive value; otherwise the result stays
  // erNotExist.
  if (open() > 0) {
    do {
      const auto *row = static_cast<const tattachs_record *>(getCurrentRecord());
      // In a do-while, continue jumps to the next() test, so a row that cannot be read is skipped,
      // not ended on.
      if (row == nullptr) continue;
      if (outIID != nullptr) *outIID = row->IID;
      if (row->data == record->data) {
        result = erSame;
        break;
      }
      if (outRecord != nullptr) *outRecord = *row;
      result = erPartialSame;
    } while (next() == 1);
  }
  // Closed and reset on every path, whether or not rows were found, so the lookup's condition does
  // not stay on the table.
  close();
  reset();
  return result;
}
