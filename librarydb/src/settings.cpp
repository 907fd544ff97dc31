/*
 * Keeps the database file name and pass phrase in the platform settings store and hands them to
 * the rest of the library. The constructor opens the key, or creates it when absent, reads both
 * text values once, and falls back to a file under the data folder when no name is stored. Each
 * setter goes through storeText, which writes only a changed value and updates the held copy only
 * after the store accepted it. The exported create and destroy functions load the library first
 * and log the object's address.
 */
#include "orlix_db/settings.h"

#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/platform/special_folders.h"
#include "library_lifetime.h"

#include <cstdint>
#include <string>

namespace {

using kel::platform::SettingsKey;
using kel::platform::SettingsValueType;

constexpr char kSettingsKey[] = "SOFTWARE\\talvane\\orlix";
constexpr char kFileNameValue[] = "DBFileName";
constexpr char kPasswordValue[] = "dbpsw";

// A text value, empty when missing. A value of another type is a damaged
// setting: it reads as empty, with an Error line naming it (never its
// content, which may be the pass phrase).
TWideString readText(const SettingsKey *key, const char *name) {
  TWideString text;
  // A null key comes from a constructor that could neither open nor create it; both values then
  // read as empty.
  if (key == nullptr) return text;
  const auto type = key->valueType(name);
  // No type means the value is absent, which reads as empty without a log line.
  if (!type) return text;
  if (*type != SettingsValueType::String) {
    KEL_Log_Error("torlix_settings: %s\\%s is not a text value, ignored", key->path().c_str(),
                  name);
    return text;
  }
  // A failed read after the type check also leaves the text empty.
  if (const auto value = key->readString(name)) text.SetText(value->c_str());
  return text;
}

TWideString defaultDatabaseFile() {
  TWideString path;
  const std::string folder = kel::platform::dataFolder();
  if (folder.empty()) {
    KEL_Log_Error("torlix_settings: no data folder for the default database file");
    return path;
  }
  // With a data folder F the default is F/talvane/orlix/orlix.dat; an empty folder leaves the name
  // empty.
  path.FromUTF8((folder + "/talvane/orlix/orlix.dat").c_str());
  return path;
}

// The pointer as an integer, printed with %llx in the create and destroy log lines.
unsigned long long addressOf(const void *object) {
  return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object));
}

} // namespace

torlix_settings::torlix_settings() {
  keyPath_.FromUTF8(kSettingsKey);
  auto key = SettingsKey::open(kSettingsKey);
  // Without a key the object still works in memory, and every write of a changed value returns 0.
  if (!key) key = SettingsKey::create(kSettingsKey);
  if (key) {
    key_ = std::make_unique<SettingsKey>(std::move(*key));
  } else {
    KEL_Log_Error("torlix_settings: cannot open or create %s", kSettingsKey);
  }
  fileName_ = readText(key_.get(), kFileNameValue);
  // An empty stored name counts as absent and takes the default.
  if (fileName_.IsEmpty()) fileName_ = defaultDatabaseFile();
  password_ = readText(key_.get(), kPasswordValue);
}

torlix_settings::~torlix_settings() = default;

const char16_t *torlix_settings::getDBFileName() {
  return fileName_.GetBuffer();
}

int torlix_settings::setDBFileName(const char16_t *fileName) {
  return storeText(kFileNameValue, fileName, fileName_);
}

const char16_t *torlix_settings::getDBPassword() {
  return password_.GetBuffer();
}

int torlix_settings::setDBPassword(const char16_t *password) {
  return storeText(kPasswordValue, password, password_);
}

int torlix_settings::storeText(const char *valueName, const char16_t *text, TWideString &held) {
  const TWideString wanted(text);
  // Equal text returns 1 without touching the store, even when there is no key.
  if (wanted == held) return 1;
  if (key_ == nullptr || !key_->writeString(valueName, std::u16string_view(wanted.GetBuffer()))) {
    KEL_Log_Error("torlix_settings: cannot write %s\\%s", kSettingsKey, valueName);
    // The held copy keeps its old value, so a getter never returns text the store did not take.
    return 0;
  }
  held = wanted;
  return 1;
}

torlix_settings *create_com_orlix_settings_obj(void) {
  ensureLibraryLoaded();
  // The caller owns the object and hands it back to destroy_orlix_settings_obj.
  auto *settings = new torlix_settings();
  KEL_Log_Info("create_com_orlix_settings_obj() result = 0x%llx", addressOf(settings));
  return settings;
}

void destroy_orlix_settings_obj(torlix_settings *settings) {
  KEL_Log_Info("destroy_orlix_settings_obj() result = 0x%llx", addressOf(settings));
  delete settings;
}
