/*
 * Converts record values between the data file's text forms and their C++ types. guidText and
 * timeText write; the readNumber overloads and readGUID read. The int and int64_t readers share
 * readDecimal with different bounds, so a value outside the target type fails instead of wrapping.
 * readGUID accepts exactly the form guidText writes, in the same byte order, so a GUID survives an
 * export and an import unchanged.
 */
#include "data_file_values.h"

#include <cstdio>
#include <cstring>

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only space, tab, newline and carriage return are skipped.
std::size_t skipBlanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() &&
         (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
  return at;
}

// Decimal text within [lowest, highest].
bool readDecimal(std::string_view text, int64_t lowest, int64_t highest, int64_t &value) {
  std::size_t at = skipBlanks(text);
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // Magnitudes up to 2^63 fit; anything longer is out of every range.
  uint64_t magnitude = 0;
  constexpr uint64_t kLimit = uint64_t{1} << 63;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const auto digit = static_cast<uint64_t>(text[at] - '0');
    // magnitude * 10 + digit stays at or below 2^63 exactly when magnitude <= (2^63 - digit) / 10;
    // "9223372036854775808" reaches 2^63 and is accepted only with a minus sign.
    if (magnitude > (kLimit - digit) / 10) return false;
    magnitude = magnitude * 10 + digit;
  }
  int64_t result;
  if (negative) {
    result = magnitude == kLimit ? INT64_MIN : -static_cast<int64_t>(magnitude);
  } else {
    // 2^63 without a minus sign does not fit in int64_t.
    if (magnitude == kLimit) return false;
    result = static_cast<int64_t>(magnitude);
  }
  if (result < lowest || result > highest) return false;
  value = result;
  return true;
}

} // namespace

std::string guidText(const GUID &guid) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  unsigned char bytes[sizeof(GUID)];
  std::memcpy(bytes, &guid, sizeof bytes);
  std::string text(2 * sizeof bytes, '0');
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    // High nibble first, bytes in memory order: a first byte of 0x3A gives "3A".
    text[2 * i] = kDigits[bytes[i] >> 4];
    text[2 * i + 1] = kDigits[bytes[i] & 0x0F];
  }
  return text;
}

std::string timeText(uint64_t packed) {
  char text[24];
  // "0x", at most 16 digits and the NUL need 19 of the 24 bytes.
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(packed));
  return text;
}

bool readNumber(std::string_view text, int &value) {
  int64_t wide = 0;
  // The bounds are those of int, so the narrowing cast below is exact.
  if (!readDecimal(text, INT32_MIN, INT32_MAX, wide)) return false;
  value = static_cast<int>(wide);
  return true;
}

bool readNumber(std::string_view text, int64_t &value) {
  return readDecimal(text, INT64_MIN, INT64_MAX, value);
}

bool readNumber(std::string_view text, uint64_t &value) {
  std::size_t at = skipBlanks(text);
  // The prefix is skipped only when both characters are present, so a lone "0" is read as a digit.
  if (at + 1 < text.size() && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X'))
    at += 2;
  uint64_t result = 0;
  for (; at < text.size() && hexDigit(text[at]) >= 0; ++at) {
    // Fails when the top 4 bits are already used, since the shift would lose them; leading zeros
    // pass because they leave the result 0.
    if (result >> 60 != 0) return false;
    result = result << 4 | static_cast<uint64_t>(hexDigit(text[at]));
  }
  // Reading stops at the first non-hexadecimal character, and the rest of the text is ignored.
  value = result;
  return true;
}

bool readGUID(std::string_view text, GUID &guid) {
  // Blanks and separators make the length differ, so they fail.
  if (text.size() != 2 * sizeof(GUID)) return false;
  unsigned char bytes[sizeof(GUID)];
  for (std::size_t i = 0; i < sizeof bytes; ++i) {
    const int high = hexDigit(text[2 * i]);
    const int low = hexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    bytes[i] = static_cast<unsigned char>(high << 4 | low);
  }
  // The GUID is written only after all 32 digits were valid.
  std::memcpy(&guid, bytes, sizeof bytes);
  return true;
}
