// Telling the user once what the settings store found wrong with its file at
// start-up: settings restored from the backup copy, unreadable entries left
// out, settings lost, or a settings file that cannot be read at all.
#pragma once

#include <kel_common/platform/settings_store.h>

#include <QString>

#include <vector>

namespace desk {

struct SettingsHealth {
  std::vector<kel::platform::SettingsRepair> repairs;
  int readProblem = 0; // errno of a data file that cannot be read
  QString dataFile;

  // Stored settings may be missing: a first-start default must then not be
  // taken for the user's choice.
  bool settingsMayBeLost() const { return readProblem != 0 || !repairs.empty(); }
};

// What the current user's store has to report; takes its repair notes.
SettingsHealth takeSettingsHealth();

// The message for the user; empty when there is nothing to tell.
QString settingsHealthMessage(const SettingsHealth &health);

} // namespace desk
