// TAnsiStrings and TWideStrings: items, splitting, joining, files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kel_common/strings.h"
#include "kel_test/temp_dir.h"

namespace {

std::vector<std::string> itemsOf(const TAnsiStrings &list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.count(); ++i)
    items.push_back(list.getItem(i)->GetBuffer());
  return items;
}

using Lines = std::vector<std::string>;

// Each of "\r\n", "\n" and "\r" ends a line. A trailing line end adds no empty item: "a\n" gives
// only "a", and a lone "\n" gives one empty item. In "a\r\n\r\n" the blank line between the two
// line ends is kept as an empty item.
TEST(AnsiStrings, SplitsLinesAtEveryLineEnd) {
  struct Case {
    const char *text;
    int n;
    Lines expected;
  };
  // A count of 0 reads up to the terminator. With a count of 5, only "abc\nd" is read, so the
  // second line is cut to "d".
  const std::vector<Case> cases = {
      {"a\r\nb\nc\rd", 0, {"a", "b", "c", "d"}},
      {"a\n\nb", 0, {"a", "", "b"}},
      {"a\n", 0, {"a"}},
      {"a\r\n\r\n", 0, {"a", ""}},
      {"", 0, {}},
      {"abc\ndef", 5, {"abc", "d"}},
      {"\n", 0, {""}},
  };
  for (const Case &c : cases) {
    TAnsiStrings list;
    list.SetText(c.text, c.n);
    EXPECT_EQ(itemsOf(list), c.expected) << c.text;
  }
  // The constructor that takes text splits it into lines in the same way as SetText.
  EXPECT_EQ(itemsOf(TAnsiStrings("x\ny")), (Lines{"x", "y"}));
}

TEST(AnsiStrings, SplitsAtSeparators) {
  struct Case {
    const char *text, *separators;
    Lines expected;
  };
  // Unlike SetText, a separator at the very end leaves an empty last item, so "a," gives "a" and
  // "". An empty separator set falls back to splitting at line ends.
  const std::vector<Case> cases = {
      {"a,b;;c", ",;", {"a", "b", "", "c"}}, {"a,", ",", {"a", ""}},   {"a\nb", "", {"a", "b"}},
      {"a\r\nb", "\r\n", {"a", "b"}},        {"a\r", "\r", {"a", ""}}, {"a\n", "\n", {"a", ""}},
  };
  for (const Case &c : cases) {
    TAnsiStrings list;
    // A leftover item is added first, so each case also shows that SetText2 replaces the earlier
    // items instead of appending to them.
    list.add("stale");
    list.SetText2(c.text, c.separators);
    EXPECT_EQ(itemsOf(list), c.expected) << c.text;
  }
}

TEST(AnsiStrings, ItemsJoinSortAndSearch) {
  TAnsiStrings list;
  // add returns the index of the new item, whether it is given a C string or a TAnsiString.
  EXPECT_EQ(list.add("pear"), 0);
  EXPECT_EQ(list.add(TAnsiString("apple")), 1);
  list.add("fig");
  EXPECT_EQ(list.IndexOf("fig"), 2);
  EXPECT_EQ(list.IndexOf("kiwi"), -1);
  // An index at or past count(), or below zero, gives nullptr instead of an item.
  EXPECT_EQ(list.getItem(3), nullptr);
  EXPECT_EQ(list.getItem(-1), nullptr);
  EXPECT_STREQ(list.Text(',').GetBuffer(), "pear,apple,fig");
  // The argument picks the order: true sorts ascending and false sorts descending.
  list.sort(true);
  EXPECT_EQ(itemsOf(list), (Lines{"apple", "fig", "pear"}));
  list.sort(false);
  EXPECT_EQ(itemsOf(list), (Lines{"pear", "fig", "apple"}));
  // The copy is taken before the removals, and its count of 3 below shows that it holds its own
  // items.
  TAnsiStrings copy(list);
  // The test fetches the item before remove(0) and deletes it itself afterwards, because it treats
  // the removed item as no longer owned by the list.
  TAnsiString *taken = list.getItem(0);
  list.remove(0);
  delete taken;
  // Removing index 7 from a two-item list changes nothing, as the count of 2 below shows.
  list.remove(7);
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(copy.count(), 3);
  copy = list;
  EXPECT_EQ(itemsOf(copy), itemsOf(list));
  list.clear();
  EXPECT_EQ(list.count(), 0);
  // An empty list joins to an empty string, not to a null buffer.
  EXPECT_STREQ(list.Text(',').GetBuffer(), "");
}

TEST(AnsiStrings, SavesAndLoadsFiles) {
  kel_test::TempDir dir;
  TAnsiStrings list;
  list.add("第一行");
  list.add("");
  list.add("third");
  std::string path = dir.file("lines.txt");
  ASSERT_TRUE(list.saveToFile(path.c_str()));
  // The file holds the items joined by "\n", with no line end after the last item, followed by the
  // zero terminator. That is 9 UTF-8 bytes for "第一行", 2 line ends, 5 bytes of "third" and the
  // terminator: 17 bytes.
  const char saved[] = "第一行\n\nthird"; // written with its terminator
  EXPECT_EQ(kel_test::readFile(path), std::string(saved, sizeof saved));
  TAnsiStrings loaded;
  ASSERT_TRUE(loaded.loadFromFile(path.c_str()));
  EXPECT_EQ(itemsOf(loaded), itemsOf(list));

  ASSERT_TRUE(kel_test::writeFile(dir.file("empty.txt"), ""));
  // An empty file fails to load, just as a missing one does. The count of 3 afterwards shows that
  // failed loads leave the earlier items in place.
  EXPECT_FALSE(loaded.loadFromFile(dir.file("empty.txt").c_str()));
  EXPECT_FALSE(loaded.loadFromFile(dir.file("missing.txt").c_str()));
  EXPECT_EQ(loaded.count(), 3);
}

TEST(WideStrings, ItemsAndFiles) {
  // Unlike SetText, this constructor does not split at the line end, so the text stays one item.
  TWideStrings single(u"一\n二");
  EXPECT_EQ(single.count(), 1);
  TWideStrings list;
  list.SetText(u"一\r\n二\n三");
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(std::u16string(list[1]->GetBuffer()), u"二");
  EXPECT_EQ(list.IndexOf(u"三"), 2);
  list.SetText2(u"a|b", u"|");
  EXPECT_EQ(list.count(), 2);
  kel_test::TempDir dir;
  std::string path = dir.file("wide.txt");
  list.SetText(u"书\n馆");
  ASSERT_TRUE(list.saveToFile(path.c_str()));
  // Only the size of the saved file, 8 bytes, is checked here, not how the two characters are
  // stored.
  EXPECT_EQ(kel_test::readFile(path).size(), 8u);
  TWideStrings loaded;
  ASSERT_TRUE(loaded.loadFromFile(path.c_str()));
  ASSERT_EQ(loaded.count(), 2);
  // Text joins the items with the given character, here '+'.
  EXPECT_EQ(std::u16string(loaded.Text(u'+').GetBuffer()), u"书+馆");
}

} // namespace
