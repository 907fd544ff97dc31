/*
 * Tests the process-wide last-error state: a code with optional text, read back as UTF-8 and
 * UTF-16. When no usable text is given, the text comes from a built-in message for known codes, or
 * else falls back to "errorCode:" followed by the number. TearDown clears the state so that one
 * test never sees another's text. The tests also cover cutting long text, storing the state's own
 * text again, and the error lines each set writes to the log.
 */
#include "log_test_support.h"

#include "kel_common/log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testing::Contains;

class ErrorStateTest : public testing::Test {
protected:
  void TearDown() override { clearLastError(); }
};

TEST_F(ErrorStateTest, TextIsTheStoredTextOrTheBuiltInTextOfTheCode) {
  struct Case {
    int code;
    const char *text;
    std::string expected;
  };
  // Null or empty text falls back to the built-in message; codes without one, such as 40, 21 with
  // empty text, and -5, give errorCode:N.
  const Case cases[] = {
      {18, nullptr, "db operation failed"},
      {1, nullptr, "invalid params"},
      {17, nullptr, "标题为空"},
      {20, nullptr, "record.appid SHOULD not be 0"},
      {37, "card expired", "card expired"},
      {18, "disk full", "disk full"},
      {40, nullptr, "errorCode:40"},
      {21, "", "errorCode:21"},
      {-5, nullptr, "errorCode:-5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    // Each call replaces both the previous code and the previous text.
    setLastError(c.code, c.text);
    EXPECT_EQ(getLastErrorCode(), c.code);
    ASSERT_NE(getLastErrorText(), nullptr);
    EXPECT_EQ(std::string(getLastErrorText()), c.expected);
    // The built-in text is kept as the stored text.
    EXPECT_EQ(std::string(getLastErrorText()), c.expected);
  }
}

TEST_F(ErrorStateTest, ClearedStateHasNoText) {
  setLastError(KEL_ERROR_CARD_EXPIRED, "card expired");
  ASSERT_NE(getLastErrorTextW(), nullptr);
  clearLastError();
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_NONE);
  EXPECT_EQ(getLastErrorText(), nullptr);
  EXPECT_EQ(getLastErrorTextW(), nullptr);
  // A later code without text does not bring the old text back.
  setLastError(KEL_ERROR_APPEND_FAILED, nullptr);
  EXPECT_STREQ(getLastErrorText(), "errorCode:40");
}

TEST_F(ErrorStateTest, WideTextIsTheTextInUtf16) {
  // The wide text is converted from the stored UTF-8, including the non-ASCII part.
  setLastError(KEL_ERROR_INVALID_RECORD, "书名为空 (title)");
  ASSERT_NE(getLastErrorTextW(), nullptr);
  EXPECT_EQ(std::u16string(getLastErrorTextW()), u"书名为空 (title)");
  setLastError(KEL_ERROR_EMPTY_TITLE, nullptr);
  EXPECT_EQ(std::u16string(getLastErrorTextW()), u"标题为空");
}

TEST_F(ErrorStateTest, LongTextIsCutTo1023BytesWithoutSplittingACharacter) {
  const std::string ascii(2000, 'a');
  setLastError(KEL_ERROR_OTHER, ascii.c_str());
  // 2000 ASCII bytes keep exactly their first 1023.
  EXPECT_EQ(std::string(getLastErrorText()), ascii.substr(0, 1023));

  // 1022 bytes and a three-byte character: the character does not fit.
  const std::string mixed = std::string(1022, 'b') + "书" + "tail";
  setLastError(KEL_ERROR_OTHER, mixed.c_str());
  EXPECT_EQ(std::string(getLastErrorText()), std::string(1022, 'b'));
  ASSERT_NE(getLastErrorTextW(), nullptr);
  // The wide text is built from the cut text, so it also ends after the 1022 'b's.
  EXPECT_EQ(std::u16string(getLastErrorTextW()), std::u16string(1022, u'b'));
}

TEST_F(ErrorStateTest, TextFromTheStateItselfCanBeStoredAgain) {
  setLastError(KEL_ERROR_BOOK_STATE, "book 0001 is lent");
  // The argument points into the very state this call overwrites; the test checks that the text
  // still arrives whole.
  setLastError(KEL_ERROR_UPDATE_FAILED, getLastErrorText());
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_UPDATE_FAILED);
  EXPECT_STREQ(getLastErrorText(), "book 0001 is lent");
}

TEST_F(ErrorStateTest, SettingAnErrorWritesAnErrorLine) {
  kel_test::TempDir dir("error-state");
  kel_test::ScopedLog log(dir.file("app.log"));
  setLastError(KEL_ERROR_DB_OPERATION, nullptr);
  setLastError(KEL_ERROR_CARD_EXPIRED, "card expired");
  clearLastError();
  const std::vector<kel_test::LogLine> lines = kel_test::readLogLines(log.path());
  ASSERT_EQ(lines.size(), 3u); // the open line and the two errors; clearing writes nothing
  EXPECT_EQ(lines[1].level, 'E');
  // Without text only the code is logged; with text, it follows after ",text:".
  EXPECT_EQ(lines[1].message, "setLastError:18");
  EXPECT_EQ(lines[2].level, 'E');
  EXPECT_EQ(lines[2].message, "setLastError:37,text:card expired");
}

} // namespace
