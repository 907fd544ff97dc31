// The printf-style formatter: SQLite's conversions, quoting and limits.
#include <gtest/gtest.h>

#include <string>

#include "kel_common/strings.h"

namespace {

// Formats into a fresh TAnsiString and returns a copy of its text, so each case starts empty.
template <class... Args> std::string format(const char *pattern, Args... args) {
  TAnsiString s;
  s.Sprintf(pattern, args...);
  return s.GetBuffer();
}

TEST(Formatter, IntegerConversions) {
  struct Case {
    std::string actual, expected;
  };
  // Covers flags, widths and precisions given as literals and through '*' arguments; a negative
  // '*' width left-justifies, and %#x of 0 prints a plain 0 with no prefix.
  const Case cases[] = {
      {format("%d", -42), "-42"},
      {format("%i", 7), "7"},
      {format("%5d|", 42), "   42|"},
      {format("%-5d|", 42), "42   |"},
      {format("%05d", -42), "-0042"},
      {format("%+d", 5), "+5"},
      {format("% d", 5), " 5"},
      {format("%.3d", 5), "005"},
      {format("%u", 4000000000u), "4000000000"},
      {format("%x", 255), "ff"},
      {format("%X", 255), "FF"},
      {format("%#x", 255), "0xff"},
      {format("%#X", 255), "0XFF"},
      {format("%#x", 0), "0"},
      {format("%o", 8), "10"},
      {format("%#o", 8), "010"},
      {format("%lld", 1LL << 40), "1099511627776"},
      {format("%lld", INT64_MIN), "-9223372036854775808"},
      {format("%llu", UINT64_MAX), "18446744073709551615"},
      {format("%ld", 1L << 40), "1099511627776"},
      {format("%llx", 0x7DD0A4E7B05ULL), "7dd0a4e7b05"},
      {format("%*d", 4, 1), "   1"},
      {format("%*d|", -4, 1), "1   |"},
      {format("%.*d", 3, 1), "001"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.actual, c.expected);
}

TEST(Formatter, FloatingPointConversions) {
  EXPECT_EQ(format("%f", 1.5), "1.500000");
  EXPECT_EQ(format("%.2f", 3.14159), "3.14");
  EXPECT_EQ(format("%8.3f|", -2.5), "  -2.500|");
  EXPECT_EQ(format("%-8.1f|", 2.75), "2.8     |");
  EXPECT_EQ(format("%e", 12345.678), "1.234568e+04");
  EXPECT_EQ(format("%E", 0.5), "5.000000E-01");
  EXPECT_EQ(format("%g", 0.0001), "0.0001");
  EXPECT_EQ(format("%G", 1e-10), "1E-10");
  EXPECT_EQ(format("%010.2f", 3.5), "0000003.50");
  // Precisions beyond the limit are cut, not obeyed.
  EXPECT_EQ(format("%.400f", 1.0).size(), 2u + 165u);
}

TEST(Formatter, TextConversions) {
  const char *none = nullptr;
  EXPECT_EQ(format("[%s]", "abc"), "[abc]");
  EXPECT_EQ(format("[%S]", "abc"), "[abc]");
  // A null %s prints nothing.
  EXPECT_EQ(format("[%s]", none), "[]");
  EXPECT_EQ(format("[%5s]", "ab"), "[   ab]");
  EXPECT_EQ(format("[%-5s]", "ab"), "[ab   ]");
  EXPECT_EQ(format("[%.2s]", "abcdef"), "[ab]");
  // With '!' the precision counts characters, not bytes, so two three-byte characters are kept
  // whole.
  EXPECT_EQ(format("[%!.2s]", "中文字"), "[中文]");
  EXPECT_EQ(format("[%c%c]", 'o', 'k'), "[ok]");
  // For %c the precision repeats the character, so '*' with .3 gives three.
  EXPECT_EQ(format("[%.3c]", '*'), "[***]");
  EXPECT_EQ(format("100%%"), "100%");
  // A lone '%' at the end is printed as it is.
  EXPECT_EQ(format("50%"), "50%");
  // An unknown conversion ends the output at that point.
  EXPECT_EQ(format("a%yb"), "a");
  EXPECT_EQ(format("%s and %s", "x", "y"), "x and y");
  // Text arguments are not capped: all 5000 bytes come through, unlike the widths below.
  EXPECT_EQ(format("%s", std::string(5000, 'L').c_str()).size(), 5000u);
  char *owned = TAnsiString::Dup("freed");
  // %z prints text made by TAnsiString::Dup just as %s would; the test hands the pointer over and
  // does not free it.
  EXPECT_EQ(format("[%z]", owned), "[freed]");
}

TEST(Formatter, SqlQuotingMatchesSqlite) {
  const char *none = nullptr;
  struct Case {
    std::string actual, expected;
  };
  // %q doubles single quotes only, %Q also wraps the text in quotes and prints NULL for null, and
  // %w doubles double quotes; a null %q prints (NULL). With %.3q the precision counts input
  // characters before doubling, so a'b becomes a''b.
  const Case cases[] = {
      {format("'%q'", "it's"), "'it''s'"},
      {format("'%q'", "''"), "''''''"},
      {format("%q", none), "(NULL)"},
      {format("%Q", "it's"), "'it''s'"},
      {format("%Q", none), "NULL"},
      {format("%Q", ""), "''"},
      {format("\"%w\"", "a\"b"), "\"a\"\"b\""},
      {format("%w", "it's"), "it's"},
      {format("%q", "say \"hi\""), "say \"hi\""},
      {format("(fcaption LIKE '%%%q%%' OR fname LIKE '%%%q%%')", "O'Neil", "O'Neil"),
       "(fcaption LIKE '%O''Neil%' OR fname LIKE '%O''Neil%')"},
      {format("%.3q", "a'bcdef"), "a''b"},
      {format("%6Q|", "x"), "   'x'|"},
      {format("INSERT INTO t VALUES('%q');", "'); DROP TABLE t; --"),
       "INSERT INTO t VALUES('''); DROP TABLE t; --');"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.actual, c.expected);
  // 3000 quotes double to 6000, so quoted output is not capped the way widths are.
  std::string quotes(3000, '\'');
  EXPECT_EQ(format("%q", quotes.c_str()), std::string(6000, '\''));
}

TEST(Formatter, WidthsAreCapped) {
  // Huge widths and precisions are capped, which gives fixed sizes: 340 characters for a width,
  // 310 for a precision on a one-digit number.
  EXPECT_EQ(format("%1000d", 1).size(), 340u);
  EXPECT_EQ(format("%*s", 100000, "x").size(), 340u);
  EXPECT_EQ(format("%.500d", 1).size(), 310u);
}

TEST(Formatter, CountAndPointer) {
  int count = -1;
  // %n stores the count written so far, 3, and adds nothing to the output.
  EXPECT_EQ(format("abc%n!", &count), "abc!");
  EXPECT_EQ(count, 3);
  // %p prints lowercase hex without a 0x prefix.
  EXPECT_EQ(format("%p", reinterpret_cast<void *>(0xBEEF)), "beef");
}

TEST(Formatter, ReplacesContentAndReusesBuffer) {
  // The preallocated capacity of 64 is kept across Sprintf calls that fit in it.
  TAnsiString s(64, capacitytag());
  s.SetText("old content");
  s.Sprintf("%d-%s", 5, "x");
  EXPECT_STREQ(s.GetBuffer(), "5-x");
  EXPECT_EQ(s.GetCapacity(), 64);
  s.Sprintf("%s", "");
  EXPECT_STREQ(s.GetBuffer(), "");
  // A null pattern leaves an empty string.
  s.Sprintf(nullptr);
  EXPECT_STREQ(s.GetBuffer(), "");
}

TEST(Formatter, WideFormatTakesWideTexts) {
  TWideString s;
  const char16_t *none = nullptr;
  // In the wide form, %s takes char16_t text.
  s.Sprintf(u"%s借了%d本书", u"张三", 2);
  EXPECT_EQ(std::u16string(s.GetBuffer()), u"张三借了2本书");
  s.Sprintf(u"'%q' %Q %Q", u"它's", u"x", none);
  EXPECT_EQ(std::u16string(s.GetBuffer()), u"'它''s' 'x' NULL");
  // %c takes a char16_t, and %05.1f rounds 2.75 to 2.8, zero-padded to five characters.
  s.Sprintf(u"%c%05.1f%%", u'≈', 2.75);
  EXPECT_EQ(std::u16string(s.GetBuffer()), u"≈002.8%");
  std::u16string longText(1000, u'书');
  s.Sprintf(u"%s", longText.c_str());
  // length counts the 1000 char16_t units.
  EXPECT_EQ(s.length(), 1000);
}

} // namespace
