// Amounts of money written in Chinese capital numerals, as on a receipt:
// 30.5 yuan reads 叁拾元伍角, 30 yuan 叁拾元整, 100.05 yuan 壹佰元零伍分.
#pragma once

#include <QString>

#include <cstdint>

namespace desk {

// The largest amount in fen that has a text: fifteen digits.
inline constexpr std::int64_t kCapitalNumeralsMaxFen = 999'999'999'999'999;

// The amount (in fen, hundredths of a yuan) in capital numerals; a negative
// amount starts with 负. Zero gives the empty text, and so does an amount of
// more than fifteen digits, which has no text.
QString capitalNumeralsText(std::int64_t fen);

} // namespace desk
