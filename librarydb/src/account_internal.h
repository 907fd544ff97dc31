// The parts of the card account operations that take the present time as a
// parameter, so that a charge can be checked and run against a fixed "now".
#pragma once

#include <cstdint>

#include "kel_common/strings_types.h"
#include "orlix_db/export.h"

class tmember_record;

namespace orlix_internal {

// Clears the error state; true when units of the member's card type cost
// payment + discount and newEndTime is the end time the card reaches with
// them (card period arithmetic with now). Otherwise false with error 45
// "invalid cardtype", 33 (units below 1, a negative amount, or the price
// "<units>x<price> not equal (<payment> + <discount>)") or 34 "Expired time
// is incorrect:<given>,expected:<computed>".
ORLIX_DB_API bool account_charge_check(const tmember_record *member, int payment, int units,
                                       uint64_t newEndTime, int discount, uint64_t now);

// account_charge with now given.
ORLIX_DB_API int account_charge_at(const GUID *personGUID, const char *cardid, int payment,
                                   int units, uint64_t newEndTime, int discount,
                                   const char *description, uint64_t now);

// account_charge_recommendvalues with now given.
ORLIX_DB_API int account_charge_recommendvalues_at(const tmember_record *member, int *payment,
                                                   int *units, int *uses, uint64_t *endTime,
                                                   int keepUnits, uint64_t now);

} // namespace orlix_internal
