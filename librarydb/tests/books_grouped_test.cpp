// The grouped view of the books table: one row per ISBN with its copies.
#include "books_fixture.h"
#include "named_cases.h"

#include <map>
#include <string>
#include <vector>

namespace {

using books_test::book;
using books_test::BooksFixture;
using orlix_test::PrintTo;

// Adds to the books fixture a reader for the grouped view, which is entered with byFolder(1) in
// every test below.
class BooksGroupedTest : public BooksFixture {
protected:
  // ISBN of each row of the open grouped result -> its group count.
  static std::map<std::string, int> groups(tbooksTable &books) {
    std::map<std::string, int> result;
    // Reads rows by index, not with the cursor, so the table stays where open() left it. A map
    // keyed by ISBN holds the result, which is sound only because the grouped view gives each ISBN
    // a single row; a second row with the same ISBN would overwrite the first.
    for (int64_t i = 0; i < books.getRecordCount(); ++i) {
      const auto *record = static_cast<const tbook_record *>(books.getRecordByIndex(i));
      EXPECT_NE(nullptr, record);
      if (record != nullptr) result[record->ISBN] = books.getGroupCount(static_cast<unsigned>(i));
    }
    return result;
  }
};

// Books filed by their ISBNs and the groups they make.
struct tgroups_case {
  const char *name;
  std::vector<std::string> isbns;
  std::map<std::string, int> groups;
};

class BooksGroupsTest : public BooksGroupedTest,
                        public testing::WithParamInterface<tgroups_case> {};

// Every book is filed in folder 0. open() returns the number of grouped rows, so it must equal the
// number of distinct ISBNs in the case.
TEST_P(BooksGroupsTest, EachISBNIsOneRowCountingItsCopies) {
  for (const std::string &isbn : GetParam().isbns)
    addBook(book("Copy of " + isbn, isbn));
  tbooksTable books(db());
  books.byFolder(1);
  ASSERT_EQ(static_cast<int>(GetParam().groups.size()), books.open());
  EXPECT_EQ(GetParam().groups, groups(books));
}

// Traced: "978-1", "978-1", "978-2" open as 2 rows, with 978-1 counting 2 copies. The second case
// shows that three books with an empty ISBN form one row counting all 3, not three rows.
INSTANTIATE_TEST_SUITE_P(Books, BooksGroupsTest,
                         testing::Values(tgroups_case{"TwoCopiesAndOneGiveTwoRowsWithTheirCounts",
                                                      {"978-1", "978-1", "978-2"},
                                                      {{"978-1", 2}, {"978-2", 1}}},
                                         tgroups_case{
                                             "BooksWithoutISBNFormOneGroupCountingEveryCopy",
                                             {"", "", "", "978-9"},
                                             {{"", 3}, {"978-9", 1}}}),
                         orlix_test::CaseName());

// Four of the five books are on the shelf: Zebra twice under ISBN 1, Apple and Mango once each.
// Ordered by name, the 3 rows give counts 1, 1, 2. The Apple copy in folder 0 would raise Apple's
// count to 2 if the folder filter were ignored.
TEST_F(BooksGroupedTest, GroupsFollowFiltersAndOrder) {
  const int64_t shelf = addFolder("Shelf");
  addBook(book("Zebra", "1", shelf));
  addBook(book("Zebra", "1", shelf));
  addBook(book("Apple", "2", shelf));
  addBook(book("Apple", "2", 0)); // elsewhere: not counted
  addBook(book("Mango", "3", shelf));
  tbooksTable books(db());
  // byFolder(1) returns an object that takes the folder filter directly.
  books.byFolder(1)->setFolderID(shelf, 0);
  books.setOrderBy(BOOKS_ORDER_BOOKNAME);
  ASSERT_EQ(3, books.open());
  EXPECT_EQ((std::vector<std::string>{"Apple", "Mango", "Zebra"}), titles(books));
  EXPECT_EQ(1, books.getGroupCount(0));
  EXPECT_EQ(1, books.getGroupCount(1));
  EXPECT_EQ(2, books.getGroupCount(2));
  EXPECT_EQ(0, books.getGroupCount(3)); // beyond the result
}

// Book a is tagged with the tag, b with its subtag, and c with both; D is untagged. With the
// subtags included (setTagID's second argument 1), the rows are ISBN 2 (c, counted once although
// tagged twice) and ISBN 1 (a and b). Descending ISBN order puts "2" first.
TEST_F(BooksGroupedTest, GroupsOfTagWithSubtagsInDescendingOrder) {
  const int64_t tagIID = addTag("绘本");
  const int64_t subtag = addTag("低幼", tagIID);
  const int64_t a = addBook(book("A", "1"));
  const int64_t b = addBook(book("B", "1"));
  const int64_t c = addBook(book("C", "2"));
  addBook(book("D", "2")); // not tagged
  tag({a, c}, tagIID);
  tag({b, c}, subtag);
  tbooksTable books(db());
  books.byFolder(1);
  books.setTagID(tagIID, 1);
  books.setOrderBy(BOOKS_ORDER_ISBN);
  books.setSortType(KEL_SORT_DESC);
  ASSERT_EQ(2, books.open());
  const auto *first = static_cast<const tbook_record *>(books.getRecordByIndex(0));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("2", first->ISBN);
  EXPECT_EQ(1, books.getGroupCount(0));
  EXPECT_EQ(2, books.getGroupCount(1));
}

// The same object reopened with byFolder(0) lists both books as separate rows, and its group
// counts from the grouped open are gone.
TEST_F(BooksGroupedTest, ListViewAfterGroupedViewHasNoCounts) {
  addBook(book("A", "1"));
  addBook(book("B", "1"));
  tbooksTable books(db());
  books.byFolder(1);
  ASSERT_EQ(1, books.open());
  books.close();
  books.byFolder(0);
  ASSERT_EQ(2, books.open());
  EXPECT_EQ(0, books.getGroupCount(0));
}

// After close() the counts are no longer readable. The call returns 0 and logs an error line
// naming the books table.
TEST_F(BooksGroupedTest, GroupCountOfAClosedTableIsZeroWithAnErrorLine) {
  addBook(book("A", "1"));
  tbooksTable books(db());
  books.byFolder(1);
  ASSERT_EQ(1, books.open());
  books.close();
  orlix_test::LogTail log;
  EXPECT_EQ(0, books.getGroupCount(0));
  EXPECT_TRUE(log.contains("Error:FileName:bookstable")) << log.text();
}

// Extra selected columns must not disturb the count column. ISBN 1 still counts A and B, and ISBN
// 2 counts C.
TEST_F(BooksGroupedTest, CountsStayRightWithExtraSelectedColumns) {
  const int64_t shelf = addFolder("Shelf");
  addBook(book("A", "1", shelf));
  addBook(book("B", "1", shelf));
  addBook(book("C", "2", shelf));
  tbooksTable books(db());
  books.setAuxColumns("folderid,shelfno");
  books.byFolder(1);
  books.setOrderBy(BOOKS_ORDER_BOOKNAME);
  ASSERT_EQ(2, books.open());
  EXPECT_EQ((std::map<std::string, int>{{"1", 2}, {"2", 1}}), groups(books));
}

// Four distinct ISBNs make four groups; the record range cuts the opened result to 2 of them.
TEST_F(BooksGroupedTest, RecordRangeLimitsTheGroups) {
  for (const char *isbn : {"1", "2", "3", "4"})
    addBook(book("T", isbn));
  tbooksTable books(db());
  books.byFolder(1);
  books.setRecordRange(1, 2);
  ASSERT_EQ(2, books.open());
}

} // namespace
