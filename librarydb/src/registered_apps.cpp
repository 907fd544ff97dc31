/*
 * Looks up registered applications by identifier in a cache that only grows, reading a missing one
 * from the settings key made of the root path plus the identifier. A found entry is copied into a
 * heap item whose address stays fixed while the cache lives. Identifiers that are not registered
 * are not cached, so each lookup of them opens the store again. findInstalled adds a check, made
 * on every call, that the item's dllpath is an existing regular file.
 */
#include "registered_apps.h"

#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"

#include <sys/stat.h>

namespace {

using kel::platform::SettingsKey;
using kel::platform::SettingsValueType;

// A text value of the entry; a value of another type is a damaged entry and
// reads as empty, with an Error line naming it.
std::string readText(const SettingsKey &key, const char *name) {
  const auto type = key.valueType(name);
  // A value that is absent reads as empty without a log line.
  if (!type) return {};
  if (*type != SettingsValueType::String) {
    KEL_Log_Error("%s\\%s is not a text value", key.path().c_str(), name);
    return {};
  }
  return key.readStringUtf8(name).value_or(std::string());
}

bool isExistingFile(const std::string &path) {
  struct stat info {};
  // An empty path, a missing file or a directory all answer false.
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

tregisteredApps::tregisteredApps(std::string keyRoot) : keyRoot_(std::move(keyRoot)) {}

const tappitem *tregisteredApps::find(const std::string &identifier) {
  if (identifier.empty()) return nullptr;
  for (const auto &item : items_)
    if (item->identifier == identifier) return item.get();
  return readFromSettings(identifier);
}

const tappitem *tregisteredApps::findInstalled(const std::string &identifier) {
  const tappitem *item = find(identifier);
  if (item == nullptr) return nullptr;
  if (!isExistingFile(item->dllpath)) {
    KEL_Log_Error("file is not exists:%s", item->dllpath.c_str());
    return nullptr;
  }
  return item;
}

const tappitem *tregisteredApps::readFromSettings(const std::string &identifier) {
  TKELLogAutoTicks ticks("checkAndReadAppItem,read from reg");
  clearLastError();
  const std::string keyPath = keyRoot_ + identifier;
  const auto key = SettingsKey::open(keyPath);
  if (!key) {
    KEL_Log_Info("unfind reg key:%s", keyPath.c_str());
    return nullptr;
  }

  auto item = std::make_unique<tappitem>();
  item->identifier = identifier;
  const auto appidType = key->valueType("appid");
  // An appid of another type logs the assertion and stays 0.
  KEL_Log_AssertA(appidType == SettingsValueType::Dword, __FILE__, __LINE__);
  if (appidType == SettingsValueType::Dword) item->appid = key->readDword("appid").value_or(0);
  item->appname = readText(*key, "appname");
  item->version = readText(*key, "version");
  item->dllpath = readText(*key, "dllpath");
  KEL_Log_Info("%s dllpath is:%s", identifier.c_str(), item->dllpath.c_str());

  // The item is kept even when its text values came back empty; the unique_ptr keeps the returned
  // address valid as the vector grows.
  items_.push_back(std::move(item));
  return items_.back().get();
}

tregisteredApps &registeredApps() {
  static tregisteredApps apps;
  return apps;
}
