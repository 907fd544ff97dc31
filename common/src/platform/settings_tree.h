// The settings store in memory, and its text file format (described in
// kel_common/platform/settings_store.h). Names compare with ASCII case folded
// and keep the spelling they were first given.
#pragma once

#include "kel_common/platform/settings_store.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel::platform::detail {

std::string foldCase(std::string_view name);
bool equalsIgnoringCase(std::string_view left, std::string_view right);
// The names of a key path: split at "\" and "/", empty names dropped.
std::vector<std::string> splitKeyPath(std::string_view path);

// Keys nest at most this deep (the Windows registry's own limit). Reading,
// writing and freeing the tree recurse once per level, and every key line of
// the file repeats its whole path, so deeper keys would overflow the stack
// and make the file grow with the square of the depth.
inline constexpr std::size_t kMaxKeyDepth = 512;

struct SettingsValue {
  std::string name;
  SettingsValueType type = SettingsValueType::String;
  std::string text; // String: UTF-8
  std::uint32_t number = 0;
};

class SettingsNode {
public:
  explicit SettingsNode(std::string name = {}) : name_(std::move(name)) {}

  const std::string &name() const { return name_; }

  // Follows names down from this node; null when a key is missing.
  SettingsNode *find(const std::vector<std::string> &names);
  // Follows names down, making every missing key.
  SettingsNode &findOrCreate(const std::vector<std::string> &names);
  // Removes the key at names (not this node itself); false when missing.
  bool remove(const std::vector<std::string> &names);

  SettingsValue *findValue(std::string_view name);
  // Adds or replaces a value; false when an equal value was already there.
  bool setValue(SettingsValue value);
  bool removeValue(std::string_view name);

  const std::vector<SettingsValue> &values() const { return values_; }
  std::vector<const SettingsNode *> children() const; // in folded-name order

private:
  std::string name_;
  std::vector<SettingsValue> values_;                             // in order of first write
  std::map<std::string, std::unique_ptr<SettingsNode>> children_; // by folded name
};

std::string serializeSettings(const SettingsNode &root);

struct SkippedRecord {
  int line = 0;
  std::string reason;
};

struct ParseOutcome {
  bool ok = true;     // the whole file was read without damage
  int line = 0;       // where the first damage was found
  std::string reason; // what is wrong there
  // The file's frame is whole: it starts with the format mark and ends with
  // the end mark. When it is not, root holds what could be read before the
  // damage (nothing for a file of another format).
  bool intact = true;
  // Records that could not be read and were left out; the rest was read.
  std::vector<SkippedRecord> skipped;
};
// Fills root (expected empty) from content, leaving out every record that
// cannot be read (and, after an unreadable key record, the values under it).
ParseOutcome parseSettings(std::string_view content, SettingsNode &root);

} // namespace kel::platform::detail
