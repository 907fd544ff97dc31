// Decimal, floating-point and hexadecimal text forms of numbers.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "strings_core.h"

namespace {

using kel_strings::boundedLength;

// Room the member number forms make sure of before writing.
constexpr int kNumberBuffer = 50;
// Widths beyond this are not padded further: no number text needs more.
constexpr int kMaxWidth = 4000;

int clampWidth(int width) {
  return width > kMaxWidth ? kMaxWidth : width;
}

// Writes sign, zero padding and digits into out; returns the length.
template <class C> int writeDecimal(C *out, uint64_t magnitude, bool negative, int width) {
  char digits[24];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  int length = 0;
  if (negative) out[length++] = '-';
  for (int pad = clampWidth(width) - count - length; pad > 0; --pad)
    out[length++] = '0';
  while (count)
    out[length++] = digits[--count];
  out[length] = 0;
  return length;
}

uint64_t magnitudeOf(int64_t value) {
  return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

template <class S> auto *prepareNumberBuffer(S &s, int width) {
  using A = typename kel_strings::AccessOf<S>::type;
  int needed = std::max(kNumberBuffer, clampWidth(width) + 2);
  if (!kel_strings::Core<S>::reSetCapacity(s, needed))
    return static_cast<typename A::Char *>(nullptr);
  return A::buffer(s);
}

template <class C> bool isBlank(C c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

// The lenient decimal reader behind StrToInt and StrToInt64.
template <class U, class C> U readDecimal(const C *text, int offset, int maxDigits) {
  if (!text) return 0;
  int limit = INT_MAX;
  if (maxDigits != 0) {
    if (maxDigits < 0 || offset < 0 || boundedLength(text, offset) < offset) return 0;
    text += offset;
    limit = maxDigits;
  }
  while (isBlank(*text))
    ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  U value = 0;
  for (int read = 0; read < limit && *text >= '0' && *text <= '9'; ++read, ++text)
    value = value * 10 + static_cast<U>(*text - '0');
  return negative ? U(0) - value : value;
}

// strtod on the C locale's terms, whatever the process locale: blanks, an
// optional sign, then the longest number that can be read.
double readDouble(const char *text) {
  while (isBlank(*text))
    ++text;
  bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  double value = 0;
  std::from_chars(text, text + std::strlen(text), value);
  return negative ? -value : value;
}

} // namespace

int TAnsiString::IntToStrS(char *out, int64_t value, int width, bool isUnsigned) {
  if (!out) return 0;
  if (isUnsigned) return writeDecimal(out, static_cast<uint64_t>(value), false, width);
  return writeDecimal(out, magnitudeOf(value), value < 0, width);
}

int TAnsiString::UIntToStrS(char *out, uint64_t value, int width) {
  return out ? writeDecimal(out, value, false, width) : 0;
}

const char *TAnsiString::IntToStr(int64_t value, int width) {
  if (char *out = prepareNumberBuffer(*this, width))
    writeDecimal(out, magnitudeOf(value), value < 0, width);
  return GetBuffer();
}

const char *TAnsiString::UIntToStr(uint64_t value, int width) {
  if (char *out = prepareNumberBuffer(*this, width)) writeDecimal(out, value, false, width);
  return GetBuffer();
}

const char *TAnsiString::FromInt32(int32_t value) {
  return IntToStr(value, 0);
}
const char *TAnsiString::FromInt64(int64_t value) {
  return IntToStr(value, 0);
}
const char *TAnsiString::FromUInt64(uint64_t value) {
  return UIntToStr(value, 0);
}

int32_t TAnsiString::StrToInt(const char *text, int offset, int maxDigits) {
  return static_cast<int32_t>(readDecimal<uint32_t>(text, offset, maxDigits));
}

int64_t TAnsiString::StrToInt64(const char *text, int offset, int maxDigits) {
  return static_cast<int64_t>(readDecimal<uint64_t>(text, offset, maxDigits));
}

int32_t TAnsiString::ToInt32(int offset, int maxDigits) const {
  return StrToInt(buffer, offset, maxDigits);
}

int64_t TAnsiString::ToInt64(int offset, int maxDigits) const {
  return StrToInt64(buffer, offset, maxDigits);
}

double TAnsiString::toFloat() const {
  return buffer ? readDouble(buffer) : 0.0;
}

// _gcvt_s: %g with that many significant digits, but a decimal point always
// follows the mantissa's digits ("12." and "1.e+20").
const char *TAnsiString::fromFloat(double value, int digits) {
  if (digits < 1) digits = 1;
  if (digits > 17) digits = 17;
  char text[kNumberBuffer + 64];
  std::snprintf(text, sizeof text, "%.*g", digits, value);
  std::string form(text);
  bool finite = form.find_first_of("ni") == std::string::npos; // inf, nan
  if (finite && form.find('.') == std::string::npos) {
    // The point goes before the exponent, or at the end. Inserted by
    // iterator: the position is then plainly inside the text, where the
    // index form made the optimiser warn of an overlapping copy.
    const auto exponent = std::find(form.begin(), form.end(), 'e');
    form.insert(exponent, '.');
  }
  SetText(form.c_str());
  return GetBuffer();
}

const char16_t *TWideString::IntToStr(int64_t value, int width) {
  if (char16_t *out = prepareNumberBuffer(*this, width))
    writeDecimal(out, magnitudeOf(value), value < 0, width);
  return GetBuffer();
}

const char16_t *TWideString::FromInt32(int32_t value) {
  return IntToStr(value, 0);
}
const char16_t *TWideString::FromInt64(int64_t value) {
  return IntToStr(value, 0);
}

int32_t TWideString::StrToInt(const char16_t *text, int offset, int maxDigits) {
  return static_cast<int32_t>(readDecimal<uint32_t>(text, offset, maxDigits));
}

int64_t TWideString::StrToInt64(const char16_t *text, int offset, int maxDigits) {
  return static_cast<int64_t>(readDecimal<uint64_t>(text, offset, maxDigits));
}

int32_t TWideString::ToInt32(int offset, int maxDigits) const {
  return StrToInt(buffer, offset, maxDigits);
}

int64_t TWideString::ToInt64(int offset, int maxDigits) const {
  return StrToInt64(buffer, offset, maxDigits);
}

double TWideString::ToDouble(int offset, int n) const {
  int len = length();
  if (offset < 0 || offset >= len) return 0.0;
  int available = len - offset;
  int count = n > 0 && n < available ? n : available;
  // Only an ASCII prefix can be part of a number.
  std::string narrow;
  for (int i = 0; i < count && buffer[offset + i] < 0x80; ++i)
    narrow += static_cast<char>(buffer[offset + i]);
  return readDouble(narrow.c_str());
}

float TWideString::ToFloat(int offset, int n) const {
  return static_cast<float>(ToDouble(offset, n));
}

uint64_t hextoint(const char *text, int n) {
  if (!text || !*text) return 0;
  int last = (n > 0 ? boundedLength(text, n) : kel_strings::textLength(text)) - 1;
  uint64_t value = 0;
  for (int i = last, shift = 0; i >= 0 && shift < 64; --i, shift += 4) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 'x' || c == 'X') break;
    uint64_t nibble = ((c & 0x40) ? c - 7 : c) & 0xF;
    value |= nibble << shift;
  }
  return value;
}
