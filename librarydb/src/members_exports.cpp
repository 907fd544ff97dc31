// The members table's factories and record check.
#include "orlix_db/members.h"
#include "shared_table_factory.h"

#include "card_caches_store.h"
#include "kel_common/log.h"
#include "library_lifetime.h"
#include "library_sql.h"

ORLIX_SHARED_TABLE_EXPORTS(tmembersTable, tmemberstable_interface, create_com_memberstable_obj,
                           destroy_com_memberstable_obj)

int checkMemberRecordValid(const tmember_record *record) {
  ensureLibraryLoaded();
  clearLastError();
  // Returns 1 only for a record that has a member name and a card type that cardTypeIsValid
  // accepts. Otherwise it returns 0 and leaves the reason as the last error, which is cleared
  // first so a passing check leaves none.
  if (record == nullptr || record->membername.empty()) {
    setLastError(KEL_ERROR_OTHER, "member name can not be empty!");
    return 0;
  }
  if (!cardTypeIsValid(record->cardtype)) {
    setLastError(KEL_ERROR_OTHER, "invalid cardtype id!");
    return 0;
  }
  return 1;
}
