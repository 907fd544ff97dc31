/*
 * Works out how far buying card units moves a membership card's end time. Units become card
 * periods, each period is defaultDuration cycle units, and the total is added to the later of the
 * card's current end and 23:59:59 on the day of now.
 */
#include "card_period.h"

#include "kel_datetime/datetime.h"
#include "orlix_db/cardtypes.h"

namespace orlix_internal {

namespace {
constexpr int kCountedByUses = 1;
enum : int { kCycleYears = 0, kCycleMonths = 1, kCycleDays = 2 };
} // namespace

bool isCountedByUses(const tcardtype_record &cardType) {
  return cardType.consumeType == kCountedByUses;
}

int cardPeriodsOfUnits(const tcardtype_record &cardType, int units) {
  if (!isCountedByUses(cardType)) return units;
  const int usesPerPeriod = cardType.defaultNumber < 1 ? 1 : cardType.defaultNumber;
  // Example: defaultNumber 10 and 25 units give 2 periods. With 5 units the division gives 0,
  // which is raised to 1.
  const int periods = units / usesPerPeriod;
  return periods < 1 ? 1 : periods;
}

uint64_t cardPeriodEndTime(uint64_t cardendtime, const tcardtype_record &cardType, int units,
                           uint64_t now) {
  TDateTime endOfToday(now);
  endOfToday.setTime(23, 59, 59);
  TDateTime end(cardendtime);
  if (end < endOfToday) end = endOfToday;

  const int amount = cardPeriodsOfUnits(cardType, units) * cardType.defaultDuration;
  switch (cardType.cycleUnitType) {
  case kCycleYears:
    // Years are added as twelve months each, through the same incMonth call as the months case.
    end.incMonth(amount * 12, 1);
    break;
  case kCycleMonths:
    end.incMonth(amount, 1);
    break;
  case kCycleDays:
    end.incDay(amount);
    break;
  default:
    break;
  }
  return end.asUInt64();
}

} // namespace orlix_internal
