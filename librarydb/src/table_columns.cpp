/*
 * Reads the value at a position of the current row into one field, with one overload per field
 * type that RowReader::fill can hold. Each uses the engine's column accessors and the conversion
 * those give for NULL.
 */
#include "table_columns.h"

#include "kel_db/sql_text.h"

#include <sqlcipher/sqlite3.h>

namespace orlix_columns {

void readValue(sqlite3_stmt *row, int position, int64_t &value) {
  value = sqlite3_column_int64(row, position);
}

void readValue(sqlite3_stmt *row, int position, int &value) {
  value = sqlite3_column_int(row, position);
}

void readValue(sqlite3_stmt *row, int position, uint64_t &value) {
  // The signed value is reinterpreted, so a stored -1 reads as 18446744073709551615.
  value = static_cast<uint64_t>(sqlite3_column_int64(row, position));
}

void readValue(sqlite3_stmt *row, int position, std::string &value) {
  value = kel_db::columnText(row, position);
}

bool readValue(sqlite3_stmt *row, int position, GUID &value) {
  // Zeroed first, so a NULL or wrong-sized blob leaves the zero GUID.
  value = GUID{};
  const void *bytes = sqlite3_column_blob(row, position);
  if (bytes == nullptr || sqlite3_column_bytes(row, position) != static_cast<int>(sizeof(GUID)))
    return false;
  std::memcpy(&value, bytes, sizeof(GUID));
  return true;
}

void readValue(sqlite3_stmt *row, int position, Bytes &value) {
  const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(row, position));
  // The size is taken after the blob pointer, the order the engine's accessors are meant to be
  // called in.
  const int size = sqlite3_column_bytes(row, position);
  // A NULL or empty blob leaves an empty vector.
  if (bytes != nullptr && size > 0)
    value.assign(bytes, bytes + size);
  else
    value.clear();
}

} // namespace orlix_columns
