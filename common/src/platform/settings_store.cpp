/*
 * Gives registry-style keys and values over the settings file. Each call builds a SettingsFile for
 * the store's folder and loads or updates the whole tree, so nothing is cached: a SettingsKey
 * holds only its store and key names and looks the key up again on every read or write. Changes go
 * through update, whose lambdas answer Made, None or Refused to decide whether to write and what
 * to return.
 */
#include "kel_common/platform/settings_store.h"

#include "kel_common/platform/special_folders.h"
#include "platform/settings_file.h"
#include "platform/settings_tree.h"
#include "platform/unicode_text.h"

namespace kel::platform {

using detail::SettingsChange;
using detail::SettingsFile;
using detail::SettingsNode;
using detail::SettingsValue;
using detail::splitKeyPath;

namespace {

std::string joinKeyPath(const std::vector<std::string> &names) {
  std::string path;
  for (const std::string &name : names) {
    // Names are joined with backslashes, e.g. {"A","B"} gives "A\B".
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
}

std::vector<std::string> appendPath(std::vector<std::string> names, std::string_view relative) {
  // The relative path is split by the same rules as a full path and its names follow this key's.
  for (std::string &name : splitKeyPath(relative))
    names.push_back(std::move(name));
  return names;
}

std::optional<SettingsValue> findValue(const SettingsStore &store,
                                       const std::vector<std::string> &names,
                                       std::string_view valueName) {
  // Every lookup reads and parses the whole file again.
  SettingsNode root = SettingsFile(store.folder()).load();
  SettingsNode *key = root.find(names);
  SettingsValue *value = key ? key->findValue(valueName) : nullptr;
  if (!value) return std::nullopt;
  // The value is moved out of the local tree, which ends here.
  return std::move(*value);
}

bool storeValue(const SettingsStore &store, const std::vector<std::string> &names,
                SettingsValue value) {
  return SettingsFile(store.folder()).update([&](SettingsNode &root) {
    SettingsNode *key = root.find(names);
    if (!key) return SettingsChange::Refused; // deleted since it was opened
    // When setValue gives false, the call succeeds with nothing written.
    return key->setValue(std::move(value)) ? SettingsChange::Made : SettingsChange::None;
  });
}

} // namespace

SettingsStore::SettingsStore() {
  const std::string config = configFolder();
  // Without a config folder folder_ stays empty, which makes loads read empty and updates fail.
  if (!config.empty()) folder_ = config + "/talvane/registry";
}

SettingsStore::SettingsStore(std::string folder) : folder_(std::move(folder)) {}

std::string SettingsStore::dataFile() const {
  // The file names come from SettingsFile alone, so both classes agree on them.
  return SettingsFile(folder_).dataPath();
}

std::string SettingsStore::backupFile() const {
  return SettingsFile(folder_).backupPath();
}

std::vector<SettingsRepair> SettingsStore::takeRepairs() const {
  return SettingsFile(folder_).takeRepairs();
}

int SettingsStore::readProblem() const {
  return SettingsFile(folder_).readProblem();
}

std::optional<SettingsKey> SettingsStore::openKey(std::string_view path) const {
  std::vector<std::string> names = splitKeyPath(path);
  SettingsNode root = SettingsFile(folder_).load();
  // The key exists at this moment only; later calls look it up again.
  if (!root.find(names)) return std::nullopt;
  return SettingsKey(*this, std::move(names));
}

std::optional<SettingsKey> SettingsStore::createKey(std::string_view path) const {
  std::vector<std::string> names = splitKeyPath(path);
  // The depth limit is checked before the file is touched.
  if (names.size() > detail::kMaxKeyDepth) return std::nullopt;
  const bool stored = SettingsFile(folder_).update([&](SettingsNode &root) {
    // An existing key counts as success, so createKey also opens.
    if (root.find(names)) return SettingsChange::None;
    root.findOrCreate(names);
    return SettingsChange::Made;
  });
  if (!stored) return std::nullopt;
  return SettingsKey(*this, std::move(names));
}

bool SettingsStore::keyExists(std::string_view path) const {
  SettingsNode root = SettingsFile(folder_).load();
  return root.find(splitKeyPath(path)) != nullptr;
}

bool SettingsStore::deleteKey(std::string_view path) const {
  const std::vector<std::string> names = splitKeyPath(path);
  // An empty path would name the root, which is refused.
  if (names.empty()) return false;
  return SettingsFile(folder_).update([&](SettingsNode &root) {
    // A key that is not there makes the deletion fail.
    return root.remove(names) ? SettingsChange::Made : SettingsChange::Refused;
  });
}

SettingsKey::SettingsKey(SettingsStore store, std::vector<std::string> names)
    : store_(std::move(store)), names_(std::move(names)), path_(joinKeyPath(names_)) {}

std::optional<SettingsKey> SettingsKey::open(std::string_view path) {
  // Uses the default store in the config folder.
  return SettingsStore().openKey(path);
}

std::optional<SettingsKey> SettingsKey::create(std::string_view path) {
  return SettingsStore().createKey(path);
}

bool SettingsKey::exists() const {
  SettingsNode root = SettingsFile(store_.folder()).load();
  return root.find(names_) != nullptr;
}

std::optional<SettingsValueType> SettingsKey::valueType(std::string_view name) const {
  const std::optional<SettingsValue> value = findValue(store_, names_, name);
  if (!value) return std::nullopt;
  return value->type;
}

std::optional<std::u16string> SettingsKey::readString(std::string_view name) const {
  const std::optional<std::string> text = readStringUtf8(name);
  if (!text) return std::nullopt;
  // Read as UTF-8 and converted, so a missing or non-string value gives nullopt here too.
  return detail::utf8ToUtf16(*text);
}

std::optional<std::string> SettingsKey::readStringUtf8(std::string_view name) const {
  std::optional<SettingsValue> value = findValue(store_, names_, name);
  // A value of another type reads as absent.
  if (!value || value->type != SettingsValueType::String) return std::nullopt;
  return std::move(value->text);
}

std::optional<std::uint32_t> SettingsKey::readDword(std::string_view name) const {
  const std::optional<SettingsValue> value = findValue(store_, names_, name);
  if (!value || value->type != SettingsValueType::Dword) return std::nullopt;
  return value->number;
}

bool SettingsKey::writeString(std::string_view name, std::u16string_view value) const {
  std::optional<std::string> text = detail::utf16ToUtf8(value);
  // Text that cannot convert to UTF-8 is refused before the file is opened.
  if (!text) return false;
  return storeValue(
      store_, names_,
      SettingsValue{std::string(name), SettingsValueType::String, std::move(*text), 0});
}

bool SettingsKey::writeString(std::string_view name, std::string_view utf8Value) const {
  // Invalid UTF-8 is refused before the file is touched.
  if (!detail::isValidUtf8(utf8Value)) return false;
  return storeValue(
      store_, names_,
      SettingsValue{std::string(name), SettingsValueType::String, std::string(utf8Value), 0});
}

bool SettingsKey::writeDword(std::string_view name, std::uint32_t value) const {
  // A Dword carries no text.
  return storeValue(store_, names_,
                    SettingsValue{std::string(name), SettingsValueType::Dword, {}, value});
}

bool SettingsKey::deleteValue(std::string_view name) const {
  return SettingsFile(store_.folder()).update([&](SettingsNode &root) {
    SettingsNode *key = root.find(names_);
    // A missing key or value makes the call fail.
    return key && key->removeValue(name) ? SettingsChange::Made : SettingsChange::Refused;
  });
}

std::vector<std::string> SettingsKey::subKeyNames() const {
  SettingsNode root = SettingsFile(store_.folder()).load();
  std::vector<std::string> names;
  // A key deleted since it was opened gives an empty list.
  if (const SettingsNode *key = root.find(names_))
    for (const SettingsNode *child : key->children())
      names.push_back(child->name());
  return names;
}

std::vector<std::string> SettingsKey::valueNames() const {
  SettingsNode root = SettingsFile(store_.folder()).load();
  std::vector<std::string> names;
  if (const SettingsNode *key = root.find(names_))
    for (const SettingsValue &value : key->values())
      names.push_back(value.name);
  return names;
}

std::optional<SettingsKey> SettingsKey::openSubKey(std::string_view relativePath) const {
  // The full path is joined and then split again by openKey.
  return store_.openKey(joinKeyPath(appendPath(names_, relativePath)));
}

std::optional<SettingsKey> SettingsKey::createSubKey(std::string_view relativePath) const {
  return store_.createKey(joinKeyPath(appendPath(names_, relativePath)));
}

bool SettingsKey::deleteSubKey(std::string_view relativePath) const {
  // An empty relative path would name this key itself, so deleting it is refused here.
  if (splitKeyPath(relativePath).empty()) return false;
  return store_.deleteKey(joinKeyPath(appendPath(names_, relativePath)));
}

} // namespace kel::platform
