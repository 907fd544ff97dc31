// Character-set conversions: members and plain functions, round trips and
// invalid input.
#include <gtest/gtest.h>

#include <string>

#include "kel_common/strings.h"

namespace {

// The same four characters in UTF-8 and in UTF-16.
const char *kChineseUtf8 = "中文图书";
const char16_t *kChineseUtf16 = u"中文图书";

TEST(Charset, KnownEncodings) {
  char out[64];
  // The return value counts output bytes without the terminator: 4 bytes for two characters.
  EXPECT_EQ(StrUTF8ToGB2312(out, sizeof out, "中文", -1), 4);
  EXPECT_EQ(std::string(out), "\xD6\xD0\xCE\xC4");
  char16_t wide[32];
  // Here the count is in UTF-16 units: 2.
  EXPECT_EQ(Big5CodeToUnicode(wide, 32, "\xA4\xA4\xA4\xE5", -1), 2);
  EXPECT_EQ(std::u16string(wide), u"中文");
  EXPECT_EQ(StrUTF8ToLatin9(out, sizeof out, "€", -1), 1);
  EXPECT_EQ(std::string(out), "\xA4");
  // The output is UTF-8, and "€é" takes 3 + 2 = 5 bytes.
  EXPECT_EQ(StrLatin9ToUTF8(out, sizeof out, "\xA4\xE9"), 5);
  EXPECT_EQ(std::string(out), "€é");
  EXPECT_EQ(StrGB18030ToUTF8(out, sizeof out, "\xD6\xD0"), 3);
  EXPECT_EQ(std::string(out), "中");
}

// For every charset, Unicode to charset to Unicode, and charset to UTF-8 to charset, must both
// reproduce the input.
TEST(Charset, RoundTripsThroughEveryCharacterSet) {
  struct Case {
    const char *name;
    std::u16string text;
  };
  const Case cases[] = {
      {"gb2312", u"中文图书馆借书"}, {"gb18030", u"中文€é😀"},  {"BIG5", u"中文圖書館"},
      {"Latin-9", u"Café €5"},       {"UTF8", u"任何 text 😀"},
  };
  for (const Case &c : cases) {
    char narrow[128];
    int bytes = StrUnicodeToAny(c.name, narrow, sizeof narrow, c.text.c_str());
    ASSERT_GT(bytes, 0) << c.name;
    char16_t back[64];
    EXPECT_EQ(AnyToUnicode(c.name, back, 64, narrow, bytes), static_cast<int>(c.text.size()));
    EXPECT_EQ(std::u16string(back), c.text) << c.name;
    char utf8[128];
    // The target charset comes first and the source second; an input length of -1 means a
    // zero-terminated input.
    int utf8Bytes = AnyToAny("UTF8", c.name, utf8, sizeof utf8, narrow, -1);
    ASSERT_GT(utf8Bytes, 0);
    char again[128];
    // The second trip must give exactly as many bytes as the first.
    EXPECT_EQ(StrUTF8ToAny(c.name, again, sizeof again, utf8, utf8Bytes), bytes);
    EXPECT_EQ(std::string(again), std::string(narrow));
  }
}

TEST(Charset, PlainFunctionRefusals) {
  char out[8] = "junk";
  char16_t wide[8] = u"junk";
  // A null source returns 0 and still empties the output.
  EXPECT_EQ(StrUnicodeToUtf8(out, sizeof out, nullptr), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(StrUnicodeToUtf8(out, 0, u"x"), 0);
  EXPECT_EQ(StrUnicodeToUtf8(nullptr, 8, u"x"), 0);
  // An unknown charset gives -1, which is kept apart from the 0 that refusals return.
  EXPECT_EQ(StrUnicodeToAny("no-such-charset", out, sizeof out, u"x"), -1);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(AnyToUnicode("no-such-charset", wide, 8, "x", -1), -1);
  EXPECT_EQ(wide[0], 0);
  EXPECT_EQ(AnyToAny("UTF8", "no-such-charset", out, sizeof out, "x", -1), -1);
  // A result that does not fit with its terminator leaves the output empty.
  std::string junk = "junk";
  std::copy(junk.begin(), junk.end(), out);
  // "中" needs 3 bytes plus a terminator. A size of 3 fails as a whole instead of truncating, while
  // 4 fits.
  EXPECT_EQ(StrUnicodeToUtf8(out, 3, u"中"), 0);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(StrUnicodeToUtf8(out, 4, u"中"), 3);
  // "ab" needs three units including the terminator, so two are too few.
  EXPECT_EQ(StrUtf8ToUnicode(wide, 2, "ab", -1), 0);
  EXPECT_EQ(wide[0], 0);
  // The source length of 3 limits how much input is read.
  EXPECT_EQ(StrUtf8ToUnicode(wide, 8, "abcdef", 3), 3);
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_EQ(StrASCIIToUnicode(wide, 8, "ok"), 2);
  EXPECT_EQ(StrUnicodeToASCII(out, sizeof out, u"ok"), 2);
}

TEST(Charset, InvalidBytesBecomeSubstitutes) {
  char16_t wide[32];
  // A lone continuation byte, a truncated sequence and an overlong form.
  EXPECT_GT(StrUtf8ToUnicode(wide, 32,
                             "a\x80"
                             "b\xE4\xB8"
                             "c\xC0\xAF",
                             -1),
            0);
  std::u16string decoded(wide);
  EXPECT_EQ(decoded.front(), u'a');
  // Bad bytes become U+FFFD and decoding goes on, so 'c' still appears.
  EXPECT_NE(decoded.find(u'\xFFFD'), std::u16string::npos);
  EXPECT_NE(decoded.find(u'c'), std::u16string::npos);
  char out[64];
  // Invalid input still yields output, and the plain 'x' survives it.
  EXPECT_GT(StrGB18030ToUTF8(out, sizeof out, "\x81\x30x\xFF"), 0);
  EXPECT_NE(std::string(out).find('x'), std::string::npos);
  // A sequence cut at the very end of the input is not read past.
  const char truncated[] = {'\xE4', '\xB8'};
  // The array has no terminator, so only the given length of 2 keeps reading inside it.
  EXPECT_GT(StrUtf8ToUnicode(wide, 32, truncated, 2), 0);
  // An unpaired surrogate is written as a substitute, not as broken UTF-8.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  EXPECT_GT(StrUnicodeToUtf8(out, sizeof out, lone), 0);
  EXPECT_EQ(std::string(out), "a\xEF\xBF\xBD"
                              "b");
}

// This round trip passes only where the process charset can hold these characters.
TEST(Charset, SystemCodePageIsTheProcessCharset) {
  char out[64];
  char16_t wide[32];
  EXPECT_GT(StrUnicodeToANSI(out, sizeof out, kChineseUtf16), 0);
  EXPECT_EQ(StrANSIToUnicode(wide, 32, out), 4);
  EXPECT_EQ(std::u16string(wide), kChineseUtf16);
}

TEST(CharsetMembers, WideAndNarrowRoundTrips) {
  TWideString wide;
  EXPECT_TRUE(wide.FromUTF8(kChineseUtf8));
  EXPECT_EQ(std::u16string(wide.GetBuffer()), kChineseUtf16);
  EXPECT_STREQ(wide.utf8().GetBuffer(), kChineseUtf8);
  TAnsiString gb;
  EXPECT_TRUE(gb.FromWideString(kChineseUtf16, kel::mibGB2312));
  TWideString back;
  EXPECT_TRUE(back.FromGB3212(gb.GetBuffer()));
  EXPECT_EQ(std::u16string(back.GetBuffer()), kChineseUtf16);
  EXPECT_TRUE(gb.FromWideString(kChineseUtf16, kel::mibUTF8));
  EXPECT_STREQ(gb.GetBuffer(), kChineseUtf8);
  // For this value outside the named constants, the test expects the same UTF-8 bytes.
  EXPECT_TRUE(gb.FromWideString(kChineseUtf16, static_cast<kel::TMIBCharSet>(3)));
  EXPECT_STREQ(gb.GetBuffer(), kChineseUtf8);
  TAnsiString ansi = wide.ansi();
  TWideString fromAnsi;
  EXPECT_TRUE(fromAnsi.FromANSI(ansi.GetBuffer()));
  EXPECT_EQ(std::u16string(fromAnsi.GetBuffer()), kChineseUtf16);
}

TEST(CharsetMembers, NullSourcesGiveNoBuffer) {
  TAnsiString narrow("old");
  narrow.FromWideString(nullptr, kel::mibUTF8);
  // A null source leaves no buffer at all, not an empty one, and the old content is gone.
  EXPECT_EQ(narrow.GetBufferVar(), nullptr);
  TWideString wide(u"old");
  wide.FromUTF8(nullptr);
  EXPECT_EQ(wide.GetBufferVar(), nullptr);
  EXPECT_TRUE(TWideString().utf8().IsEmpty());
  narrow.fromGB18030ToUTF8(nullptr);
  EXPECT_EQ(narrow.GetBufferVar(), nullptr);
}

TEST(CharsetMembers, ConvertMembersInPlace) {
  TAnsiString s("\xD6\xD0\xCE\xC4");
  EXPECT_TRUE(s.convertGB18030ToUTF8());
  EXPECT_STREQ(s.GetBuffer(), "中文");
  EXPECT_TRUE(s.fromLatin9ToUTF8("\xA4"));
  EXPECT_STREQ(s.GetBuffer(), "€");
  s.SetText("\xA4\xA4");
  EXPECT_TRUE(s.convertAnyToUtf8("BIG5"));
  EXPECT_STREQ(s.GetBuffer(), "中");
  EXPECT_TRUE(s.convertAnyToUtf8("UTF-8"));
  EXPECT_STREQ(s.GetBuffer(), "中");
  // A failed conversion keeps the previous content.
  EXPECT_FALSE(s.convertAnyToUtf8("no-such-charset"));
  EXPECT_STREQ(s.GetBuffer(), "中");
  EXPECT_TRUE(s.fromANSIToUTF8("图书"));
  EXPECT_STREQ(s.GetBuffer(), "图书");
  EXPECT_TRUE(s.fromUTF8ToANSI("图书"));
  EXPECT_STREQ(s.GetBuffer(), "图书");
  TAnsiString empty("");
  EXPECT_TRUE(empty.convertGB18030ToUTF8());
  // Converting empty text leaves no buffer.
  EXPECT_EQ(empty.GetBufferVar(), nullptr);
}

TEST(CharsetMembers, QuickAsciiForms) {
  TAnsiString narrow;
  // Quick forms stop at the first non-ASCII unit, and += on a wide text does the same.
  narrow.FromWideStringQuick(u"abc中def");
  EXPECT_STREQ(narrow.GetBuffer(), "abc");
  narrow += u"xy中z";
  EXPECT_STREQ(narrow.GetBuffer(), "abcxy");
  TWideString wide;
  // The count limits the input to its first three bytes.
  wide.FromASCIIQuick("abcdef", 3);
  EXPECT_EQ(std::u16string(wide.GetBuffer()), u"abc");
  wide.FromASCIIQuick("ab\xE4z");
  EXPECT_EQ(std::u16string(wide.GetBuffer()), u"ab");
}

} // namespace
