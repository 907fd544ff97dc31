/*
 * Sends each desk report to as many as four places: the log file through KEL_Log_Info, the
 * operation log table through library::orlix_log, the status window's bar, and a message box. The
 * window comes from the context given to setStatusContext. While any QuietStatus lives, the
 * context's quietReports counter is above zero and the status bar is skipped. app_status_show
 * leaves out the operation log table, and app_status_refusal logs one text while showing another.
 */
#include "status_log.h"

#include "desk_context.h"
#include "library_access.h"
#include "message_boxes.h"

#include <kel_common/log.h>

#include <QWidget>

namespace desk {
namespace {
DeskContext *g_statusContext = nullptr;

// The status bar (unless quiet) and, when asked, a box.
void showReport(const QString &text, bool showBox) {
  StatusWindow *window = g_statusContext ? g_statusContext->statusWindow : nullptr;
  // With no context, no window, or a window that is closing, the bar is skipped, but a requested
  // box still shows.
  if (window && g_statusContext->quietReports == 0 && !window->closing())
    window->showStatusReport(text);
  // The box's parent is null when the window is missing or is not a QWidget.
  if (showBox) showMessage(dynamic_cast<QWidget *>(window), text);
}
} // namespace

void setStatusContext(DeskContext *context) {
  g_statusContext = context;
}

QuietStatus::QuietStatus(DeskContext &context) : m_context(context) {
  // This is a counter, not a flag, so nested QuietStatus objects keep the bar quiet until the
  // outermost one ends.
  ++m_context.quietReports;
}

QuietStatus::~QuietStatus() {
  --m_context.quietReports;
}

namespace {
void logToFile(const QString &text) {
  // The process code page is UTF-8 here, so the text goes to the log as is.
  KEL_Log_Info("APP Status Log:%s", text.toUtf8().constData());
}
} // namespace

void app_status_log(const QString &text, bool showBox, int level) {
  logToFile(text);
  library::orlix_log(level, QString(), text);
  showReport(text, showBox);
}

void app_status_refusal(const QString &logText, const QString &shownText, bool showBox, int level) {
  logToFile(logText);
  library::orlix_log(level, QString(), logText);
  showReport(shownText, showBox);
}

QString refusalMessage(const QString &caption, const QString &reason) {
  QString shown = caption;
  // All trailing ASCII and full-width exclamation marks are removed, so "保存失败！！" with reason R
  // gives "保存失败：R".
  while (shown.endsWith(u'!') || shown.endsWith(u'！'))
    shown.chop(1);
  return shown + QStringLiteral("：") + reason;
}

void app_status_refused(const QString &caption, LibraryOperation operation, int level,
                        const FailureSubject &subject) {
  // The library's error state is read at this call, so it must come straight after the refused
  // operation.
  app_status_refused(caption, operation, lastLibraryFailure(0), level, subject);
}

void app_status_refused(const QString &caption, LibraryOperation operation,
                        const LibraryFailure &failure, int level, const FailureSubject &subject) {
  app_status_refusal(caption + QStringLiteral(" : ") + failure.text,
                     refusalMessage(caption, libraryReason(operation, failure, subject).text), true,
                     level);
}

void app_status_show(const QString &text, bool showBox, bool toLogFile) {
  if (toLogFile) logToFile(text);
  showReport(text, showBox);
}

} // namespace desk
