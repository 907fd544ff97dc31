/*
 * Keeps the last package path as a UTF-8 string value in the settings store; a key that cannot be
 * opened reads as an empty name, and one that cannot be created skips the write.
 */
#include "savrix_settings.h"

#include "kel_common/platform/settings_store.h"

namespace savrix {
namespace {
constexpr const char *kSettingsKey = "Software\\talvane\\savrix";
}

QString readLastFileName() {
  const auto key = kel::platform::SettingsKey::open(kSettingsKey);
  if (!key) return {};
  return QString::fromStdString(key->readStringUtf8("lastfilename").value_or(std::string()));
}

void writeLastFileName(const QString &fileName) {
  if (const auto key = kel::platform::SettingsKey::create(kSettingsKey))
    key->writeString("lastfilename", fileName.toStdString());
}

} // namespace savrix
