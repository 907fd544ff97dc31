// Cell texts of the desk's record lists that depend only on the record's
// values and the current time: dates, book prices and formats, the due text
// of a lending, and the type, quantity and validity texts of a charge or
// consumption. Times are packed date-time values.
#pragma once

#include <QString>

#include <cstdint>

namespace desk {

// "yyyy/mm/dd" and "yyyy/mm/dd hh:mm:ss"; empty for the null time.
QString dateText(std::uint64_t packed);
QString dateTimeText(std::uint64_t packed);

// A book price in hundredths of a yuan: 1205 -> "12.05", 5 -> "0.05".
QString priceText(std::int64_t hundredths);
// "16开", "16开(大)" for 17; empty for 0 or less.
QString bookFormatText(int booksize);

// The "应归还" text of a lending due at rtime with its status, at now.
QString dueText(std::uint64_t rtime, int status, std::uint64_t now);

// Kinds of consumes rows.
inline constexpr int kConsumeCharge = 0x10000;
inline constexpr int kConsumeProduct = 0x20000;
inline constexpr int kConsumeRefund = 0x40000;

// "充值", the product's name (or "消费"), "退款" or "<未知>".
QString consumeTypeText(int consumetype, const QString &productName);
// The quantity with its unit; unitText is the card type's unit for charges.
QString quantityText(int consumetype, int quantity, const QString &unitText);
// The "有效期记录" text of a row at now; a consumption on a card counted by
// uses also says how many uses the card had left.
QString validityText(int consumetype, std::uint64_t consumetime, std::uint64_t productendtime,
                     bool cardCountedByUses, int cardRemainTimes, std::uint64_t now);

// Seconds from b to a with both taken to the minute.
std::int64_t secondsToMinute(std::uint64_t a, std::uint64_t b);

} // namespace desk
