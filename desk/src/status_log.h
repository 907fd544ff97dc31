// app_status_log: the desk's one way of reporting an operation. The text goes
// to the log file and the operation log table, to the main window's status
// bar (unless the quiet flag is set) and, when asked, to a message box.
#pragma once

#include "library_reasons.h"

#include <QString>

namespace desk {

struct DeskContext;

// What the status routine needs of the main window.
class StatusWindow {
public:
  virtual ~StatusWindow() = default;
  virtual bool closing() const = 0;
  // Shows the report in the status bar, refreshes the log view and blinks.
  virtual void showStatusReport(const QString &text) = 0;
};

// The desk context whose status window shows the reports (null: none). The
// main window sets its own while it exists, having put itself in it.
void setStatusContext(DeskContext *context);

// While one lives, reports reach the log but not the status bar: a bulk
// operation reports item by item and the status bar and the log view are
// refreshed once, at its summary line.
class QuietStatus {
public:
  explicit QuietStatus(DeskContext &context);
  ~QuietStatus();
  QuietStatus(const QuietStatus &) = delete;
  QuietStatus &operator=(const QuietStatus &) = delete;

private:
  DeskContext &m_context;
};

void app_status_log(const QString &text, bool showBox, int level);

// The same report without the operation log table: the log file (unless
// toLogFile is false), the status bar and the box only. For an operation
// whose entry in the table the library wrote itself, and for a report that
// another program holds the library file, which would refuse the row too.
void app_status_show(const QString &text, bool showBox, bool toLogFile = true);

// A refusal: logText (with the library's own words) to the log file and the
// operation log table, shownText (Chinese, for the librarian) to the status
// bar and, when asked, a box.
void app_status_refusal(const QString &logText, const QString &shownText, bool showBox, int level);

// "caption：reason", without the caption's closing exclamation marks.
QString refusalMessage(const QString &caption, const QString &reason);

// A library operation refused just now: caption with the library's own text
// (the error state) to the logs, caption with the Chinese reason to the
// status bar and a box.
void app_status_refused(const QString &caption, LibraryOperation operation, int level,
                        const FailureSubject &subject = {});

// The same for a refusal whose error state was taken when it happened.
void app_status_refused(const QString &caption, LibraryOperation operation,
                        const LibraryFailure &failure, int level,
                        const FailureSubject &subject = {});

} // namespace desk
