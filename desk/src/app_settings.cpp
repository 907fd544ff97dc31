/*
 * Reads and writes the desk's settings as named values under one registry key, with a default for
 * each value that is missing. ReadFromRegistry fills the fields, validating some of them, and
 * WriteToRegistry stores them back. The database path falls back to a file under the user's data
 * folder when no path is stored.
 */
#include "app_settings.h"

#include <kel_common/log.h>
#include <kel_common/platform/special_folders.h>

#include <algorithm>

namespace desk {

TAppSettings::TAppSettings() = default;

QString TAppSettings::defaultDatabaseFile() {
  return QString::fromStdString(kel::platform::dataFolder()) +
         QStringLiteral("/talvane/orlix/orlix.dat");
}

QString TAppSettings::programFolderDatabaseFile() {
  return QString::fromStdString(kel::platform::programFolder()) + QStringLiteral("/orlix.dat");
}

void TAppSettings::ReadFromRegistry() {
  // When the key cannot be opened, only the database path and the first-run flag are set; all
  // other fields keep whatever values they held before.
  if (!m_registry.OpenKey(kKeyPath, true)) {
    KEL_Log_Error("TAppSettings::ReadFromRegistry(),open key failed.");
    DBFileName = defaultDatabaseFile();
    runonce = true;
    return;
  }
  // The value is written as false at the first exit, so it is missing
  // exactly on the first run for this user.
  runonce = !m_registry.ValueExists("runonce");
  m_scan_isbn = m_registry.ReadBoolDef("m_scan_isbn", false);
  const std::int32_t viewMode = m_registry.ReadIntegerDef("m_viewmode", mvmGrid);
  // Any stored value outside mvmGrid..mvmIcon falls back to mvmGrid.
  m_viewmode = (viewMode >= mvmGrid && viewMode <= mvmIcon) ? tbookviewmode(viewMode) : mvmGrid;
  // Colours are stored as signed integers; for 24-bit values such as 0x00BBGGRR the cast changes
  // nothing.
  m_interc1 = std::uint32_t(m_registry.ReadIntegerDef("m_interc1", kDefaultInterColor1));
  m_interc2 = std::uint32_t(m_registry.ReadIntegerDef("m_interc2", kDefaultInterColor2));
  m_focusedFolderColor =
      std::uint32_t(m_registry.ReadIntegerDef("m_focusedFolderColor", kDefaultFocusedFolderColor));
  m_NoInLibBookBackColor =
      std::uint32_t(m_registry.ReadIntegerDef("m_NoInLibBookBackColor", kDefaultLentBackColor));
  m_NoInLibBookForeColor =
      std::uint32_t(m_registry.ReadIntegerDef("m_NoInLibBookForeColor", kDefaultLentForeColor));
  m_memberexpiredBackColor = std::uint32_t(
      m_registry.ReadIntegerDef("m_memberexpiredBackColor", kDefaultExpiredBackColor));
  m_memberexpiredForeColor = std::uint32_t(
      m_registry.ReadIntegerDef("m_memberexpiredForeColor", kDefaultExpiredForeColor));
  m_firstrun = m_registry.ReadBoolDef("m_firstrun", true);
  AutoStartup = m_registry.ReadBoolDef("AutoStartup", true);
  auto_check_update = m_registry.ReadBoolDef("auto_check_update", true);
  lastsaverecordcount = m_registry.ReadIntegerDef("lastsaverecordcount", 0);
  returnbookdays = m_registry.ReadIntegerDef("returnbookdays", 30);
  m_member_statics_panel_width = m_registry.ReadIntegerDef("m_member_statics_panel_width", 300);
  m_restorePanelW = m_registry.ReadIntegerDef("m_restorePanelW", 200);
  m_memberlist_filter_cardendtime_Index =
      m_registry.ReadIntegerDef("m_memberlist_filter_cardendtime_Index", 0);
  DBFileName = m_registry.ReadStringDef("DBFileName", QString());
  lockWaitMs =
      std::clamp(m_registry.ReadIntegerDef("lockWaitMs", kDefaultLockWaitMs), 0, kMaxLockWaitMs);
  isbnSearchHost =
      m_registry.ReadStringDef("isbnSearchHost", QStringLiteral("http://search.dangdang.com"));
  isbnProductHost =
      m_registry.ReadStringDef("isbnProductHost", QStringLiteral("http://product.dangdang.com"));
  // today reads its own values while the same key is open, before CloseKey.
  today.read(m_registry);
  // Records whether a path was stored before the default replaces an empty one.
  storedDatabaseFile = !DBFileName.isEmpty();
  if (!storedDatabaseFile) DBFileName = defaultDatabaseFile();
  m_registry.CloseKey();
}

bool TAppSettings::WriteToRegistry() {
  if (!m_registry.OpenKey(kKeyPath, true)) {
    KEL_Log_Error("TAppSettings::WriteToRegistry(),open key failed.");
    return false;
  }
  // Writing goes on after a failed value, so one failure does not keep the rest from being stored;
  // the result is false if any write failed.
  bool stored = true;
  stored &= m_registry.WriteInteger("m_viewmode", m_viewmode);
  stored &= m_registry.WriteInteger("m_interc1", std::int32_t(m_interc1));
  stored &= m_registry.WriteInteger("m_interc2", std::int32_t(m_interc2));
  stored &= m_registry.WriteInteger("m_focusedFolderColor", std::int32_t(m_focusedFolderColor));
  stored &= m_registry.WriteInteger("m_NoInLibBookBackColor", std::int32_t(m_NoInLibBookBackColor));
  stored &= m_registry.WriteInteger("m_NoInLibBookForeColor", std::int32_t(m_NoInLibBookForeColor));
  stored &=
      m_registry.WriteInteger("m_memberexpiredBackColor", std::int32_t(m_memberexpiredBackColor));
  stored &=
      m_registry.WriteInteger("m_memberexpiredForeColor", std::int32_t(m_memberexpiredForeColor));
  // Always written as false, so every read after the first successful save sees m_firstrun as
  // false.
  stored &= m_registry.WriteBool("m_firstrun", false);
  stored &= m_registry.WriteBool("AutoStartup", AutoStartup);
  stored &= m_registry.WriteBool("auto_check_update", auto_check_update);
  stored &= m_registry.WriteInteger("lastsaverecordcount", lastsaverecordcount);
  stored &= m_registry.WriteInteger("returnbookdays", returnbookdays);
  stored &= m_registry.WriteInteger("m_restorePanelW", m_restorePanelW);
  stored &= m_registry.WriteInteger("m_memberlist_filter_cardendtime_Index",
                                    m_memberlist_filter_cardendtime_Index);
  stored &= m_registry.WriteInteger("m_member_statics_panel_width", m_member_statics_panel_width);
  stored &= m_registry.WriteString("DBFileName", DBFileName);
  stored &= m_registry.WriteInteger("lockWaitMs", lockWaitMs);
  stored &= m_registry.WriteString("isbnSearchHost", isbnSearchHost);
  stored &= m_registry.WriteString("isbnProductHost", isbnProductHost);
  // The program folder is stored with a trailing slash.
  stored &= m_registry.WriteString(
      "apppath", QString::fromStdString(kel::platform::programFolder()) + QLatin1Char('/'));
  // Written only on the first run; from then on the value exists and ReadFromRegistry sets runonce
  // to false.
  if (runonce) stored &= m_registry.WriteBool("runonce", false);
  stored &= m_registry.WriteBool("m_scan_isbn", m_scan_isbn);
  stored &= today.write(m_registry);
  m_registry.CloseKey();
  if (!stored) KEL_Log_Error("TAppSettings::WriteToRegistry(),some values were not stored.");
  return stored;
}

} // namespace desk
