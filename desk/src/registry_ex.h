// TRegistryEx: the desk's accessor of the settings store with default-taking
// reads. A read returns the given default when the value is missing or is
// not of the expected type; ReadStringDef also when the text is empty.
// Booleans are stored as 32-bit integers 0/1, integers and colours as 32-bit
// integers, texts as strings.
#pragma once

#include <kel_common/platform/settings_store.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace desk {

class TRegistryEx {
public:
  // Opens the key (creating it with every missing parent when create is
  // true). False when it cannot be opened.
  bool OpenKey(const std::string &path, bool create);
  void CloseKey() { key_.reset(); }
  bool isOpen() const { return key_.has_value(); }

  bool ValueExists(const char *name) const;

  bool ReadBoolDef(const char *name, bool defaultValue) const;
  std::int32_t ReadIntegerDef(const char *name, std::int32_t defaultValue) const;
  QString ReadStringDef(const char *name, const QString &defaultValue) const;

  bool WriteBool(const char *name, bool value) const;
  bool WriteInteger(const char *name, std::int32_t value) const;
  bool WriteString(const char *name, const QString &value) const;

private:
  std::optional<kel::platform::SettingsKey> key_;
};

} // namespace desk
