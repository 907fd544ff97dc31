// The parts of the card account operations that take the present time as a
// parameter, so that a charge can be checked and run against a fixed "now".
#pragma once

#include <cstdint>

#include "kel_common/strings_types.h"
#include "orlix_db/export.h"
#include "orlix_db/lending_checks.h"

class tmember_record;

namespace orlix_internal {

// account_charge with now given.
ORLIX_DB_API int account_charge_at(const GUID *personGUID, const char *cardid, int payment,
                                   int units, uint64_t newEndTime, int discount,
                                   const char *description, uint64_t now);

// account_charge_recommendvalues with now given.
ORLIX_DB_API int account_charge_recommendvalues_at(const tmember_record *member, int *payment,
                                                   int *units, int *uses, uint64_t *endTime,
                                                   int keepUnits, uint64_t now);

} // namespace orlix_internal
