/*
 * Checks the lunar date texts against expected UTF-8 strings. pdate2text joins a month name and a
 * day name chosen by flags, and pdate2Animal_signs and pdate2TianGanDiZhi name the year in the
 * sixty-year cycle. Each test starts from a string that already holds text and expects it
 * replaced, and left empty when the date does not exist.
 */
#include <gtest/gtest.h>

#include "kel_datetime/lunar.h"

namespace {

struct TextCase {
  tpdate date;
  int flags;
  const char *expected; // UTF-8, the code page of the test process
};

class LunarDateTexts : public ::testing::TestWithParam<TextCase> {};
TEST_P(LunarDateTexts, JoinMonthAndDayNames) {
  const TextCase &c = GetParam();
  TAnsiString text("left over");
  // pdate2text returns the very string it was given, and its old content must not survive in the
  // result.
  EXPECT_EQ(&pdate2text(c.date, text, c.flags), &text);
  EXPECT_STREQ(text.GetBuffer(), c.expected);
}
// Flag 2 adds the month name, 1 the day name, 3 both; a fourth date field of 1 adds the leap
// prefix. 2024 has no leap second month, 2023's leap second month has no day 30, and there is no
// month 13, so those give empty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, LunarDateTexts,
    ::testing::Values(
        TextCase{{2023, 2, 1, 1}, 3, "润二月初一"}, TextCase{{2023, 2, 1, 1}, 2, "润二月"},
        TextCase{{2023, 2, 1, 1}, 1, "初一"}, TextCase{{2023, 2, 1, 1}, 0, ""},
        TextCase{{2024, 1, 1, 0}, 3, "一月初一"}, TextCase{{2023, 11, 20, 0}, 3, "十一月二十"},
        TextCase{{2023, 12, 30, 0}, 3, "十二月三十"}, TextCase{{2023, 10, 21, 0}, 3, "十月廿一"},
        TextCase{{2023, 10, 10, 0}, 1, "初十"}, TextCase{{1899, 12, 30, 0}, 3, "十二月三十"},
        TextCase{{2024, 2, 1, 1}, 3, ""}, TextCase{{2023, 2, 30, 1}, 3, ""},
        TextCase{{2023, 13, 1, 0}, 3, ""}));

struct YearNameCase {
  tpdate date;
  const char *animal;
  const char *stemAndBranch;
};

class YearNames : public ::testing::TestWithParam<YearNameCase> {};
TEST_P(YearNames, FollowTheSixtyYearCycle) {
  const YearNameCase &c = GetParam();
  TAnsiString animal("x"), stemAndBranch("x");
  EXPECT_STREQ(pdate2Animal_signs(c.date, animal).GetBuffer(), c.animal);
  EXPECT_STREQ(pdate2TianGanDiZhi(c.date, stemAndBranch).GetBuffer(), c.stemAndBranch);
}
// 1984 opens the cycle with 甲子, and month 12 of 1899 still belongs to 己亥, the year before 1900's
// 庚子.
INSTANTIATE_TEST_SUITE_P(Years, YearNames,
                         ::testing::Values(YearNameCase{{2024, 1, 1, 0}, "龙", "甲辰"},
                                           YearNameCase{{2023, 2, 1, 1}, "兔", "癸卯"},
                                           YearNameCase{{1900, 1, 1, 0}, "鼠", "庚子"},
                                           YearNameCase{{1899, 12, 1, 0}, "猪", "己亥"},
                                           YearNameCase{{1984, 1, 1, 0}, "鼠", "甲子"},
                                           YearNameCase{{2100, 12, 1, 0}, "猴", "庚申"},
                                           YearNameCase{{2024, 2, 1, 1}, "", ""}));

} // namespace
