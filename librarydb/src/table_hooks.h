// The create and upgrade hooks the library's table descriptors share: the
// default row a new table starts with, and the upgrade of a table from the
// layouts older files hold, given as a list.
#pragma once

#include "kel_db/table.h"
#include "kel_db/table_res.h"
#include "kel_db/transaction.h"
#include "table_columns.h"

namespace orlix_columns {

// The record type a fill function (void fill(Record &)) takes.
template <class Fill> struct FilledRecord;
template <class Record> struct FilledRecord<void (*)(Record &)> { using type = Record; };

// The create hook of a table that starts with one row: Fill sets the row's
// fields on a default record, which Table appends under the IID it holds.
// The row is appended in a transaction of its own, rolled back when the
// append fails.
template <class Table, auto Fill> bool appendsDefaultRow(CppSQLite3DB *db, TTableRes *) {
  ttransactionScope scope(db);
  Table table(db);
  typename FilledRecord<decltype(Fill)>::type record;
  Fill(record);
  if (table.append(&record, 0) == 1) return scope.commit();
  scope.setFailed();
  return false;
}

// What files of version upTo or less hold in place of today's table.
struct OlderLayout {
  enum Kind {
    absent,  // no such table: it is created
    rebuilt, // another layout: the table is rebuilt keeping keptColumns
  };
  int upTo;
  Kind kind;
  const char *keptColumns = nullptr; // null keeps no row
};

// The upgrade hook of a table whose older layouts are Layouts, oldest first:
// the first layout the file's version falls under decides the step.
template <const auto &Layouts>
bool upgradesFrom(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  for (const OlderLayout &layout : Layouts) {
    if (versionInFile > layout.upTo) continue;
    if (layout.kind == OlderLayout::absent) return ttable::CreateTable(db, res) > 0;
    return ttable::updateTableImpl(db, res, layout.keptColumns);
  }
  return true;
}

// The schema descriptor of a table made from its description and its older
// layouts (upgradesFrom), with an optional create hook.
template <const auto &Columns, const auto &Layouts>
TTableRes *describedTable(const char *name, TTableCreateHook onCreate = nullptr) {
  return describedTable<Columns>(name, onCreate, upgradesFrom<Layouts>);
}

} // namespace orlix_columns
