// TAppSettings: the desk's settings, kept under "Software\talvane\orlix" in
// the settings store. One instance lives for the whole process; the windows
// read and change its fields, and the desk writes them back at once when a
// dialog changes a stored value and again at exit.
#pragma once

#include "registry_ex.h"
#include "today_settings.h"

#include <QString>

#include <cstdint>

namespace desk {

// View mode of the book catalogue.
enum tbookviewmode : std::int32_t { mvmGrid = 0, mvmList = 1, mvmIcon = 2 };

// Colour defaults (0x00BBGGRR), also used by the options window's reset.
inline constexpr std::uint32_t kDefaultInterColor1 = 0xC4FFC4;
inline constexpr std::uint32_t kDefaultInterColor2 = 0xDFFFE8;
inline constexpr std::uint32_t kDefaultFocusedFolderColor = 0xB3CBFF;
inline constexpr std::uint32_t kDefaultLentBackColor = 0x80FFFF;
inline constexpr std::uint32_t kDefaultLentForeColor = 0x808080;
inline constexpr std::uint32_t kDefaultExpiredBackColor = 0x80FFFF;
inline constexpr std::uint32_t kDefaultExpiredForeColor = 0x808080;
inline constexpr std::int32_t kDefaultLockWaitMs = 2000;
// The engine's own wait: a longer one would freeze the window for nothing.
inline constexpr std::int32_t kMaxLockWaitMs = 60000;

class TAppSettings {
public:
  static constexpr const char *kKeyPath = "Software\\talvane\\orlix";

  TAppSettings();

  void ReadFromRegistry();
  // False when a value could not be stored (the store is unreadable, its
  // folder cannot be written, the disk is full).
  bool WriteToRegistry();

  // The default database file: <data folder>/talvane/orlix/orlix.dat.
  static QString defaultDatabaseFile();
  // The database file beside the program: <program folder>/orlix.dat.
  static QString programFolderDatabaseFile();

  bool runonce = false;
  bool m_scan_isbn = false;
  tbookviewmode m_viewmode = mvmGrid;
  std::uint32_t m_interc1 = kDefaultInterColor1;
  std::uint32_t m_interc2 = kDefaultInterColor2;
  std::uint32_t m_focusedFolderColor = kDefaultFocusedFolderColor;
  std::uint32_t m_NoInLibBookBackColor = kDefaultLentBackColor;
  std::uint32_t m_NoInLibBookForeColor = kDefaultLentForeColor;
  std::uint32_t m_memberexpiredBackColor = kDefaultExpiredBackColor;
  std::uint32_t m_memberexpiredForeColor = kDefaultExpiredForeColor;
  bool m_firstrun = true;
  bool AutoStartup = false;
  bool auto_check_update = true;
  std::int32_t lastsaverecordcount = 0;
  std::int32_t returnbookdays = 30;
  std::int32_t m_member_statics_panel_width = 300;
  std::int32_t m_restorePanelW = 200;
  std::int32_t m_memberlist_filter_cardendtime_Index = 0;
  QString DBFileName;
  // How long the desk waits for the library file while another program (the
  // backup manager) holds it, before it offers 重试 / 取消: the window stops
  // answering no longer than this.
  std::int32_t lockWaitMs = kDefaultLockWaitMs;
  // The online bookstore of the book editor's "网络查询": scheme and host of
  // its search pages and of its product pages.
  QString isbnSearchHost = QStringLiteral("http://search.dangdang.com");
  QString isbnProductHost = QStringLiteral("http://product.dangdang.com");
  // Whether DBFileName came from the store (not kept there): without it the
  // default database file may be created, as on a first start.
  bool storedDatabaseFile = false;
  // The librarian's day and renewals.
  TodaySettings today;

private:
  TRegistryEx m_registry;
};

} // namespace desk
