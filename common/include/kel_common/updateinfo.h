// Parser of update descriptions: from an XML text naming the current versions
// of a family of components and the list of installed components, it builds the
// tree of components that need an update. The result and everything in it is
// owned by the caller and released with ParseAppUpdateInfo_free.
#pragma once

#include <cstdint>

#include "kel_common/export.h"

// One installed component, as the caller lists it. Only read.
struct tinstalledItem {
  const char16_t *name;
  const char16_t *note; // copied into the result unchanged
  const char16_t *version;
  int32_t compareAsText; // versions compared as texts instead of numbers
};

struct tinstalledList {
  int32_t count;
  const tinstalledItem *entries;
};

// A component that needs an update (or keeps children that do). Texts are
// UTF-16 and null when absent.
struct tnoticeItem {
  char16_t *name;
  char16_t *version;
  char16_t *installedVersion;
  char16_t *filename;
  char16_t *rlpath;
  char16_t *link;
  int32_t upmethod; // 1 "silentdown", 2 "silentexe", 0 none
  char16_t *caption;
  char16_t *installedNote;
  int32_t compareAsText;
  int32_t childCount;
  tnoticeItem *children; // null when childCount is 0
};

struct tnoticeResult {
  int32_t count;
  tnoticeItem *items;
};

KEL_EXTERN_C_BEGIN

// Null when the text is null or empty, cannot be parsed, or names no component
// that needs an update. length 0 reads up to the terminator. installed may be null.
KEL_COMMON_API tnoticeResult *ParseAppUpdateInfo(const char *text, int length,
                                                 const tinstalledList *installed);
KEL_COMMON_API void ParseAppUpdateInfo_free(tnoticeResult *result);

KEL_EXTERN_C_END
