// Names of the maker's applications by application id.
#include "kel_common/files_resources.h"
#include "kel_common/log.h"

namespace {

struct ApplicationName {
  uint32_t applicationId;
  uint32_t subId;
  const char16_t *name;
};

constexpr ApplicationName kApplicationNames[] = {
    {1, 0, u"quorbel"}, {2, 0, u"memora"},  {3, 0, u"orlix"}, {4, 0, u"tavlo"},
    {5, 0, u"savrix"},  {6, 0, u"kelnote"}, {7, 0, u"ravix"},
};

} // namespace

// Searches for the exact (appId, subId) pair. Every entry in the table has subId 0, so any
// non-zero subId finds nothing. A pair that is not found is reported through the assertion log and
// gives null, so callers must handle a null name.
const char16_t *appid2appname(uint32_t appId, uint32_t subId) {
  for (const ApplicationName &entry : kApplicationNames)
    if (entry.applicationId == appId && entry.subId == subId) return entry.name;
  KEL_Log_AssertA(false, "appid", 27);
  return nullptr;
}
