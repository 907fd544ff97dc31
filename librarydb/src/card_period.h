// The end time a membership card reaches when card units are bought.
//
// The charge check and the charge window's proposal must agree to the bit,
// so both go through this one function with the same "now".
#pragma once

#include <cstdint>

#include "orlix_db/export.h"

class tcardtype_record;

namespace orlix_internal {

// A card of the type is counted by uses (consumeType 1) rather than valid for
// a period of time.
bool isCountedByUses(const tcardtype_record &cardType);

// Number of card periods that units buy: for a card counted by uses, units
// divided by the uses of one period (at least one period); for any other
// card, one period per unit.
int cardPeriodsOfUnits(const tcardtype_record &cardType, int units);

// The card's new end time after buying units, counted from its current end
// time, or from the end of today (23:59:59 of now) when the card ends before
// that: an expired card starts again from tonight, a valid card is extended.
// The period unit is cycleUnitType (0 years, 1 months with the day clamped to
// the month's end, 2 days; any other unit leaves the start as it is).
ORLIX_DB_API uint64_t cardPeriodEndTime(uint64_t cardendtime, const tcardtype_record &cardType,
                                        int units, uint64_t now);

} // namespace orlix_internal
