/*
 * Reads the backup manager's stored last file name, strips blanks and enclosing quotes, and
 * returns that file's folder, or the documents folder when no name is stored.
 */
#include "backup_folder.h"

#include <kel_common/platform/settings_store.h>

#include <QFileInfo>
#include <QStandardPaths>

namespace desk {

QString backupPackagesFolder() {
  QString last;
  if (const auto key = kel::platform::SettingsKey::open("Software\\talvane\\savrix"))
    last = QString::fromStdString(key->readStringUtf8("lastfilename").value_or(std::string()));
  last = last.trimmed();
  // The backup manager may store the name in double quotes.
  if (last.size() >= 2 && last.startsWith(QLatin1Char('"')) && last.endsWith(QLatin1Char('"')))
    last = last.mid(1, last.size() - 2);
  const QString folder = last.isEmpty() ? QString() : QFileInfo(last).absolutePath();
  // A folder that has since been moved or deleted is not offered, so the documents folder is
  // returned instead.
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace desk
