// Walks every row an open of a table object selects.
#pragma once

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
