// Zero-terminated text helpers exported under plain names.
#include <gtest/gtest.h>

#include <string>

#include "kel_common/strings.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, because only its sign is checked.
int sign(int value) {
  return (value > 0) - (value < 0);
}

TEST(PlainText, CompareWithNulls) {
  struct Case {
    const char *a, *b;
    int expected;
  };
  // Null equals both null and "", and it sorts below any non-empty text. "\xE4" sorts above "a",
  // so kel_strcmpnil compares bytes as unsigned, unlike KEL_strncmp below.
  const Case cases[] = {
      {nullptr, nullptr, 0}, {nullptr, "", 0}, {"", nullptr, 0}, {nullptr, "a", -1},
      {"a", nullptr, 1},     {"a", "b", -1},   {"b", "a", 1},    {"ab", "ab", 0},
      {"\xE4", "a", 1},      {"a", "ab", -1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(sign(kel_strcmpnil(c.a, c.b)), c.expected)
        << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");
  }
  EXPECT_EQ(kel_strcmpnilw(u"中", u"中"), 0);
  EXPECT_LT(kel_strcmpnilw(nullptr, u"x"), 0);
  EXPECT_EQ(kel_strcmpnilw(u"", nullptr), 0);
  EXPECT_EQ(kel_strcmpnilw(u"b", u"a"), 1);
}

TEST(PlainText, BoundedAndCaseFreeComparisons) {
  EXPECT_EQ(KEL_strncmp("abcX", "abcY", 3), 0);
  // When the count reaches the differing characters, the result is their difference, not just its
  // sign.
  EXPECT_EQ(KEL_strncmp("abcX", "abcY", 4), 'X' - 'Y');
  EXPECT_EQ(KEL_strncmp("a", "b", 0), 0);
  EXPECT_LT(KEL_strncmp("\xE4", "a", 1), 0); // bytes taken as signed values
  EXPECT_EQ(KEL_stricmp("Library", "lIBRARY"), 0);
  EXPECT_GT(KEL_stricmp("b", "A"), 0);
  EXPECT_LT(KEL_stricmp("ab", "ABC"), 0);
  EXPECT_EQ(KEL_strnicmp("BOOKshelf", "bookcase", 4), 0);
  EXPECT_NE(KEL_strnicmp("BOOKshelf", "bookcase", 5), 0);
  // A null text compares equal to "", just as it does with kel_strcmpnil.
  EXPECT_EQ(KEL_stricmp(nullptr, ""), 0);
}

TEST(PlainText, DuplicatesAndCopies) {
  // The copy is allocated with new[] and released with delete[]. A null text gives a null copy.
  char *copy = kel_strdupa("图书");
  EXPECT_STREQ(copy, "图书");
  delete[] copy;
  EXPECT_EQ(kel_strdupa(nullptr), nullptr);
  int length = -1;
  // The length written back counts characters without the terminator. The wide form counts 16-bit
  // units, so "中文" gives 2.
  copy = kel_ansistrduplen_impl("abc", &length);
  EXPECT_EQ(length, 3);
  delete[] copy;
  char16_t *wide = kel_strduplen_impl(u"中文", &length);
  EXPECT_EQ(std::u16string(wide), u"中文");
  EXPECT_EQ(length, 2);
  delete[] wide;
  wide = kel_strdup_impl(u"");
  EXPECT_EQ(wide[0], 0);
  delete[] wide;
  EXPECT_EQ(kel_strdup_impl(nullptr), nullptr);

  char buffer[16] = "junk";
  // GetLenANSICopy copies the text and returns its length without the terminator. DumpANSIStr
  // instead returns the bytes written including the terminator, so "xy" gives 3 and null writes ""
  // and gives 1. GetANSIStrDumpSize gives that same count without writing anything.
  EXPECT_EQ(GetLenANSICopy(buffer, "abc"), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(DumpANSIStr("xy", buffer), 3);
  EXPECT_STREQ(buffer, "xy");
  EXPECT_EQ(DumpANSIStr(nullptr, buffer), 1);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetANSIStrDumpSize("abcd"), 5);
  EXPECT_EQ(GetANSIStrDumpSize(nullptr), 1);
  EXPECT_EQ(GetANSIStrDumpSize(""), 1);
}

} // namespace
