// tcardtypesTable: card type rows, their hooks and the table's exports.
#include "kel_db/results.h"
#include "orlix_db/cardtypes.h"
#include "shared_table_factory.h"

#include "data_table_rows.h"
#include "kel_common/log.h"
#include "library_lifetime.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <memory>

namespace {
constexpr char kTableName[] = "cardtypes";
} // namespace

// A declaration with no body, so only its return type can be used: it pairs tcardtypesTable with
// the "cardtypes" name and the cardtypes_columns list.
orlix_tables::described<kTableName, cardtypes_columns> libraryTableTraits(tcardtypesTable *);
// This explicit instantiation places tlibrary_table's member definitions for this table in this
// file.
template class tlibrary_table<tcardtypestable_interface, tcardtypesTable>;

// ---- operations ----

int64_t tcardtypesTable::append(const tcardtype_record *record, int returnIID) {
  // A null record or one without a type name is refused before any SQL is built.
  if (record == nullptr || record->typeName.empty()) {
    KEL_Log_Error("tcardtypesTable::append(), typename is null.");
    return TABLE_WRITE_FAILED;
  }
  // VALUES fills columns by position, so the order must follow the table's column order. An IID
  // above zero is written as the key, so a card type can be stored under a chosen IID; otherwise
  // NULL lets the engine pick the key. The eight numbers are formatted into the text, and the two
  // strings are bound.
  const std::string sql =
      record->IID > 0
          ? kel_db::formatSql("INSERT INTO %s VALUES(%lld,%d,%d,%d,%d,%d,%d,%d,?,?)", kTableName,
                              static_cast<long long>(record->IID), record->consumeType,
                              record->cycleUnitType, record->defaultNumber, record->defaultDuration,
                              record->account, record->maxbookskeep, record->status)
          : kel_db::formatSql("INSERT INTO %s VALUES(NULL,%d,%d,%d,%d,%d,%d,%d,?,?)", kTableName,
                              record->consumeType, record->cycleUnitType, record->defaultNumber,
                              record->defaultDuration, record->account, record->maxbookskeep,
                              record->status);
  const _TParamContentType params[] = {kel_db::textParam(record->typeName),
                                       kel_db::textParam(record->description)};
  // Success means exactly one row was inserted; any other count gives TABLE_WRITE_FAILED.
  if (db()->execUpdate(sql.c_str(), params, 2) != 1) return TABLE_WRITE_FAILED;
  // lastIID() returns the new row's key whether it was chosen or picked by the engine.
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tcardtypesTable::updateRecord(int64_t iid, const tcardtype_record *record) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  // Every column but the key is overwritten. The row is chosen by the iid argument, and
  // record->IID is not used.
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET consumeType=%d,cycleUnitType=%d,defaultNumber=%d,defaultDuration=%d,"
      "account=%d,maxbookskeep=%d,status=%d,typename=?,description=? WHERE iid=%lld",
      kTableName, record->consumeType, record->cycleUnitType, record->defaultNumber,
      record->defaultDuration, record->account, record->maxbookskeep, record->status,
      static_cast<long long>(iid));
  const _TParamContentType params[] = {kel_db::textParam(record->typeName),
                                       kel_db::textParam(record->description)};
  // Zero changed rows, as for an iid that does not exist, also count as failure.
  return db()->execUpdate(sql.c_str(), params, 2) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

void tcardtypesTable::setOrderBy(int order) {
  KEL_Log_Info("tcardtypesTable::setOrderBy(%d)", order);
  order_ = order;
}

tcardtype_record *tcardtypesTable::readRecordByID(int64_t iid) {
  return static_cast<tcardtype_record *>(readRecord(iid));
}

int tcardtypesTable::recordExists(const tcardtype_record *record, int64_t *outIID,
                                  tcardtype_record *outRecord) {
  // The check needs the table closed. A null record or an open table returns erNotExist, the same
  // result as no match.
  if (record == nullptr || !tableIsClosed(*this, kTableName, __LINE__)) return erNotExist;
  // SQL narrows the candidates to rows with the same type name. The lambda then accepts a row only
  // if every other field, IID and description included, also equals the record's.
  return matchRowsWhere(
      *this, condition_, "typename=?", {kel_db::textParam(record->typeName)}, "tcardtypesTable",
      outIID, outRecord, [record](const tcardtype_record &row) {
        return row.IID == record->IID && row.consumeType == record->consumeType &&
               row.cycleUnitType == record->cycleUnitType &&
               row.defaultNumber == record->defaultNumber &&
               row.defaultDuration == record->defaultDuration && row.account == record->account &&
               row.maxbookskeep == record->maxbookskeep && row.status == record->status &&
               row.description == record->description;
      });
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(tcardtypesTable, tcardtypestable_interface,
                           create_com_cardtypestable_obj, destroy_com_cardtypestable_obj)

int checkCardTypeRecordValid(const tcardtype_record *record) {
  // Cleared first, so a caller that gets 1 does not read an error left by an earlier call.
  clearLastError();
  if (record == nullptr || record->typeName.empty()) {
    setLastError(KEL_ERROR_INVALID_RECORD, "cardtype:typename id is null");
    return -1;
  }
  // For consumeType 0, defaultNumber may not be below defaultDuration. Example: number 3 with
  // duration 5 is refused, while 5 with 5 passes.
  if (record->consumeType == 0 && record->defaultNumber < record->defaultDuration) {
    setLastError(KEL_ERROR_INVALID_RECORD, "expired time is too short");
    return -1;
  }
  return 1;
}
