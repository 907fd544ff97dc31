// Numbered UTF-16 string tables, the names of the maker's applications and a
// 64-bit sort.
#pragma once

#include "kel_common/export.h"

#include <stdint.h>

// One entry of a library's built-in string table.
struct KEL_StringResEntry {
  int32_t key;
  const char16_t *text;
};

KEL_EXTERN_C_BEGIN

// Stores table and count into *tableVariable and *countVariable (the
// library's own current / default pair) and returns table.
KEL_COMMON_API const KEL_StringResEntry *
setStringResEntry_impl(const KEL_StringResEntry *table, int count,
                       const KEL_StringResEntry **tableVariable, int *countVariable);
KEL_COMMON_API const KEL_StringResEntry *
setStringResDefaultEntry_impl(const KEL_StringResEntry *table, int count,
                              const KEL_StringResEntry **tableVariable, int *countVariable);
// Text of the first entry with key in the current table; else, when the
// default table is a different table, of the first such entry there; else null.
KEL_COMMON_API const char16_t *loadstringfromres_impl(int key, const KEL_StringResEntry *current,
                                                      int currentCount,
                                                      const KEL_StringResEntry *defaults,
                                                      int defaultCount);
// The tables are constant: nothing to release.
KEL_COMMON_API void kel_cleanup_string_resource(void);

// UTF-16 name of an application of the maker ((3, 0) "orlix", (5, 0)
// "savrix"); null (and an assertion line in the log) for an unknown pair.
KEL_COMMON_API const char16_t *appid2appname(uint32_t appId, uint32_t subId);

// Sorts values ascending in place and returns count; -1 for a count of 0
// (or below, or a null array with a count).
KEL_COMMON_API int64_t QuickSort_Create64(int64_t *values, int64_t count);

KEL_EXTERN_C_END
