// The settings store's files: reading the current content and changing it
// under the writer lock with an atomic replace.
#pragma once

#include "platform/settings_tree.h"

#include <functional>
#include <string>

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

  // The store as it is now. A missing file is an empty store; a damaged or
  // unreadable one is logged and read as empty.
  SettingsNode load() const;

  // Reads the store, applies change and writes the result, holding the
  // writer lock throughout. True unless change refused or the store could
  // not be read or written.
  bool update(const std::function<SettingsChange(SettingsNode &)> &change) const;

private:
  std::string folder_;
  std::string dataPath_;
};

} // namespace kel::platform::detail
