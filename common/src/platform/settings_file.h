// The settings store's files: reading the current content (mending damage
// once, under the writer lock) and changing it under the writer lock with an
// atomic replace followed by a fresh backup copy.
#pragma once

#include "kel_common/platform/settings_store.h"
#include "platform/settings_tree.h"

#include <functional>
#include <string>
#include <vector>

namespace kel::platform::detail {

enum class SettingsChange {
  Made,    // the tree changed: write it
  None,    // nothing to write; the operation succeeded
  Refused, // the operation failed; write nothing
};

class SettingsFile {
public:
  explicit SettingsFile(std::string folder);

  const std::string &dataPath() const { return dataPath_; }
  std::string backupPath() const { return dataPath_ + ".bak"; }

  // The store as it is now. A missing file is an empty store; a damaged one
  // is mended (see settings_store.h); an unreadable one is logged and read
  // as empty.
  SettingsNode load() const;

  // Reads the store, applies change and writes the result, holding the
  // writer lock throughout. True unless change refused or the store could
  // not be read or written.
  bool update(const std::function<SettingsChange(SettingsNode &)> &change) const;

  std::vector<SettingsRepair> takeRepairs() const;
  int readProblem() const;

private:
  // With the lock held: the store, mended when damaged. False when the data
  // file cannot be read.
  bool loadLocked(SettingsNode &root) const;
  // Mends a damaged data file, parsed into root as outcome tells; root
  // becomes the store to use. Writes only when persist is set.
  void repair(const ParseOutcome &outcome, SettingsNode &root, bool persist) const;
  std::string keepDamagedCopy() const;
  bool readBackup(SettingsNode &root) const;

  std::string folder_;
  std::string dataPath_;
};

} // namespace kel::platform::detail
