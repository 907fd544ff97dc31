#include "capital_numerals.h"

namespace desk {

QString capitalNumeralsText(std::int64_t fen) {
  if (fen < -kCapitalNumeralsMaxFen || fen > kCapitalNumeralsMaxFen) return {};
  const bool negative = fen < 0;
  // Right-aligned in fifteen places: each place has its own unit, from 万
  // (ten thousand of 亿) down to 分.
  const QString digits =
      QString::number(negative ? -fen : fen).rightJustified(15, QLatin1Char(' '));
  static const QString numerals = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
  static const QString units = QStringLiteral("万仟佰拾亿仟佰拾万仟佰拾元角分");
  QString text;
  for (int place = 0; place < 15; ++place) {
    const QChar digit = digits[place];
    if (digit == QLatin1Char(' ')) continue;
    text += numerals[digit.unicode() - '0'];
    text += units[place];
  }
  // Zeros inside the number collapse to one 零; zero units vanish.
  static const char *const pairs[][2] = {
      {"零元", "元"}, {"零拾", "零"}, {"零佰", "零"},   {"零仟", "零"}, {"零万", "万"},
      {"零亿", "亿"}, {"亿万", "亿"}, {"零零零", "零"}, {"零零", "零"}, {"零万", "万"},
      {"零亿", "亿"}, {"亿万", "亿"}, {"零元", "元"}};
  for (const auto &[from, to] : pairs)
    text.replace(QString::fromUtf8(from), QString::fromUtf8(to));
  if (text.contains(QStringLiteral("零分")))
    text.replace(QStringLiteral("零角"), QStringLiteral("整"));
  else
    text.replace(QStringLiteral("零角"), QStringLiteral("零"));
  text.remove(QStringLiteral("零分"));
  if (negative && !text.isEmpty()) text.prepend(QStringLiteral("负"));
  return text;
}

} // namespace desk
