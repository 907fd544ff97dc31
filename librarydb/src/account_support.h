// What the charge, the consumption and the card summary share: the card type
// they work under and the ledger rows they write.
#pragma once

#include <cstdint>

#include "orlix_db/consumes.h"

class tcardtype_record;

namespace orlix_internal {

// The card type from the cache, or null with error 45 "invalid cardtype".
const tcardtype_record *knownCardType(int64_t cardtype);

// A ledger row of the member's card of the kind (a charge, or a consumption
// with its product type in the low bits) with the description; the caller
// fills what was paid and the period it covers.
tconsume_record ledgerRow(int64_t memberIID, const char *cardid, unsigned kind,
                          const char *description);

} // namespace orlix_internal
