// TAnsiString and TWideString: buffers, editing, searching and comparison.
#include <gtest/gtest.h>

#include <string>

#include "kel_common/strings.h"

namespace {

// GetBuffer gives "" even when there is no buffer, so these helpers also work on a string that was
// never given text.
std::string text(const TAnsiString &s) {
  return s.GetBuffer();
}
std::u16string text(const TWideString &s) {
  return s.GetBuffer();
}

// A string with no buffer equals an empty allocated one, but orders before it. GetSize still
// counts the terminator.
TEST(AnsiStringBuffer, StringWithoutBufferEqualsEmptyTextButSortsFirst) {
  TAnsiString none, empty(1, capacitytag());
  EXPECT_EQ(none.GetBufferVar(), nullptr);
  EXPECT_NE(empty.GetBufferVar(), nullptr);
  EXPECT_TRUE(none == empty);
  EXPECT_EQ(none.Compare(empty), 0);
  EXPECT_TRUE(none < empty);
  EXPECT_FALSE(empty < none);
  EXPECT_FALSE(none < TAnsiString());
  EXPECT_STREQ(none.GetBuffer(), "");
  EXPECT_EQ(none.GetSize(), 1);
}

TEST(AnsiStringBuffer, ConstructorsCopyTheGivenPart) {
  // Both empty text and null leave the string without a buffer.
  EXPECT_EQ(TAnsiString("").GetBufferVar(), nullptr);
  EXPECT_EQ(TAnsiString(nullptr).GetBufferVar(), nullptr);
  EXPECT_EQ(text(TAnsiString("abcdef", 3)), "abc");
  // A length of 0 means copy up to the terminator.
  EXPECT_EQ(text(TAnsiString("abcdef", 0)), "abcdef");
  // A length beyond the terminator stops at the terminator.
  EXPECT_EQ(text(TAnsiString("ab", 50)), "ab");
  EXPECT_EQ(TAnsiString(0, capacitytag()).GetCapacity(), 0);
  EXPECT_EQ(TAnsiString(16, capacitytag()).GetCapacity(), 16);
}

TEST(AnsiStringBuffer, SetTextReusesLargeEnoughBufferAndFreesOnNull) {
  // The text fits in 32, so the buffer is kept. The next text has 35 characters, so capacity
  // becomes exactly 35 + 1 = 36.
  TAnsiString s(32, capacitytag());
  s.SetText("hello");
  EXPECT_EQ(s.GetCapacity(), 32);
  s.SetText("a longer text than thirty-two bytes");
  EXPECT_EQ(s.GetCapacity(), 36);
  s.SetText(nullptr);
  EXPECT_EQ(s.GetBufferVar(), nullptr);
  EXPECT_EQ(s.GetCapacity(), 0);
}

TEST(AnsiStringBuffer, SetTextFromOwnBufferIsSafe) {
  TAnsiString s("abcdef");
  // The source points into s's own buffer, and the result must still be the tail "cdef".
  s.SetText(s.GetBuffer() + 2);
  EXPECT_EQ(text(s), "cdef");
  s.Append(s.GetBuffer());
  EXPECT_EQ(text(s), "cdefcdef");
  // With s as "cdefcdef", the source is "cdef". Two of its characters, "cd", are inserted at
  // position 0, giving "cdcdefcdef".
  s.Insert(s.GetBuffer() + 4, 0, 2);
  EXPECT_EQ(text(s), "cdcdefcdef");
}

TEST(AnsiStringBuffer, CapacityChanges) {
  TAnsiString s("abc");
  // Capacity never goes below length + 1, so asking for 2 on "abc" gives 4.
  EXPECT_TRUE(s.ReSetCapacity(2));
  EXPECT_EQ(s.GetCapacity(), 4);
  EXPECT_TRUE(s.ReSetCapacity(10));
  EXPECT_EQ(s.GetCapacity(), 10);
  EXPECT_EQ(text(s), "abc");
  // With both flags true, a smaller request leaves the capacity at 10. With the second flag false
  // it becomes exactly 3, and the text is cut to "ab" plus its terminator. With the first flag
  // false the text comes back empty.
  EXPECT_TRUE(s.SetCapacity(5, true, true));
  EXPECT_EQ(s.GetCapacity(), 10);
  EXPECT_TRUE(s.SetCapacity(3, true, false));
  EXPECT_EQ(s.GetCapacity(), 3);
  EXPECT_EQ(text(s), "ab");
  EXPECT_TRUE(s.SetCapacity(8, false, false));
  EXPECT_EQ(text(s), "");
  EXPECT_TRUE(s.ReSetCapacity(0));
  EXPECT_EQ(s.GetBufferVar(), nullptr);
  // A capacity of INT32_MAX is refused and false is returned.
  EXPECT_FALSE(s.ReSetCapacity(INT32_MAX));
}

// Growth follows capacity + capacity/2 + added + 1. For example, appending 2 characters at
// capacity 8 gives 8 + 4 + 2 + 1 = 15.
TEST(AnsiStringBuffer, GrowthFollowsHalfCapacityRule) {
  TAnsiString s("abc"); // capacity 4
  s.AppendChar('d');    // 4 < 3 + 1 + 1: 4 + 2 + 2
  EXPECT_EQ(s.GetCapacity(), 8);
  s.Append("xyz"); // 8 >= 4 + 3 + 1: in place
  EXPECT_EQ(s.GetCapacity(), 8);
  s.Append("12"); // 8 + 4 + 2 + 1
  EXPECT_EQ(s.GetCapacity(), 15);
  EXPECT_EQ(text(s), "abcdxyz12");
}

TEST(AnsiStringBuffer, IndexOutsideBufferGivesZero) {
  TAnsiString s("ab");
  EXPECT_EQ(s[1], 'b');
  // A negative index and an index past the terminator both read as 0, as does any index into a
  // string with no buffer.
  EXPECT_EQ(s[-1], 0);
  EXPECT_EQ(s[3], 0);
  EXPECT_EQ(TAnsiString()[0], 0);
}

TEST(AnsiStringBuffer, ReleaseAndDuplicateHandOutOwnedBuffers) {
  TAnsiString s("xyz");
  // releasePtr hands the buffer to the caller, who must free it with delete[]. The string is left
  // without a buffer.
  char *owned = s.releasePtr();
  EXPECT_STREQ(owned, "xyz");
  EXPECT_EQ(s.GetBufferVar(), nullptr);
  delete[] owned;
  char *copy = TAnsiString::Dup("q");
  EXPECT_STREQ(copy, "q");
  delete[] copy;
  EXPECT_EQ(TAnsiString::Dup(nullptr), nullptr);
  // The member Dup returns a new heap TAnsiString that the caller deletes.
  TAnsiString *heap = TAnsiString("k").Dup();
  EXPECT_EQ(text(*heap), "k");
  delete heap;
  EXPECT_TRUE(TAnsiString::NullStr().IsEmpty());
}

TEST(AnsiStringEditing, InsertAndRemovePositions) {
  TAnsiString s("abc");
  s.Insert('X', 1);
  EXPECT_EQ(text(s), "aXbc");
  // A position of -1 appends. A position past the end also appends, with the third argument
  // limiting the insert to two characters. Inserting '\0' changes nothing.
  s.Insert("yy", -1);
  EXPECT_EQ(text(s), "aXbcyy");
  s.Insert("123", 99, 2);
  EXPECT_EQ(text(s), "aXbcyy12");
  s.Insert('\0', 0);
  EXPECT_EQ(text(s), "aXbcyy12");
  s.remove(1, 1);
  EXPECT_EQ(text(s), "abcyy12");
  // remove and deleteSubStr with a start past the end, or a negative start, leave the text
  // unchanged.
  s.remove(5, 3); // beyond the end: nothing
  EXPECT_EQ(text(s), "abcyy12");
  s.deleteSubStr(5, 2);
  EXPECT_EQ(text(s), "abcyy");
  s.remove(-1, 1);
  EXPECT_EQ(text(s), "abcyy");
}

TEST(AnsiStringEditing, ReplaceStrDoesNotOverlap) {
  struct Case {
    const char *source, *pattern, *replacement, *expected;
  };
  // The scan resumes after each replacement. So "aaaa" becomes "aa" rather than "a", and "b" to
  // "bb" does not loop. An empty pattern changes nothing.
  const Case cases[] = {
      {"aaaa", "aa", "a", "aa"},  {"a-b-c", "-", "", "abc"}, {"abc", "", "x", "abc"},
      {"abc", "b", "bb", "abbc"}, {"xyz", "q", "r", "xyz"},  {"'a'", "'", "''", "''a''"},
      {"aaa", "aaa", "", ""},
  };
  for (const Case &c : cases) {
    TAnsiString s(c.source);
    s.ReplaceStr(c.pattern, c.replacement);
    EXPECT_EQ(text(s), c.expected) << c.source << " / " << c.pattern;
  }
  TAnsiString s("abc");
  // A null replacement leaves the text as it is, and a string with no buffer stays without one.
  s.ReplaceStr("b", nullptr);
  EXPECT_EQ(text(s), "abc");
  TAnsiString none;
  none.ReplaceStr("a", "b");
  EXPECT_EQ(none.GetBufferVar(), nullptr);
}

TEST(AnsiStringEditing, TrimRepeatAndCase) {
  TAnsiString s(" \tx \t");
  // Trim(false) drops only spaces, so the tabs remain. Trim(true) drops tabs as well, and Trim()
  // on "  " gives "".
  s.Trim(false);
  EXPECT_EQ(text(s), "\tx \t");
  s.SetText(" \tx \t");
  s.Trim(true);
  EXPECT_EQ(text(s), "x");
  s.SetText("  ");
  s.Trim();
  EXPECT_EQ(text(s), "");
  s.SetText("ab");
  // RepeatContent(n) adds n more copies, three in total here. n = 0 leaves the text as it is.
  s.RepeatContent(2);
  EXPECT_EQ(text(s), "ababab");
  s.RepeatContent(0);
  EXPECT_EQ(text(s), "ababab");
  s.SetText("MiXeD 1 é");
  // Only ASCII letters change case; the bytes of é are left as they are.
  s.toUpper();
  EXPECT_EQ(text(s), "MIXED 1 é");
  s.toLower();
  EXPECT_EQ(text(s), "mixed 1 é");
}

TEST(AnsiStringEditing, ReplaceCharAndRemoveRange) {
  TAnsiString s("a-b-c");
  s.Replace('-', '+');
  EXPECT_EQ(text(s), "a+b+c");
  s.SetText("a1b2c3");
  // With two arguments, removeChr drops an inclusive range of characters. With one, it drops only
  // that character.
  s.removeChr('0', '9');
  EXPECT_EQ(text(s), "abc");
  s.removeChr('b');
  EXPECT_EQ(text(s), "ac");
  s.SetText("x\xE4y");
  s.removeChr('\x80', '\xFF'); // signed: the range of the high bytes
  EXPECT_EQ(text(s), "xy");
}

TEST(AnsiStringSearch, FindAndParts) {
  TAnsiString s("abcabc");
  EXPECT_EQ(s.find('b'), 1);
  EXPECT_EQ(s.find('b', 3), 1); // the start is not used
  EXPECT_EQ(s.reverseFind('b'), 4);
  EXPECT_EQ(s.find('z'), -1);
  // PosSubStr returns the first match's index, or -1 when there is no match or no buffer.
  EXPECT_EQ(s.PosSubStr("ca"), 2);
  EXPECT_EQ(s.PosSubStr("zz"), -1);
  EXPECT_EQ(TAnsiString().PosSubStr("a"), -1);
  TAnsiString abc("abc");
  // In substring(start, length), length 0 means up to the end and a longer length is clipped. A
  // start at or past the end, or a negative start, gives "".
  EXPECT_EQ(text(abc.substring(1, 0)), "bc");
  EXPECT_EQ(text(abc.substring(1, 9)), "bc");
  EXPECT_EQ(text(abc.substring(3, 1)), "");
  EXPECT_EQ(text(abc.substring(-1, 1)), "");
  EXPECT_EQ(text(abc.left(2)), "ab");
  EXPECT_EQ(text(abc.right(2)), "bc");
  // right(n) with n greater than the length gives "", not the whole string.
  EXPECT_EQ(text(abc.right(5)), "");
  // GetNSubStr returns a new string of the first n characters and leaves abc unchanged.
  EXPECT_EQ(text(abc.GetNSubStr(1)), "a");
  EXPECT_EQ(text(abc), "abc");
  abc.TruncStr(2);
  EXPECT_EQ(text(abc), "ab");
}

TEST(AnsiStringSearch, CharRSubStr) {
  int length = -1;
  // The result runs from the start index up to the delimiter or the end, and its length is written
  // out. A start at the length gives no buffer and a length of 0.
  TAnsiString part = TAnsiString::GetCharRSubStr("key=value;rest", 4, ';', &length);
  EXPECT_EQ(text(part), "value");
  EXPECT_EQ(length, 5);
  part = TAnsiString::GetCharRSubStr("abc", 1, ';', &length);
  EXPECT_EQ(text(part), "bc");
  part = TAnsiString::GetCharRSubStr("abc", 3, ';', &length);
  EXPECT_EQ(part.GetBufferVar(), nullptr);
  EXPECT_EQ(length, 0);
  part = TAnsiString::GetCharRSubStr(nullptr, 0, ';', nullptr);
  EXPECT_EQ(part.GetBufferVar(), nullptr);
}

TEST(AnsiStringSearch, BetweenTags) {
  struct Case {
    const char *source, *start, *end, *expected;
  };
  // The old text is always replaced. An empty end tag runs to the end of the source, and an empty
  // start tag begins at its start. A missing start or end tag gives "".
  const Case cases[] = {
      {"<b>bold</b>", "<b>", "</b>", "bold"},
      {"x=1;y=2", "y=", "", "2"},
      {"x=1;y=2", "", ";", "x=1"},
      {"<b></b>", "<b>", "</b>", ""},
      {"<b>open", "<b>", "</b>", ""},
      {"none", "<b>", "</b>", ""},
  };
  for (const Case &c : cases) {
    TAnsiString s("old");
    s.fromBetweenTag(c.source, c.start, c.end);
    EXPECT_EQ(text(s), c.expected) << c.source;
  }
}

TEST(AnsiStringSearch, FirstLineReturnsNextLine) {
  TAnsiString s;
  const char *twoLines = "a\r\nb";
  // The line ends at the first CR or LF, and a CRLF pair is skipped as one break, so the next line
  // starts at +3. Null is returned when nothing follows the break.
  EXPECT_EQ(s.fromFirstLine(twoLines), twoLines + 3);
  EXPECT_EQ(text(s), "a");
  EXPECT_EQ(s.fromFirstLine("a\n"), nullptr);
  EXPECT_EQ(text(s), "a");
  const char *blank = "\rnext";
  // A lone CR gives an empty first line and a pointer to the character after it.
  EXPECT_EQ(s.fromFirstLine(blank), blank + 1);
  EXPECT_EQ(text(s), "");
  // Null input returns null and leaves the string empty.
  EXPECT_EQ(s.fromFirstLine(nullptr), nullptr);
  EXPECT_TRUE(s.IsEmpty());
}

TEST(AnsiStringSearch, FileNameFromURL) {
  // The name is the part after the last slash, without any query after '?'. Text without a slash
  // comes back whole, and the result is capped at 96 characters.
  EXPECT_EQ(text(TAnsiString("http://h/p/cover.jpg?size=2").ExtractFileNameFromURL()), "cover.jpg");
  EXPECT_EQ(text(TAnsiString("plain").ExtractFileNameFromURL()), "plain");
  TAnsiString longName("http://h/");
  longName.Append(std::string(200, 'n').c_str());
  EXPECT_EQ(longName.ExtractFileNameFromURL().length(), 96);
}

TEST(AnsiStringCompare, CompareRules) {
  TAnsiString a("abc");
  // Compare returns -1, 0 or 1. Case-sensitively "abc" is above "ABC", because lowercase letters
  // have the higher byte values.
  EXPECT_EQ(a.Compare("abd"), -1);
  EXPECT_EQ(a.Compare("abb"), 1);
  EXPECT_EQ(a.Compare("ABC"), 1);
  EXPECT_EQ(a.Compare("ABC", CaseInsensitive), 0);
  EXPECT_EQ(a.Compare("ABC", 2), 0); // any non-zero value ignores case
  EXPECT_LT(a.Compare("ABD", CaseInsensitive), 0);
  EXPECT_EQ(a.Compare(""), 1);
  // A string with no buffer compares as empty: below "x" and equal to null.
  EXPECT_EQ(TAnsiString().Compare("x"), -1);
  EXPECT_EQ(TAnsiString().Compare(nullptr), 0);
  EXPECT_EQ(TAnsiString("\xE4").Compare("a"), 1); // bytes compare unsigned
  EXPECT_TRUE(TAnsiString("a") < TAnsiString("\xE4"));
  EXPECT_TRUE(TAnsiString("a") <= TAnsiString("a"));
  EXPECT_TRUE(TAnsiString("b") >= TAnsiString("a"));
  EXPECT_TRUE(a == "abc");
  EXPECT_TRUE(a != "ab");
  EXPECT_TRUE(TAnsiString() == nullptr);
}

TEST(AnsiStringTests, NumericEmailAndTelephone) {
  // IsNumeric needs at least one character, and every character must be a digit.
  EXPECT_TRUE(TAnsiString::IsNumeric("0123"));
  EXPECT_FALSE(TAnsiString::IsNumeric(""));
  EXPECT_FALSE(TAnsiString::IsNumeric("12a"));
  EXPECT_FALSE(TAnsiString::IsNumeric(nullptr));
  // An address needs text both before and after '@'.
  EXPECT_TRUE(TAnsiString("a@b").IsEmailStr());
  EXPECT_FALSE(TAnsiString("ab@").IsEmailStr());
  EXPECT_FALSE(TAnsiString("ab").IsEmailStr());
  struct Case {
    const char *text;
    bool expected;
  };
  // The cases accept digits with +, -, parentheses, * and #, and refuse doubled dashes, "+-",
  // empty or unmatched parentheses, letters, a single digit, a lone "+" and "".
  const Case phones[] = {
      {"13912345678", true}, {"+86-10-1234", true}, {"(010)1234", true}, {"+-1", false},
      {"12--3", false},      {"()12", false},       {"12)3", false},     {"1", false},
      {"*#", true},          {"12a", false},        {"+", false},        {"", false},
  };
  for (const Case &c : phones)
    EXPECT_EQ(TAnsiString::IsTelStrS(c.text), c.expected) << c.text;
  EXPECT_FALSE(TAnsiString::IsTelStrS(nullptr));
}

TEST(AnsiStringTests, YearsAreFourDigitRunsInRange) {
  // Only runs of exactly four digits count, so "12345" is passed over. 1850 is outside 1900 to
  // 2100, so 1999 is taken. Without a match, or for null, the result is 0.
  EXPECT_EQ(TAnsiString::extractYear("printed 12345 in 2013, 2015", 1900, 2100), 2013);
  EXPECT_EQ(TAnsiString::extractYear("1850 then 1999", 1900, 2100), 1999);
  EXPECT_EQ(TAnsiString::extractYear("no year", 1900, 2100), 0);
  EXPECT_EQ(TAnsiString::extractYear(nullptr, 1900, 2100), 0);
  char title[] = "Book 2013 edition";
  // With true, the year is cut out of the buffer in place and the spaces on both sides remain.
  EXPECT_EQ(TAnsiString::extractYearEX(title, true, 1900, 2100), 2013);
  EXPECT_STREQ(title, "Book  edition");
}

TEST(AnsiStringTests, HashIsSuperFastHash) {
  // A string with no buffer hashes to 0.
  EXPECT_EQ(TAnsiString().hashValue(), 0u);
  // Values of Paul Hsieh's reference implementation, seeded with the length.
  struct Case {
    const char *text;
    uint32_t expected;
  };
  const Case cases[] = {
      {"a", 0x115EA782u},
      {"abcd", 0xDAD8B8DBu},
      {"hello world", 0xA68C6882u},
      {"picture-book", 0xC8D9EEE1u},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TAnsiString(c.text).hashValue(), c.expected) << c.text;
}

TEST(WideString, SharesTheBufferRules) {
  TWideString none, empty(1, capacitytag());
  EXPECT_TRUE(none == empty);
  EXPECT_TRUE(none < empty);
  // GetSize counts bytes including the terminator: 2 for the empty string, and (3 + 1) * 2 = 8 for
  // three characters.
  EXPECT_EQ(none.GetSize(), 2);
  TWideString s(u"图书馆");
  EXPECT_EQ(s.length(), 3);
  EXPECT_EQ(s.GetSize(), 8);
  s += u"借书";
  // += takes UTF-16 text, narrow text, char and char16_t.
  s += "ok";
  s += 'X';
  s += u'中';
  EXPECT_EQ(text(s), u"图书馆借书okX中");
  s.ReplaceStr(u"借书", u"");
  EXPECT_EQ(text(s), u"图书馆okX中");
  EXPECT_EQ(s.find(u'o'), 3);
  EXPECT_EQ(text(s.substring(1, 2)), u"书馆");
  EXPECT_TRUE(TWideString(u"a") == 'a');
  EXPECT_TRUE(TWideString(u"中") == u'中');
  // A comparison with a single character compares the whole string. So "ab" does not equal 'a',
  // while the empty string equals '\0'.
  EXPECT_TRUE(TWideString() == '\0');
  EXPECT_FALSE(TWideString(u"ab") == 'a');
  EXPECT_EQ(TWideString(u"ABC").Compare(u"abc", CaseInsensitive), 0);
  // Narrow text converts only up to its first non-ASCII byte.
  EXPECT_EQ(text(TWideString("ascii\xE4rest")), u"ascii");
  TWideString trimmed(u" \t中 ");
  trimmed.Trim(true);
  EXPECT_EQ(text(trimmed), u"中");
}

TEST(WideString, FirstLineAndTags) {
  TWideString s;
  const char16_t *lines = u"一\r\n二";
  // One character plus CRLF puts the next line at +3.
  EXPECT_EQ(s.fromFirstLine(lines), lines + 3);
  EXPECT_EQ(text(s), u"一");
  s.fromBetweenTag(u"<t>标题</t>", u"<t>", u"</t>");
  EXPECT_EQ(text(s), u"标题");
}

} // namespace
