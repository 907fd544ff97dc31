/*
 * Loads and stores TodaySettings' eight values under fixed value names in a registry key the
 * caller has already opened. read falls back value by value to the struct's default initializers.
 * write tries every value even after one fails and reports whether all of them were stored.
 */
#include "today_settings.h"

#include "registry_ex.h"

namespace desk {

void TodaySettings::read(TRegistryEx &registry) {
  // A default-constructed object supplies the fallbacks, so the defaults are kept only in the
  // header's member initializers.
  const TodaySettings defaults;
  dueSoonDays = registry.ReadIntegerDef("today_duesoon_days", defaults.dueSoonDays);
  cardEndAheadDays = registry.ReadIntegerDef("today_cardend_days", defaults.cardEndAheadDays);
  maxRenewals = registry.ReadIntegerDef("renew_max_times", defaults.maxRenewals);
  renewOverdueDays = registry.ReadIntegerDef("renew_overdue_days", defaults.renewOverdueDays);
  overdueTemplate = registry.ReadStringDef("remind_overdue", defaults.overdueTemplate);
  dueSoonTemplate = registry.ReadStringDef("remind_duesoon", defaults.dueSoonTemplate);
  cardTemplate = registry.ReadStringDef("remind_cardend", defaults.cardTemplate);
  birthdayTemplate = registry.ReadStringDef("remind_birthday", defaults.birthdayTemplate);
}

bool TodaySettings::write(TRegistryEx &registry) const {
  // With &=, a failed write does not stop the writes after it; the result is true only when all
  // eight succeed.
  bool stored = true;
  stored &= registry.WriteInteger("today_duesoon_days", dueSoonDays);
  stored &= registry.WriteInteger("today_cardend_days", cardEndAheadDays);
  stored &= registry.WriteInteger("renew_max_times", maxRenewals);
  stored &= registry.WriteInteger("renew_overdue_days", renewOverdueDays);
  stored &= registry.WriteString("remind_overdue", overdueTemplate);
  stored &= registry.WriteString("remind_duesoon", dueSoonTemplate);
  stored &= registry.WriteString("remind_cardend", cardTemplate);
  stored &= registry.WriteString("remind_birthday", birthdayTemplate);
  return stored;
}

} // namespace desk
