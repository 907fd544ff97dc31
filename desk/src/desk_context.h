// DeskContext: what the desk's windows share instead of globals: the
// settings, the clock, and the timer intervals. The program makes one for its
// main window; tests make their own with a fixed clock and short intervals.
#pragma once

#include "member_photo.h"

#include <cstdint>
#include <functional>

class QString;

namespace desk {

class ProgressWindow;
class StatusWindow;
class TAppSettings;

struct DeskContext {
  explicit DeskContext(TAppSettings &deskSettings);

  TAppSettings &settings;
  // The current local time as a packed date-time value.
  std::function<std::uint64_t()> now;
  // Quiet time after the last key stroke before a search box reports its text.
  int searchIntervalMs = 800;
  // Time after a lending window shows during which Return is ignored: a
  // scanner ends each number with Enter, which must not confirm the window.
  int scannerEnterGuardMs = 300;
  // Time between two colour changes of the status report's blink.
  int statusBlinkIntervalMs = 500;
  // Longest transfer of one page of the book editor's ISBN look-up.
  int lookupTransferTimeoutMs = 20000;
  // Largest picture file and picture a member's photo may come from.
  PhotoLimits photoLimits;
  // The main window's progress window (null: long work shows none).
  ProgressWindow *progress = nullptr;
  // The main window, which shows the status reports (null: none is shown).
  StatusWindow *statusWindow = nullptr;
  // Bulk operations that report item by item hold a QuietStatus
  // (status_log.h), so the status bar and the log view are refreshed once.
  int quietReports = 0;
  // Shows a written file in the desktop's file manager.
  std::function<void(const QString &)> showInFileManager;
};

} // namespace desk
