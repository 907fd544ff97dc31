// app_status_log: the desk's one way of reporting an operation. The text goes
// to the log file and the operation log table, to the main window's status
// bar (unless the quiet flag is set) and, when asked, to a message box.
#pragma once

#include <QString>

namespace desk {

// What the status routine needs of the main window.
class StatusWindow {
public:
  virtual ~StatusWindow() = default;
  virtual bool closing() const = 0;
  // Shows the report in the status bar, refreshes the log view and blinks.
  virtual void showStatusReport(const QString &text) = 0;
};

// The main window registers itself while it exists (null when it goes).
void setStatusWindow(StatusWindow *window);

// Bulk operations set the flag while they report item by item, so that the
// status bar and the log view are refreshed once, at their summary line.
void setStatusQuiet(bool quiet);
bool statusQuiet();

void app_status_log(const QString &text, bool showBox, int level);
// As app_status_log, but without the operation log table: for a report that
// another program holds the library file, which would refuse the row too.
void app_status_log_without_table(const QString &text, bool showBox);

} // namespace desk
