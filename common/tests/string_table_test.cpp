/*
 * Tests the string-resource helpers. The _impl setters store a table through the pointer and count
 * they are given. The lookup searches a current table first, then a default table. appid2appname
 * maps application ids to names and logs an assertion line for bad input.
 */
#include "log_test_support.h"

#include "kel_common/files_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Key 5 appears twice, and the lookup returns the first entry, "current five".
constexpr KEL_StringResEntry kCurrent[] = {{0, u"导出"}, {5, u"current five"}, {5, u"second five"}};
constexpr KEL_StringResEntry kDefaults[] = {{5, u"default five"}, {9, u"default nine"}};

TEST(StringTableTest, RegisteringStoresTheTableIntoTheLibrarysVariables) {
  const KEL_StringResEntry *table = nullptr;
  int count = -1;
  // The setter both returns the table and writes it and its count through the given pointers.
  EXPECT_EQ(setStringResEntry_impl(kCurrent, 3, &table, &count), kCurrent);
  EXPECT_EQ(table, kCurrent);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(setStringResDefaultEntry_impl(kDefaults, 2, &table, &count), kDefaults);
  EXPECT_EQ(table, kDefaults);
  EXPECT_EQ(count, 2);
  kel_cleanup_string_resource();
}

TEST(StringTableTest, LookupPrefersTheCurrentTableThenTheDefault) {
  struct Case {
    int key;
    const KEL_StringResEntry *current;
    int currentCount;
    const KEL_StringResEntry *defaults;
    int defaultCount;
    const char16_t *expected;
  };
  // Using kCurrent as the default table gives null for key 9, because it is in neither table. A
  // negative count finds nothing.
  const Case cases[] = {
      {5, kCurrent, 3, kDefaults, 2, u"current five"},
      {0, kCurrent, 3, kDefaults, 2, u"导出"},
      {9, kCurrent, 3, kDefaults, 2, u"default nine"},
      {7, kCurrent, 3, kDefaults, 2, nullptr},
      {9, kCurrent, 3, kCurrent, 3, nullptr},
      {5, kCurrent, 1, kDefaults, 2, u"default five"}, // count limits the search
      {5, nullptr, 0, kDefaults, 2, u"default five"},
      {5, nullptr, 0, nullptr, 0, nullptr},
      {5, kCurrent, -4, kDefaults, 0, nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    const char16_t *text =
        loadstringfromres_impl(c.key, c.current, c.currentCount, c.defaults, c.defaultCount);
    if (!c.expected) {
      EXPECT_EQ(text, nullptr);
    } else {
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::u16string(text), c.expected);
    }
  }
}

TEST(AppNameTest, KnownApplicationsHaveNames) {
  // Ids 1 to 7 all have names.
  ASSERT_NE(appid2appname(3, 0), nullptr);
  EXPECT_EQ(std::u16string(appid2appname(3, 0)), u"orlix");
  EXPECT_EQ(std::u16string(appid2appname(5, 0)), u"savrix");
  for (const uint32_t id : {1u, 2u, 4u, 6u, 7u})
    EXPECT_NE(appid2appname(id, 0), nullptr) << id;
}

// A nonzero second argument and the unknown id 8 each give null and log one assertion line, so two
// lines are expected.
TEST(AppNameTest, UnknownApplicationGivesNullAndAnAssertionLine) {
  kel_test::TempDir dir("appname");
  kel_test::ScopedLog log(dir.file("app.log"));
  EXPECT_EQ(appid2appname(3, 1), nullptr);
  EXPECT_EQ(appid2appname(8, 0), nullptr);
  const std::vector<std::string> messages = log.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Fatal Error:FileName:appid Line:27"), 2);
}

} // namespace
