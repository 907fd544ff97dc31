// resetCardid of the tables whose rows carry a member's card number
// (consumes, deposit, his): when a member's card number changes, their rows
// follow it.
#pragma once

#include "kel_common/log.h"
#include "library_sql.h"

#include <string>

// Moves every row of the table from the old card number to the new one,
// timed under "<className>::resetCardid". Rows changed, or -1 for a missing
// or empty old number or a missing new one (with an error line naming
// errorLocation) or a failed statement.
inline int moveRowsToCardNumber(CppSQLite3DB *db, const char *table, const char *className,
                                const char *errorLocation, const char *oldCardID,
                                const char *newCardID) {
  const std::string timedName = std::string(className) + "::resetCardid";
  TKELLogAutoTicks ticks(timedName.c_str());
  if (oldCardID == nullptr || newCardID == nullptr || *oldCardID == '\0') {
    KEL_Error(0, errorLocation, __LINE__);
    return -1;
  }
  return orlix_sql::replaceCardNumber(db, table, oldCardID, newCardID);
}
