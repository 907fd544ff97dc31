// Decimal, floating-point and hexadecimal text forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kel_common/strings.h"

namespace {

// Zeros are padded after the sign, and the width counts the sign, so -5 at width 3 gives "-05". A
// width of 0 or below means no padding. A value longer than the width is never cut: 12345 at width
// 2 stays whole.
TEST(NumberText, DecimalFormsPadAfterTheSign) {
  struct Case {
    int64_t value;
    int width;
    const char *expected;
  };
  const Case cases[] = {
      {-5, 3, "-05"},
      {42, 0, "42"},
      {42, -3, "42"},
      {7, 4, "0007"},
      {12345, 2, "12345"},
      {0, 0, "0"},
      {INT64_MIN, 0, "-9223372036854775808"},
      {INT64_MAX, 0, "9223372036854775807"},
  };
  for (const Case &c : cases) {
    TAnsiString s;
    EXPECT_STREQ(s.IntToStr(c.value, c.width), c.expected) << c.value << "/" << c.width;
    // After IntToStr, the string's buffer holds at least 50 characters.
    EXPECT_GE(s.GetCapacity(), 50);
    char buffer[64];
    // IntToStrS writes into the caller's buffer and returns the number of characters, without the
    // terminator.
    EXPECT_EQ(TAnsiString::IntToStrS(buffer, c.value, c.width, false),
              static_cast<int>(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
    TWideString w;
    // The wide expected text is made by widening each ASCII character of the narrow one.
    std::u16string wide(c.expected, c.expected + std::strlen(c.expected));
    EXPECT_EQ(std::u16string(w.IntToStr(c.value, c.width)), wide);
  }
  TAnsiString s;
  EXPECT_STREQ(s.UIntToStr(UINT64_MAX), "18446744073709551615");
  EXPECT_STREQ(s.FromUInt64(UINT64_MAX), "18446744073709551615");
  EXPECT_STREQ(s.FromInt32(-17), "-17");
  char buffer[64];
  // When the last argument is true, the value is read as unsigned, so -1 becomes 2^64-1.
  TAnsiString::IntToStrS(buffer, -1, 0, true);
  EXPECT_STREQ(buffer, "18446744073709551615");
  TAnsiString::UIntToStrS(buffer, 9, 3);
  EXPECT_STREQ(buffer, "009");
  // A width of 80 is reached even though it is larger than the 50-character capacity checked
  // above.
  EXPECT_EQ(std::strlen(s.IntToStr(1, 80)), 80u);
}

TEST(NumberText, LenientDecimalReader) {
  struct Case {
    const char *text;
    int offset, maxDigits;
    int32_t expected;
  };
  // Whitespace, including "\n\r\v\f", is skipped first, then an optional sign, then digits up to
  // the first non-digit. Text without digits gives 0. "12345" at offset 1 with 2 digits reads
  // "23". "4294967297" is 2^32+1 and wraps to 1. An offset past the end gives 0.
  const Case cases[] = {
      {" \t-42abc", 0, 0, -42}, {"12345", 1, 2, 23},
      {"-", 0, 0, 0},           {"+17", 0, 0, 17},
      {"abc", 0, 0, 0},         {"\n\r\v\f 9", 0, 0, 9},
      {"12345", 3, 0, 12345},   {"4294967297", 0, 0, 1},
      {"12", 5, 1, 0},          {"", 0, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(TAnsiString::StrToInt(c.text, c.offset, c.maxDigits), c.expected) << c.text;
    std::u16string wide(c.text, c.text + std::strlen(c.text));
    EXPECT_EQ(TWideString::StrToInt(wide.c_str(), c.offset, c.maxDigits), c.expected) << c.text;
  }
  // A null text reads as 0.
  EXPECT_EQ(TAnsiString::StrToInt(nullptr, 0, 0), 0);
  EXPECT_EQ(TAnsiString::StrToInt64("-9223372036854775808", 0, 0), INT64_MIN);
  EXPECT_EQ(TAnsiString::StrToInt64("1099511627776", 0, 0), 1099511627776LL);
  EXPECT_EQ(TAnsiString("  77x").ToInt32(), 77);
  // Offset 5 with 2 digits reads "05" from "2013-05", giving 5.
  EXPECT_EQ(TAnsiString("2013-05").ToInt64(5, 2), 5);
}

TEST(NumberText, FloatingPointForms) {
  // toFloat skips leading spaces and stops at trailing junk. An empty string reads as 0.
  EXPECT_DOUBLE_EQ(TAnsiString(" 3.25xyz").toFloat(), 3.25);
  EXPECT_DOUBLE_EQ(TAnsiString("-1e3").toFloat(), -1000.0);
  EXPECT_DOUBLE_EQ(TAnsiString().toFloat(), 0.0);
  EXPECT_DOUBLE_EQ(TWideString(u"价12.5").ToDouble(1), 12.5);
  EXPECT_DOUBLE_EQ(TWideString(u"12.5").ToDouble(0, 2), 12.0);
  EXPECT_FLOAT_EQ(TWideString(u"0.5").ToFloat(), 0.5f);
  EXPECT_DOUBLE_EQ(TWideString(u"1").ToDouble(5), 0.0);
  struct Case {
    double value;
    int digits;
    const char *expected;
  };
  // digits is the number of significant digits. Trailing zeros are dropped, but a whole number
  // keeps its point, as in "12.". Very large or small values switch to exponent form with at least
  // two exponent digits.
  const Case cases[] = {
      {12.0, 5, "12."}, {3.14159, 3, "3.14"}, {-314150.0, 7, "-314150."},
      {0.5, 4, "0.5"},  {1e20, 5, "1.e+20"},  {1.5e-7, 3, "1.5e-07"},
  };
  for (const Case &c : cases) {
    TAnsiString s;
    EXPECT_STREQ(s.fromFloat(c.value, c.digits), c.expected) << c.value;
  }
}

TEST(NumberText, HexReaderReadsBackwards) {
  struct Case {
    const char *text;
    int n;
    uint64_t expected;
  };
  // An optional 0x or 0X prefix is skipped, and letters are read in either case. n limits the
  // characters read: "ABC" with 2 reads "AB", which is 171. Of 18 digits, only the last 16 survive
  // in 64 bits. An n beyond the text stops at its end.
  const Case cases[] = {
      {"0x1A2B", 0, 6699},
      {"1A2B", 0, 6699},
      {"1a2b", 0, 6699},
      {"ABC", 2, 171},
      {"123456789ABCDEF012", 0, 0x3456789ABCDEF012ULL},
      {"", 0, 0},
      {"0X10", 0, 16},
      {"ffffffffffffffff", 0, UINT64_MAX},
      {"ab", 10, 171},
  };
  for (const Case &c : cases)
    EXPECT_EQ(hextoint(c.text, c.n), c.expected) << c.text;
  // A null text reads as 0.
  EXPECT_EQ(hextoint(nullptr, 0), 0u);
  // A time value written as "0x%llx", as the XML data file holds it, reads back.
  const uint64_t packed = 0x7DD0A4E7B05ULL;
  TAnsiString s;
  // Sprintf writes the value in lowercase hex behind a "0x" prefix, and hextoint must give back
  // exactly the same 64-bit value.
  s.Sprintf("0x%llx", static_cast<unsigned long long>(packed));
  EXPECT_EQ(hextoint(s.GetBuffer(), 0), packed);
}

} // namespace
