/*
 * Fills a table descriptor from a standard descriptor function. It prefers the second descriptor
 * under tableName over target under defaultName. A null target yields null, and a target already
 * carrying a version action is only logged.
 */
#include "table_factory.h"

namespace kel_db {

TTableRes *fillTableRes(TTableRes *target, TTableVersionAction versionAction, TTableRes *second,
                        const char *tableName, const char *defaultName,
                        TStandardDescriptor describe, const char *location) {
  if (second) {
    *second = describe(tableName, versionAction);
    return second;
  }
  if (!target) {
    KEL_Error(0, location, __LINE__);
    return nullptr;
  }
  if (target->versionAction) KEL_Error(0, location, __LINE__);
  *target = describe(defaultName, versionAction);
  return target;
}

} // namespace kel_db
