// Look-up of numbered UTF-16 texts in the libraries' built-in string tables.
#include "kel_common/files_resources.h"

namespace {

// A linear scan in which the first entry with the key wins; a null table, or a count of zero or
// less, finds nothing.
const char16_t *findText(int key, const KEL_StringResEntry *table, int count) {
  if (!table) return nullptr;
  for (int i = 0; i < count; ++i)
    if (table[i].key == key) return table[i].text;
  return nullptr;
}

// Records the table and count through whichever of the two pointers is non-null, and returns the
// table.
const KEL_StringResEntry *storeTable(const KEL_StringResEntry *table, int count,
                                     const KEL_StringResEntry **tableVariable, int *countVariable) {
  if (tableVariable) *tableVariable = table;
  if (countVariable) *countVariable = count;
  return table;
}

} // namespace

const KEL_StringResEntry *setStringResEntry_impl(const KEL_StringResEntry *table, int count,
                                                 const KEL_StringResEntry **tableVariable,
                                                 int *countVariable) {
  return storeTable(table, count, tableVariable, countVariable);
}

const KEL_StringResEntry *setStringResDefaultEntry_impl(const KEL_StringResEntry *table, int count,
                                                        const KEL_StringResEntry **tableVariable,
                                                        int *countVariable) {
  return storeTable(table, count, tableVariable, countVariable);
}

const char16_t *loadstringfromres_impl(int key, const KEL_StringResEntry *current, int currentCount,
                                       const KEL_StringResEntry *defaults, int defaultCount) {
  if (const char16_t *text = findText(key, current, currentCount)) return text;
  // When both tables are the same one, it was just searched, so it is not scanned again.
  if (defaults == current) return nullptr;
  return findText(key, defaults, defaultCount);
}

// Nothing to release, since the tables are only pointed to and never copied.
void kel_cleanup_string_resource(void) {}
