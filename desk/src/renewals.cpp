#include "renewals.h"

#include "app_settings.h"
#include "desk_context.h"
#include "record_texts.h"
#include "status_log.h"
#include "text_format.h"

#include <orlix_db/renewal.h>

namespace desk {

QString renewalRefusalText(int result, const DeskContext &context) {
  const TodaySettings &today = context.settings.today;
  switch (result) {
  case RENEW_NO_MEMBER:
    return QStringLiteral("找不到这位会员，请刷新列表后重试。");
  case RENEW_CARD_EXPIRED:
    return QStringLiteral("会员卡已过期，不能续借。请先为会员充值续卡。");
  case RENEW_NOT_LENT:
    return QStringLiteral("这本书不在该会员的借阅中（可能已经归还），请刷新列表后重试。");
  case RENEW_LIMIT_REACHED:
    return formatText("每次借阅最多续借%d次，已达上限。请归还后重新借阅。", today.maxRenewals);
  case RENEW_OVERDUE_TOO_LONG:
    return formatText("已超期%d天以上，不能续借。请先归还。", today.renewOverdueDays);
  default:
    return QStringLiteral("续借没有保存到数据库，请重试。");
  }
}

int renewLendings(const DeskContext &context, const std::vector<LendingToRenew> &lendings) {
  const TAppSettings &settings = context.settings;
  const trenewal_rules rules{settings.returnbookdays, settings.today.maxRenewals,
                             settings.today.renewOverdueDays};
  int renewed = 0;
  for (const LendingToRenew &lending : lendings) {
    const QByteArray card = lending.cardid.toUtf8();
    std::uint64_t due = 0;
    const int result =
        book_renew(lending.bookIID, &lending.member, card.constData(), &rules, context.now(), &due);
    const QString who = lending.memberName + QLatin1Char('(') + lending.cardid + QLatin1Char(')');
    if (result == RENEW_DONE) {
      ++renewed;
      // The library wrote the renewal into the operation log.
      app_status_show(who + QStringLiteral(" 续借 \"") + lending.bookName +
                          QStringLiteral("\" 成功！新的归还日期：") + dateText(due),
                      false);
    } else {
      app_status_log(who + QStringLiteral(" 续借 \"") + lending.bookName +
                         QStringLiteral("\" 未成功：") + renewalRefusalText(result, context),
                     true, 2);
    }
  }
  return renewed;
}

} // namespace desk
