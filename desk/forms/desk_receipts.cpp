/*
 * Builds the receipts for a charge, a consumption and a lending from the member record and the
 * values a chain just stored. Each public builder starts from memberReceipt, which fills the
 * title, the time, the member's name and the card number. It then appends its own item lines and,
 * for the money receipts, the amount. Payments arrive in tenths of a yuan and the receipt keeps
 * fen, so each builder multiplies by ten.
 */
#include "desk_receipts.h"

#include "text_helpers.h"

#include <kel_datetime/datetime.h>
#include <orlix_db/members.h>

namespace desk {

namespace {

// Copies the packed time's fields one by one into a QDateTime, so the receipt shows the stored
// clock values as they are.
QDateTime localTime(std::uint64_t packed) {
  const TDateTime time(packed);
  return QDateTime(QDate(int(time.year()), int(time.month()), int(time.day())),
                   QTime(int(time.hour()), int(time.minute()), int(time.second())));
}

QString dateText(std::uint64_t packed) {
  const TDateTime time(packed);
  // Zero-padded year, month and day joined by dashes; the time of day is dropped.
  return QString::asprintf("%04u-%02u-%02u", time.year(), time.month(), time.day());
}

Receipt memberReceipt(const QString &title, const tmember_record &member, std::uint64_t now) {
  Receipt receipt;
  receipt.title = title;
  receipt.time = localTime(now);
  receipt.memberName = QString::fromStdString(member.membername);
  receipt.cardNumber = QString::fromStdString(member.cardid);
  return receipt;
}

} // namespace

Receipt chargeReceipt(const tmember_record &member, const ChargeReceiptValues &values,
                      std::uint64_t now) {
  Receipt receipt = memberReceipt(QStringLiteral("充值收据"), member, now);
  receipt.items << QStringLiteral("会员卡充值，有效期至 %1").arg(dateText(values.newEndTime));
  if (values.countedByUses) receipt.items << QStringLiteral("新增次数：%1 次").arg(values.units);
  if (values.discountTenths != 0)
    receipt.items << QStringLiteral("优惠：%1 元").arg(moneyText(values.discountTenths));
  // Widened to 64 bits before multiplying so a large tenth count cannot overflow int; for example
  // 125 tenths (12.5 yuan) becomes 1250 fen.
  receipt.amountFen = std::int64_t(values.paymentTenths) * 10;
  return receipt;
}

Receipt consumeReceipt(const tmember_record &member, const QString &product, int paymentTenths,
                       std::uint64_t now) {
  Receipt receipt = memberReceipt(QStringLiteral("消费收据"), member, now);
  receipt.items << QStringLiteral("消费项目：%1").arg(product);
  receipt.amountFen = std::int64_t(paymentTenths) * 10;
  return receipt;
}

Receipt lendingReceipt(const tmember_record &member, const std::vector<std::string> &titles,
                       std::uint64_t dueTime, std::uint64_t now) {
  Receipt receipt = memberReceipt(QStringLiteral("借书凭条"), member, now);
  // One line per title in the given order; an empty list adds none, and the count line below then
  // says 0.
  for (const std::string &title : titles)
    receipt.items << QStringLiteral("《%1》").arg(QString::fromStdString(title));
  // The count comes from titles.size(), so duplicate titles are counted each time they appear.
  receipt.items
      << QStringLiteral("共 %1 本，归还日期：%2").arg(titles.size()).arg(dateText(dueTime));
  return receipt;
}

} // namespace desk
