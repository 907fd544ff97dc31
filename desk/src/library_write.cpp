/*
 * Keeps the name of the program known to hold the library file, and wraps desk writes so that a
 * write refused because the file is busy becomes a 重试 / 取消 question. runLibraryWrite loops. It
 * tries the write only while no holder is set, and it tells a busy refusal from any other failure
 * by comparing library::busyRefusals before and after the try. nothingSavedText and
 * reportNothingSaved turn the resulting WriteOutcome into the Chinese report: libraryInUseReason
 * when the file was held elsewhere, libraryReason otherwise.
 */
#include "library_write.h"

#include "library_access.h"
#include "message_boxes.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_common/error_codes.h>
#include <kel_common/log.h>

#include <QMap>

namespace desk {
namespace {

// A function-local static holds the name; setLibraryHolder, libraryHolder and every check below go
// through this one reference.
QString &holder() {
  static QString programName;
  return programName;
}

} // namespace

void setLibraryHolder(const QString &programName) {
  holder() = programName;
}

QString libraryHolder() {
  return holder();
}

QString libraryInUseReason() {
  // With no known holder the sentence names no program; otherwise the holder's name is put into
  // it.
  if (holder().isEmpty()) return QStringLiteral("图书馆的数据库文件正被另一个程序使用");
  return formatText("图书馆的数据库文件正被%s使用", DESK_UTF8(holder()));
}

WriteOutcome runLibraryWrite(QWidget *parent, const QString &action,
                             const std::function<int()> &write) {
  for (;;) {
    WriteOutcome outcome;
    if (holder().isEmpty()) {
      // The counter is read before the write, so a change afterwards shows that this try, and not
      // an earlier one, met the lock wait.
      const std::uint64_t refusedBefore = library::busyRefusals();
      outcome.result = write();
      outcome.errorCode = getLastErrorCode();
      outcome.errorText = library::lastErrorText();
      // Any result of 1 or more is success and returns at once, with heldElsewhere left false.
      if (outcome.result >= 1) return outcome;
      outcome.heldElsewhere = library::busyRefusals() != refusedBefore;
      // A refusal with any other cause goes straight back to the caller; only the busy case
      // reaches the question.
      if (!outcome.heldElsewhere) return outcome;
    } else {
      // The backup manager holds the file until it ends: trying would only
      // wait and fail.
      outcome.heldElsewhere = true;
    }
    KEL_Log_Info("runLibraryWrite(),%s refused: the library is in use elsewhere",
                 DESK_UTF8(action));
    const QString question = formatText(
        "%s未完成：%s，没有保存任何记录。\n\n请等对方用完数据库（例如完成导入并关闭备份恢复程序）"
        "后点“重试”；点“取消”放弃这次%s。",
        DESK_UTF8(action), DESK_UTF8(libraryInUseReason()), DESK_UTF8(action));
    const QMessageBox::StandardButton answer =
        askQuestion(parent, QStringLiteral("数据库正在使用中"), question,
                    QMessageBox::Retry | QMessageBox::Cancel,
                    {{QMessageBox::Retry, QStringLiteral("重试")},
                     {QMessageBox::Cancel, QStringLiteral("取消")}},
                    QMessageBox::Retry);
    // Anything but Retry returns the last outcome with heldElsewhere set. Retry loops, and while a
    // holder is still set the write is skipped again.
    if (answer != QMessageBox::Retry) return outcome;
  }
}

QString nothingSavedText(const QString &action, const WriteOutcome &outcome,
                         LibraryOperation operation, const FailureSubject &subject) {
  if (outcome.heldElsewhere)
    return formatText("%s未完成，没有保存任何记录：%s。\n请等对方用完数据库后再做一次。",
                      DESK_UTF8(action), DESK_UTF8(libraryInUseReason()));
  // The outcome is repacked as a LibraryFailure, so the reasons table can pick the Chinese reason
  // without knowing WriteOutcome.
  const LibraryFailure failure{outcome.result, outcome.errorCode, outcome.errorText};
  return formatText("%s未完成，没有保存任何记录：%s。", DESK_UTF8(action),
                    DESK_UTF8(libraryReason(operation, failure, subject).text));
}

void reportNothingSaved(const QString &action, const WriteOutcome &outcome,
                        LibraryOperation operation, const FailureSubject &subject) {
  const QString text = nothingSavedText(action, outcome, operation, subject);
  // A held file gets only the status bar line; the refusal call below, which also takes the
  // library's text, is not made.
  if (outcome.heldElsewhere) {
    app_status_show(text, true);
    return;
  }
  // The library's own text stays in the log; the librarian reads the reason.
  app_status_refusal(text + QStringLiteral(" (") + outcome.errorText + QLatin1Char(')'), text, true,
                     2);
}

} // namespace desk
