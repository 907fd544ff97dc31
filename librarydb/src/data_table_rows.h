// Walks every row an open of a table object selects.
#pragma once

#include "kel_common/log.h"
#include "kel_db/param.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

// Results of the tables' recordExists (guarded: the tables' public headers
// name the same three).
#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// recordExists looks rows up on a closed table only: false, with an error
// line naming errorLocation at the caller's line, when the table is open.
template <class Table> bool tableIsClosed(Table &table, const char *errorLocation, int line) {
  if (!table.active()) return true;
  KEL_Error(0, errorLocation, line);
  return false;
}

// recordExists of the tables that close an open table for their look-up:
// false for no record; an open table is closed and the look-up goes on.
// Either writes an error line naming errorLocation at the caller's line.
template <class Table, class Record>
bool readyForLookUp(Table &table, const Record *record, const char *errorLocation, int line) {
  if (record == nullptr) {
    KEL_Error(0, errorLocation, line);
    return false;
  }
  if (table.active()) {
    KEL_Error(0, errorLocation, line);
    table.close();
  }
  return true;
}

// Calls visit(const Record &) for each row in the table's order, stopping
// when it returns false. False when the table could not be opened or the
// walk was stopped. The table is closed again.
template <class Record, class Table, class Visit> bool forEachRow(Table &table, Visit &&visit) {
  const auto count = table.open();
  if (count < 0) return false;
  bool completed = true;
  if (count > 0) {
    do {
      if (const auto *row = static_cast<const Record *>(table.getCurrentRecord())) {
        if (!visit(*row)) {
          completed = false;
          break;
        }
      }
    } while (table.next() == 1);
  }
  table.close();
  return completed;
}

// recordExists of a table over the rows its open selects: erNotExist when
// there is none; erSame at the first row same(row) accepts; else
// erPartialSame with the last row copied into outRecord (when given).
// outIID (when given) receives the IID of the last row visited. The table is
// closed again.
template <class Record, class Table, class Same>
int matchOpenRows(Table &table, const char *className, int64_t *outIID, Record *outRecord,
                  Same &&same) {
  int result = erNotExist;
  if (table.open() > 0) {
    do {
      const auto *row = static_cast<const Record *>(table.getCurrentRecord());
      if (row == nullptr) continue;
      if (outIID != nullptr) *outIID = row->IID;
      if (same(*row)) {
        result = erSame;
        break;
      }
      if (outRecord != nullptr) *outRecord = *row;
      KEL_Log_Info("%s::recordExists():table, erPartialSame", className);
      result = erPartialSame;
    } while (table.next() == 1);
  }
  table.close();
  return result;
}

// matchOpenRows over the rows of a look-up condition and its parameters. The
// table's own condition holds the look-up only for the time of the walk: it
// and the parameters are cleared again, so later opens select as before.
template <class Record, class Table, class Same>
int matchRowsWhere(Table &table, std::string &condition, std::string lookup,
                   std::initializer_list<_TParamContentType> params, const char *className,
                   int64_t *outIID, Record *outRecord, Same &&same) {
  table.reset();
  table.clearParams();
  condition = std::move(lookup);
  for (const _TParamContentType &param : params)
    table.addParam(param);
  const int result = matchOpenRows(table, className, outIID, outRecord, std::forward<Same>(same));
  condition.clear();
  table.clearParams();
  return result;
}
