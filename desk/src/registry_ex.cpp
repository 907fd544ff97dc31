/*
 * Implements TRegistryEx over an optional SettingsKey. Every read and write first checks that a
 * key is open, so with no key open reads return the default and writes return false.
 */
#include "registry_ex.h"

namespace desk {

using kel::platform::SettingsKey;

bool TRegistryEx::OpenKey(const std::string &path, bool create) {
  key_ = create ? SettingsKey::create(path) : SettingsKey::open(path);
  return key_.has_value();
}

bool TRegistryEx::ValueExists(const char *name) const {
  return key_ && key_->hasValue(name);
}

bool TRegistryEx::ReadBoolDef(const char *name, bool defaultValue) const {
  if (!key_) return defaultValue;
  const auto value = key_->readDword(name);
  // Any non-zero stored dword reads as true.
  return value ? *value != 0 : defaultValue;
}

std::int32_t TRegistryEx::ReadIntegerDef(const char *name, std::int32_t defaultValue) const {
  if (!key_) return defaultValue;
  const auto value = key_->readDword(name);
  // The dword is reinterpreted as signed, so a stored 0xFFFFFFFF reads back as -1, mirroring
  // WriteInteger's cast.
  return value ? static_cast<std::int32_t>(*value) : defaultValue;
}

QString TRegistryEx::ReadStringDef(const char *name, const QString &defaultValue) const {
  if (!key_) return defaultValue;
  const auto value = key_->readStringUtf8(name);
  // An empty stored string counts as missing and yields the default.
  if (!value || value->empty()) return defaultValue;
  return QString::fromStdString(*value);
}

bool TRegistryEx::WriteBool(const char *name, bool value) const {
  return key_ && key_->writeDword(name, value ? 1u : 0u);
}

bool TRegistryEx::WriteInteger(const char *name, std::int32_t value) const {
  return key_ && key_->writeDword(name, static_cast<std::uint32_t>(value));
}

bool TRegistryEx::WriteString(const char *name, const QString &value) const {
  return key_ && key_->writeString(name, std::string_view(value.toStdString()));
}

} // namespace desk
