#include "component_registration.h"

#include "file_version.h"

#include <kel_common/log.h>
#include <kel_common/platform/settings_store.h>

#include <QFileInfo>

#include <string>

namespace desk {
namespace {

// The application id of the library desk in the family's table.
constexpr std::uint32_t kOrlixAppId = 3;

bool entryPointsTo(const kel::platform::SettingsKey &key, const std::string &path) {
  const auto registered = key.readStringUtf8("dllpath");
  return registered && *registered == path && key.readDword("appid") == kOrlixAppId;
}

bool registerEntry(const char *keyPath, const std::string &libraryPath, bool withAppDetails) {
  if (const auto existing = kel::platform::SettingsKey::open(keyPath))
    if (entryPointsTo(*existing, libraryPath)) return true;
  const auto key = kel::platform::SettingsKey::create(keyPath);
  if (!key) {
    KEL_Log_Error("registerComponentEntries(),can not create %s", keyPath);
    return false;
  }
  bool written = key->writeDword("appid", kOrlixAppId);
  if (withAppDetails) {
    written = key->writeString("appname", std::string_view(productName().toStdString())) && written;
    written =
        key->writeString("version", std::string_view(fileVersionText().toStdString())) && written;
  }
  written = key->writeString("dllpath", std::string_view(libraryPath)) && written;
  KEL_Log_Info("registerComponentEntries(),%s -> %s", keyPath, libraryPath.c_str());
  return written;
}

} // namespace

bool registerComponentEntries(const QString &libraryPath) {
  if (!QFileInfo(libraryPath).isFile()) {
    KEL_Log_Error("registerComponentEntries(),file is not exists:%s",
                  libraryPath.toUtf8().constData());
    return false;
  }
  const std::string path = libraryPath.toStdString();
  const bool backup = registerEntry("SOFTWARE\\talvane\\componets\\quorbel_br\\orlix", path, false);
  const bool application =
      registerEntry("SOFTWARE\\talvane\\componets\\appobjects\\orlix", path, true);
  return backup && application;
}

} // namespace desk
