// The notice file of the settings store: repairs made to the data file that
// no program has told the user of yet. One line per repair:
//   "<kind>\t<line>\t<skipped records>\t<kept copy>\t<reason>"
// Tabs and line ends inside the texts are written as blanks. Callers hold
// the store's writer lock.
#pragma once

#include "kel_common/platform/settings_store.h"

#include <string>
#include <vector>

namespace kel::platform::detail {

bool appendSettingsNotice(const std::string &noticePath, const SettingsRepair &repair);
// Reads and removes the notice file; unreadable lines are dropped.
std::vector<SettingsRepair> takeSettingsNotices(const std::string &noticePath);

} // namespace kel::platform::detail
