/*
 * Formats the text cells of the record lists from packed date-time values, amounts and flags, with
 * the current time passed in rather than read here. Durations are measured between times rounded
 * to the minute. A one-day margin decides between the short "due" wordings and the ones that spell
 * out the remaining or overdue time.
 */
#include "record_texts.h"

#include "text_format.h"
#include "text_helpers.h"

#include <kel_datetime/date_functions.h>
#include <kel_datetime/datetime.h>

namespace desk {
namespace {

// Seconds in one day; a distance up to this count gets the short wording.
constexpr std::int64_t kOneDay = 86400;

std::uint64_t toMinute(std::uint64_t packed) {
  TDateTime value(packed);
  value.setsecond(0);
  return value.asUInt64();
}

} // namespace

QString dateText(std::uint64_t packed) {
  if (packed == 0) return {};
  const TDateTime value(packed);
  return formatText("%04u/%02u/%02u", value.year(), value.month(), value.day());
}

QString dateTimeText(std::uint64_t packed) {
  if (packed == 0) return {};
  const TDateTime value(packed);
  return formatText("%04u/%02u/%02u %02u:%02u:%02u", value.year(), value.month(), value.day(),
                    value.hour(), value.minute(), value.second());
}

// The sign is split off first, so -5 gives "-0.05" and -1205 gives "-12.05"; the remainder always
// lies between 0 and 99.
QString priceText(std::int64_t hundredths) {
  const char *sign = hundredths < 0 ? "-" : "";
  const std::int64_t amount = hundredths < 0 ? -hundredths : hundredths;
  return formatText("%s%lld.%02lld", sign, static_cast<long long>(amount / 100),
                    static_cast<long long>(amount % 100));
}

QString bookFormatText(int booksize) {
  if (booksize <= 0) return {};
  // An odd size marks the large variant of the next smaller even size.
  if (booksize % 2 == 1) return formatText("%d开(大)", booksize - 1);
  return formatText("%d开", booksize);
}

// Example: a at 10:05:59 and b at 10:00:01 round to 10:05 and 10:00, giving 300.
std::int64_t secondsToMinute(std::uint64_t a, std::uint64_t b) {
  return secondsDelta(toMinute(a), toMinute(b));
}

// A lending that is back (status bit 0 set) shows only its date. The before-or-after test uses the
// exact now, while the distance uses now taken to the minute. Example: a lending due at 00:00 on
// the 10th, checked at 12:00 on the 8th, has 129600 seconds left; that is more than a day, so the
// remaining time is shown.
QString dueText(std::uint64_t rtime, int status, std::uint64_t now) {
  if (rtime == 0) return {};
  const QString due = dateText(rtime);
  if (status & 1) return due;
  const std::uint64_t nowToMinute = toMinute(now);
  if (TDateTime(now) < TDateTime(rtime)) {
    const std::int64_t left = secondsDelta(rtime, nowToMinute);
    if (left <= kOneDay) return formatText("%s(即将到期)", DESK_UTF8(due));
    return formatText("%s(剩%s)", DESK_UTF8(due), DESK_UTF8(durationText(left)));
  }
  const std::int64_t over = secondsDelta(nowToMinute, rtime);
  if (over <= kOneDay) return formatText("%s(到期)", DESK_UTF8(due));
  return formatText("%s(过期%s)", DESK_UTF8(due), DESK_UTF8(durationText(over)));
}

// Charge and refund must match exactly, while the product kind is a bit test; charge is tested
// first.
QString consumeTypeText(int consumetype, const QString &productName) {
  if (consumetype == kConsumeCharge) return QStringLiteral("充值");
  if (consumetype & kConsumeProduct)
    return productName.isEmpty() ? QStringLiteral("消费") : productName;
  if (consumetype == kConsumeRefund) return QStringLiteral("退款");
  return QStringLiteral("<未知>");
}

QString quantityText(int consumetype, int quantity, const QString &unitText) {
  if (quantity < 1) return {};
  if (consumetype == kConsumeCharge) return formatText("%d%s", quantity, DESK_UTF8(unitText));
  if (consumetype & kConsumeProduct) return formatText("%d次", quantity);
  return formatText("%d", quantity);
}

QString validityText(int consumetype, std::uint64_t consumetime, std::uint64_t productendtime,
                     bool cardCountedByUses, int cardRemainTimes, std::uint64_t now) {
  if (consumetime == 0) return {};
  // A left of exactly 0 counts as expired in both branches.
  const std::int64_t left = secondsDelta(productendtime, toMinute(now));
  if (consumetype & kConsumeProduct) {
    QString text =
        left > 0 ? QStringLiteral("剩余:") + durationText(left) : QStringLiteral("已过期");
    if (cardCountedByUses) text += formatText(" (消费时卡剩余次数:%d)", cardRemainTimes);
    return text;
  }
  QString text = QStringLiteral("有效期至:") + dateTimeText(productendtime);
  if (left > 0) return text + QStringLiteral(" (剩余:") + durationText(left) + QStringLiteral(")");
  return text + QStringLiteral(" (已过期)");
}

} // namespace desk
