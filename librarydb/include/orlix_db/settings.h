// torlix_settings: where the library database file is and the pass phrase it
// is enciphered with, kept in the settings store under
// "SOFTWARE\talvane\orlix" as the text values "DBFileName" and "dbpsw".
//
// Both values are read once, when the object is made; a missing or empty
// "DBFileName" stands for talvane/orlix/orlix.dat under the data folder, and
// an empty "dbpsw" for the database framework's default pass phrase. The
// store's files are readable by the user only; the pass phrase never goes to
// the log. The object is reference counted (count 0 when made); its virtual
// operations follow the base's in the order below.
#pragma once

#include <memory>

#include "kel_common/strings_wide.h"
#include "kel_db/interface_classbase.h"
#include "orlix_db/export.h"

namespace kel::platform {
class SettingsKey;
}

class ORLIX_DB_API torlix_settings : public interface_classbase {
public:
  torlix_settings();
  ~torlix_settings() override;

  // The texts held; valid until the next set or the object's end.
  virtual const char16_t *getDBFileName();
  // 1 when the value is stored (or already held), 0 when it cannot be
  // written; the held text then stays as it was.
  virtual int setDBFileName(const char16_t *fileName);
  virtual const char16_t *getDBPassword();
  virtual int setDBPassword(const char16_t *password);

private:
  int storeText(const char *valueName, const char16_t *text, TWideString &held);

  TWideString keyPath_;
  std::unique_ptr<kel::platform::SettingsKey> key_; // null when the store cannot be written
  TWideString fileName_;
  TWideString password_;
};

extern "C" {
// A new settings object; writes "create_com_orlix_settings_obj() result = 0x..".
ORLIX_DB_API torlix_settings *create_com_orlix_settings_obj(void);
// Destroys the object, whatever its count; writes
// "destroy_orlix_settings_obj() result = 0x..".
ORLIX_DB_API void destroy_orlix_settings_obj(torlix_settings *settings);
}
