/*
 * Writes the settings-store entries that point the backup engine and the application registry at a
 * component's library file. registerComponent checks that the file exists, then registerEntry
 * writes the backup key (app id and library path only) and the application key (also the app name
 * and the file version text). An entry already naming the same library and app id is left
 * untouched, so repeated starts write nothing. The public functions fill a ComponentEntry for the
 * library database ("orlix", id 3) or for the contacts component ("contacts", id 4).
 */
#include "component_registration.h"

#include "file_version.h"

#include <kel_common/log.h>
#include <kel_common/platform/settings_store.h>

#include <QDir>
#include <QFileInfo>

#include <string>

namespace desk {
namespace {

// Application ids of the family's table.
constexpr std::uint32_t kOrlixAppId = 3;
constexpr std::uint32_t kContactsAppId = 4;

constexpr const char *kBackupKeys = "SOFTWARE\\talvane\\componets\\quorbel_br\\";
constexpr const char *kApplicationKeys = "SOFTWARE\\talvane\\componets\\appobjects\\";

struct ComponentEntry {
  std::string identifier;
  std::uint32_t appId;
  std::string appName;
  std::string libraryPath;
};

// True only when the key holds both the same library path and the same app id; a missing dllpath
// or a different id gets the whole entry rewritten.
bool entryPointsTo(const kel::platform::SettingsKey &key, const ComponentEntry &entry) {
  const auto registered = key.readStringUtf8("dllpath");
  return registered && *registered == entry.libraryPath && key.readDword("appid") == entry.appId;
}

bool registerEntry(const std::string &keyPath, const ComponentEntry &entry, bool withAppDetails) {
  if (const auto existing = kel::platform::SettingsKey::open(keyPath))
    if (entryPointsTo(*existing, entry)) return true;
  const auto key = kel::platform::SettingsKey::create(keyPath);
  if (!key) {
    KEL_Log_Error("registerComponentEntries(),can not create %s", keyPath.c_str());
    return false;
  }
  // Each later write is made before "&& written" is tested, so one failed value does not stop the
  // others; the result is false if any write failed.
  bool written = key->writeDword("appid", entry.appId);
  if (withAppDetails) {
    written = key->writeString("appname", std::string_view(entry.appName)) && written;
    written =
        key->writeString("version", std::string_view(fileVersionText().toStdString())) && written;
  }
  written = key->writeString("dllpath", std::string_view(entry.libraryPath)) && written;
  KEL_Log_Info("registerComponentEntries(),%s -> %s", keyPath.c_str(), entry.libraryPath.c_str());
  return written;
}

// Both entries of a component, when its library file exists.
bool registerComponent(const QString &libraryPath, ComponentEntry entry) {
  if (!QFileInfo(libraryPath).isFile()) {
    KEL_Log_Error("registerComponentEntries(),file is not exists:%s",
                  libraryPath.toUtf8().constData());
    return false;
  }
  entry.libraryPath = libraryPath.toStdString();
  // Both entries are attempted even when the first fails; the component counts as registered only
  // when both succeed.
  const bool backup = registerEntry(kBackupKeys + entry.identifier, entry, false);
  const bool application = registerEntry(kApplicationKeys + entry.identifier, entry, true);
  return backup && application;
}

} // namespace

bool registerComponentEntries(const QString &libraryPath) {
  return registerComponent(libraryPath, {"orlix", kOrlixAppId, productName().toStdString(), {}});
}

QString contactsLibraryBeside(const QString &libraryPath) {
  const QFileInfo library(libraryPath);
  const QString ownName = QStringLiteral("liborlix_db");
  const QString name = library.fileName();
  // The version tail is carried over: "liborlix_db.so.0.2" gives ".so.0.2", so the contacts file
  // is "liborlix_contacts.so.0.2". A file named otherwise falls back to ".so".
  const QString suffix =
      name.startsWith(ownName) ? name.mid(ownName.size()) : QStringLiteral(".so");
  return library.dir().filePath(QStringLiteral("liborlix_contacts") + suffix);
}

bool registerContactsEntries(const QString &contactsPath) {
  return registerComponent(contactsPath, {"contacts", kContactsAppId, "联系人", {}});
}

} // namespace desk
