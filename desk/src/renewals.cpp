/*
 * Renews lendings one by one through book_renew, with rules built from the settings. Each result
 * becomes a status message: the new due date on success, or the reason from libraryReason on
 * refusal.
 */
#include "renewals.h"

#include "app_settings.h"
#include "desk_context.h"
#include "library_reasons.h"
#include "record_texts.h"
#include "status_log.h"
#include "text_format.h"

#include <orlix_db/renewal.h>

namespace desk {

QString renewalRefusalText(int result, const DeskContext &context) {
  const TodaySettings &today = context.settings.today;
  // The result goes through lastLibraryFailure to libraryReason, which is given today's renewal
  // limit and overdue days to word its text.
  return libraryReason(
             LibraryOperation::Renew, lastLibraryFailure(result),
             {.maxRenewals = today.maxRenewals, .renewOverdueDays = today.renewOverdueDays})
      .text;
}

int renewLendings(const DeskContext &context, const std::vector<LendingToRenew> &lendings) {
  const TAppSettings &settings = context.settings;
  // The rules are the lending period, the renewal limit and the overdue days allowed, all taken
  // from the current settings.
  const trenewal_rules rules{settings.returnbookdays, settings.today.maxRenewals,
                             settings.today.renewOverdueDays};
  int renewed = 0;
  for (const LendingToRenew &lending : lendings) {
    const QByteArray card = lending.cardid.toUtf8();
    std::uint64_t due = 0;
    // Each lending is tried whatever the earlier ones gave; due is shown only when the result is
    // RENEW_DONE.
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
