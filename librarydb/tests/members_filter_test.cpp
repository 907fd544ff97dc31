// The members table's composed condition for combinations of filters, with
// the rows each selects, and its orders.
#include "members_fixture.h"

#include <string>
#include <vector>

using namespace members_test;

namespace {

// Folder value that adds no folder term, so the "none" case's condition is empty and all five
// members come back.
constexpr int64_t kAnyFolder = -1;
// Selects members at folder 0, at the root 1, or at a folder IID that memberfoldertable lacks, as
// kNoFolderCondition spells out.
constexpr int64_t kNoFolder = 0;
// apply() swaps it for folder_, because the real IID is only known once SetUp has made the folder.
constexpr int64_t kTheFolder = -100; // stands for the folder the fixture makes
// Borrow-book value that adds no term; -1 asks for borrowbooks > 0 and 0 for borrowbooks=0.
constexpr int kAnyBooks = -2;

// One filter combination: the five setter inputs, the exact text getQueryFilter must return, and
// the names an open selects in default order.
struct FilterCase {
  const char *label;
  int64_t folder;
  uint64_t cardEndTime;
  const char *searchText;
  const char *cardid;
  int borrowBooks;
  const char *condition; // "{F}" stands for the folder's IID
  std::vector<std::string> names;
};

// When joined with another term, this is wrapped in one more pair of parentheses, as the "no
// folder and no books" case shows.
const char kNoFolderCondition[] =
    "((folderid=0) OR (folderid=1) OR (folderid NOT IN (select IID from memberfoldertable)))";

// Terms are ANDed, except that search text and card number are ORed with each other. In search
// text a quote is doubled, and _ or % gets a backslash and an ESCAPE clause. The card number is
// bound as a parameter. For example, card end 150 keeps 李四 (300), 王五 (200) and Zhao (500), and
// adding the folder leaves Zhao alone.
const std::vector<FilterCase> kFilterCases = {
    {"none", kAnyFolder, 0, "", "", kAnyBooks, "", {"张三", "李四", "王五", "O'Brien", "Zhao"}},
    {"folder", kTheFolder, 0, "", "", kAnyBooks, "(folderid = {F})", {"张三", "Zhao"}},
    {"no folder: 0, the root or a folder that is gone",
     kNoFolder,
     0,
     "",
     "",
     kAnyBooks,
     kNoFolderCondition,
     {"李四", "王五", "O'Brien"}},
    {"cards valid at a time",
     kAnyFolder,
     150,
     "",
     "",
     kAnyBooks,
     "(cardendtime > 150)",
     {"李四", "王五", "Zhao"}},
    {"folder and card end",
     kTheFolder,
     150,
     "",
     "",
     kAnyBooks,
     "(folderid = {F}) AND (cardendtime > 150)",
     {"Zhao"}},
    {"search text",
     kAnyFolder,
     0,
     "A00",
     "",
     kAnyBooks,
     "((cardid LIKE '%A00%') OR (membername LIKE '%A00%') OR (telnumber LIKE '%A00%'))",
     {"张三", "李四"}},
    {"search text with a quote",
     kAnyFolder,
     0,
     "O'B",
     "",
     kAnyBooks,
     "((cardid LIKE '%O''B%') OR (membername LIKE '%O''B%') OR (telnumber LIKE '%O''B%'))",
     {"O'Brien"}},
    {"underscore matches itself",
     kAnyFolder,
     0,
     "C_0",
     "",
     kAnyBooks,
     "((cardid LIKE '%C\\_0%' ESCAPE '\\') OR (membername LIKE '%C\\_0%' ESCAPE '\\') OR "
     "(telnumber LIKE '%C\\_0%' ESCAPE '\\'))",
     {"O'Brien"}},
    {"percent matches itself",
     kAnyFolder,
     0,
     "50%",
     "",
     kAnyBooks,
     "((cardid LIKE '%50\\%%' ESCAPE '\\') OR (membername LIKE '%50\\%%' ESCAPE '\\') OR "
     "(telnumber LIKE '%50\\%%' ESCAPE '\\'))",
     {"O'Brien"}},
    {"search text or card number",
     kAnyFolder,
     0,
     "A00",
     "C004",
     kAnyBooks,
     "(((cardid LIKE '%A00%') OR (membername LIKE '%A00%') OR (telnumber LIKE '%A00%'))) OR "
     "(cardid=?)",
     {"张三", "李四", "Zhao"}},
    {"card number alone", kAnyFolder, 0, "", "A002", kAnyBooks, "(cardid=?)", {"李四"}},
    {"holding books alone",
     kAnyFolder,
     0,
     "",
     "",
     -1,
     "(borrowbooks > 0)",
     {"张三", "王五", "Zhao"}},
    {"no folder and no books",
     kNoFolder,
     0,
     "",
     "",
     0,
     "(((folderid=0) OR (folderid=1) OR (folderid NOT IN (select IID from memberfoldertable)))) "
     "AND (borrowbooks=0)",
     {"李四", "O'Brien"}},
    {"folder or card number, holding books",
     kTheFolder,
     0,
     "",
     "B003",
     -1,
     "(((folderid = {F})) OR (cardid=?)) AND (borrowbooks > 0)",
     {"张三", "王五", "Zhao"}},
};

class MembersFilterTest : public LibraryFileFixture {
protected:
  // Files five members: two in the new folder, one at 0, one at the root 1, and one at folder 999,
  // which has no row. So the no-folder condition keeps exactly 李四, 王五 and O'Brien.
  void SetUp() override {
    LibraryFileFixture::SetUp();
    folder_ = addMemberFolder("一班");
    add("张三", "A001", 1, folder_, 100, 2, "150123");
    add("李四", "A002", 2, 0, 300, 0, "");
    add("王五", "B003", 3, 1, 200, 1, "");
    // The card "C_04" and phone "50%off" make O'Brien the only match for the literal "C_0" and
    // "50%". Zhao's "C004" would match "C_0" only if _ stayed a wildcard.
    add("O'Brien", "C_04", 4, 999, 50, 0, "50%off");
    add("Zhao", "C004", 5, folder_, 500, 3, "");
  }

  // Starts from member() and then sets the three columns that the filters read.
  void add(const char *name, const char *cardid, unsigned char guid, int64_t folder,
           uint64_t cardEnd, int books, const char *tel) {
    tmember_record record = member(name, cardid, guid, folder);
    record.cardendtime = cardEnd;
    record.borrowbooks = books;
    record.telnumber = tel;
    addMember(record);
  }

  // Replaces every "{F}" with folder_'s decimal IID, giving "(folderid = N)". Each search restarts
  // from the front, and the loop ends because the digits hold no placeholder.
  std::string withFolder(std::string text) const {
    const std::string placeholder = "{F}";
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder))
      text.replace(at, placeholder.size(), std::to_string(folder_));
    return text;
  }

  // Sets all five filters, so a case leaves nothing from the table's defaults untested.
  void apply(tmembersTable &members, const FilterCase &c) const {
    members.setFolderID(c.folder == kTheFolder ? folder_ : c.folder);
    members.setCardEndTime(c.cardEndTime);
    members.setSearchText(c.searchText);
    members.setCardID(c.cardid);
    members.setBorrowBookFilter(c.borrowBooks);
  }

  int64_t folder_ = 0;
};

// selectedNames closes the table after reading, so the second pair shows that filters survive a
// close and reopen.
TEST_F(MembersFilterTest, ComposedConditionSelectsTheRowsOfEachFilterCombination) {
  for (const FilterCase &c : kFilterCases) {
    SCOPED_TRACE(c.label);
    tmembersTable members(db());
    apply(members, c);
    EXPECT_EQ(withFolder(c.condition), members.getQueryFilter());
    EXPECT_EQ(c.names, selectedNames(members));
    // A second open with the same filters builds the same condition and rows.
    EXPECT_EQ(withFolder(c.condition), members.getQueryFilter());
    EXPECT_EQ(c.names, selectedNames(members));
  }
}

// The copy first gets a search text of its own, so an exact match shows that assignFilter replaces
// every filter rather than merging.
TEST_F(MembersFilterTest, AssignFilterCopiesEveryFilterOfAnotherTable) {
  for (const FilterCase &c : kFilterCases) {
    SCOPED_TRACE(c.label);
    tmembersTable source(db());
    apply(source, c);
    tmembersTable copy(db());
    copy.setSearchText("nobody");
    copy.assignFilter(&source.filter());
    EXPECT_EQ(withFolder(c.condition), copy.getQueryFilter());
    EXPECT_EQ(c.names, selectedNames(copy));
  }
}

// The last case's three filters select three rows, so reset must empty the condition and bring
// back all five.
TEST_F(MembersFilterTest, ResetClearsEveryFilter) {
  tmembersTable members(db());
  apply(members, kFilterCases.back());
  ASSERT_EQ(3u, selectedNames(members).size());
  members.reset();
  EXPECT_STREQ("", members.getQueryFilter());
  EXPECT_EQ(kFilterCases.front().names, selectedNames(members));
}

// A null text counts as an empty one, and a null filter record leaves the defaults, so all five
// rows are selected.
TEST_F(MembersFilterTest, NullFilterTextsAndFilterRecordAreHarmless) {
  tmembersTable members(db());
  members.setSearchText(nullptr);
  members.setCardID(nullptr);
  members.assignFilter(nullptr);
  EXPECT_EQ(kFilterCases.front().names, selectedNames(members));
}

struct OrderCase {
  int order;
  tsorttypeu sort;
  std::vector<std::string> names;
};

// Name order puts the Latin names first, then the CJK names by code point. Card ID order puts
// "C004" before "C_04" because '0' sorts below '_'. Card end ascending follows 50, 100, 200, 300,
// 500.
TEST_F(MembersFilterTest, OrderValuesSortTheResult) {
  const std::vector<OrderCase> cases = {
      {MEMBERS_ORDER_NAME, KEL_SORT_ASC, {"O'Brien", "Zhao", "张三", "李四", "王五"}},
      {MEMBERS_ORDER_CARDENDTIME, KEL_SORT_ASC, {"O'Brien", "张三", "王五", "李四", "Zhao"}},
      {MEMBERS_ORDER_CARDENDTIME, KEL_SORT_DESC, {"Zhao", "李四", "王五", "张三", "O'Brien"}},
      {MEMBERS_ORDER_CARDID, KEL_SORT_ASC, {"张三", "李四", "王五", "Zhao", "O'Brien"}},
      {MEMBERS_ORDER_IID, KEL_SORT_DESC, {"Zhao", "O'Brien", "王五", "李四", "张三"}},
      // An unknown order value gives the default order.
      {99, KEL_SORT_ASC, {"张三", "李四", "王五", "O'Brien", "Zhao"}},
      {-5, KEL_SORT_ASC, {"张三", "李四", "王五", "O'Brien", "Zhao"}},
  };
  for (const OrderCase &c : cases) {
    SCOPED_TRACE(c.order);
    tmembersTable members(db());
    members.setOrderBy(c.order);
    members.setSortType(c.sort);
    EXPECT_EQ(c.names, selectedNames(members));
  }
}

} // namespace
