/*
 * Looks up card types, setting an error when one is missing, and builds ledger rows that the
 * charge and consumption code complete with amounts and periods.
 */
#include "account_support.h"

#include "kel_common/log.h"
#include "orlix_db/card_caches.h"

namespace orlix_internal {

const tcardtype_record *knownCardType(int64_t cardtype) {
  const tcardtype_record *type = cardtypes_record(cardtype);
  if (type == nullptr) setLastError(KEL_ERROR_INVALID_CARD_TYPE, "invalid cardtype");
  return type;
}

tconsume_record ledgerRow(int64_t memberIID, const char *cardid, unsigned kind,
                          const char *description) {
  tconsume_record row;
  row.memberid = memberIID;
  row.cardid = cardid;
  row.consumetype = static_cast<int>(kind);
  // A null description leaves the row's default description in place.
  if (description != nullptr) row.description = description;
  return row;
}

} // namespace orlix_internal
