#include "library_write.h"

#include "failure_reasons.h"
#include "library_access.h"
#include "message_boxes.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_common/error_codes.h>
#include <kel_common/log.h>

#include <QMap>

namespace desk {
namespace {

QString &holder() {
  static QString programName;
  return programName;
}

// Chinese reasons for the refusals the desk's daily writes meet; anything
// else keeps the library's own text.
QString failureReason(const WriteOutcome &outcome) {
  if (outcome.heldElsewhere) return libraryInUseReason();
  switch (outcome.errorCode) {
  case KEL_ERROR_DB_OPERATION: {
    const QString writeProblem = databaseWriteProblem(library::databasePath());
    return writeProblem.isEmpty() ? QStringLiteral("数据库没有接受这次修改（详情已写入日志）")
                                  : writeProblem;
  }
  case KEL_ERROR_NO_MEMBER:
    return QStringLiteral("找不到这位会员");
  case KEL_ERROR_BOOK_STATE:
    return QStringLiteral("书的状态不对（不在馆或已借出）");
  case KEL_ERROR_CARD_EXPIRED:
    return QStringLiteral("会员卡已经过期");
  case KEL_ERROR_TOO_MANY_BOOKS:
    return QStringLiteral("会员已借满本卡允许的书");
  case KEL_ERROR_PRODUCT_USED_UP:
    return QStringLiteral("这项活动的次数已经用完");
  default:
    return outcome.errorText.isEmpty() ? formatText("错误码 %d", outcome.errorCode)
                                       : outcome.errorText;
  }
}

} // namespace

void setLibraryHolder(const QString &programName) {
  holder() = programName;
}

QString libraryHolder() {
  return holder();
}

QString libraryInUseReason() {
  if (holder().isEmpty()) return QStringLiteral("图书馆的数据库文件正被另一个程序使用");
  return formatText("图书馆的数据库文件正被%s使用", DESK_UTF8(holder()));
}

WriteOutcome runLibraryWrite(QWidget *parent, const QString &action,
                             const std::function<int()> &write) {
  for (;;) {
    WriteOutcome outcome;
    if (holder().isEmpty()) {
      const std::uint64_t refusedBefore = library::busyRefusals();
      outcome.result = write();
      outcome.errorCode = getLastErrorCode();
      outcome.errorText = library::lastErrorText();
      if (outcome.result >= 1) return outcome;
      outcome.heldElsewhere = library::busyRefusals() != refusedBefore;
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
    if (answer != QMessageBox::Retry) return outcome;
  }
}

QString nothingSavedText(const QString &action, const WriteOutcome &outcome) {
  const QString next = outcome.heldElsewhere ? QStringLiteral("请等对方用完数据库后再做一次。")
                                             : QStringLiteral("请按原因处理后再做一次。");
  return formatText("%s未完成，没有保存任何记录：%s。\n%s", DESK_UTF8(action),
                    DESK_UTF8(failureReason(outcome)), DESK_UTF8(next));
}

void reportNothingSaved(const QString &action, const WriteOutcome &outcome) {
  const QString text = nothingSavedText(action, outcome);
  if (outcome.heldElsewhere)
    app_status_show(text, true);
  else
    app_status_log(text, true, 2);
}

} // namespace desk
