// The composed condition of the books table for single filters and their
// combinations, each with the rows it selects.
#include "books_fixture.h"
#include "named_cases.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using books_test::book;
using books_test::BooksFixture;
using books_test::guidOf;
using orlix_test::PrintTo;

// The folders, tags and books every case looks at.
struct tcatalogue {
  // Each field stays 0 until SetUp stores the IIDs of the catalogue's folders, tags and books.
  int64_t fiction = 0, fictionKids = 0, fictionKidsSmall = 0, poetry = 0;
  int64_t tagClassic = 0, tagClassicOld = 0, tagPrize = 0;
  int64_t alpha = 0, beta = 0, gamma = 0;
};

struct tfilter_case {
  const char *name;
  // Applies the case's filters to a fresh table.
  std::function<void(tbooksTable &, const tcatalogue &)> setFilters;
  // The own condition expected, from the catalogue's IIDs.
  std::function<std::string(const tcatalogue &)> condition;
  std::vector<std::string> titles; // in IID order
};

// The condition of a folder tree (column folderid) or a tag tree (IID): the
// column is one of the values.
std::string inList(const char *column, std::initializer_list<int64_t> values) {
  // Joins the values with commas and keeps a trailing space, to match the table's text exactly.
  // For example, 1, 2 and 3 give "(folderid IN (1,2,3)) ", and no values give "(IID IN ()) ".
  std::string text;
  for (int64_t value : values)
    text += (text.empty() ? "" : ",") + std::to_string(value);
  return std::string("(") + column + " IN (" + text + ")) ";
}

// A condition that does not depend on the catalogue's IIDs.
std::function<std::string(const tcatalogue &)> fixed(const std::string &condition) {
  // The lambda keeps its own copy of condition, so it outlives the argument.
  return [condition](const tcatalogue &) { return condition; };
}

// The search condition for a pattern given as it must appear in the SQL.
std::string searchCondition(const std::string &p) {
  std::string text = "(";
  // Seven columns are searched, each with LIKE and backslash as the escape character. text starts
  // as "(", so its size passes 1 only after the first column, which therefore gets no leading OR.
  const char *columns[] = {"ISBN",      "libiid",  "bookname",   "description",
                           "publisher", "authors", "translators"};
  for (const char *column : columns) {
    if (text.size() > 1) text += " OR ";
    text += std::string("(") + column + " LIKE '%" + p + "%' ESCAPE '\\')";
  }
  return text + ")";
}

// The GUIDs the cases look for: beta's and gamma's own, and beta's borrower.
const GUID kBetaGUID = guidOf(0x22);
const GUID kGammaGUID = guidOf(0x33);
const GUID kBetaBorrower = guidOf(0x77);

// The titles are in insertion order. Every book but beta, which SetUp marks as lent with
// bookstatus 0, is on the shelf.
const std::vector<std::string> kAllTitles = {"Alpha", "beta", "Gamma 100%", "Delta_x",  "Epsilon",
                                             "Zeta",  "Eta",  "小王子",     "100 Ways", "Xerxes"};

// Folder -1 and no filter both give an empty condition and every book. Folder 0 selects folderid 0
// or 1 and folders that do not exist: Epsilon, Zeta (1), Eta (9999), 100 Ways and Xerxes. ALPHA
// finds Alpha because the title match ignores Latin case. Titles, GUIDs and numbers appear as ?
// placeholders, and the ISBN group uses the unqualified ISBN column. Dates from 200 with end 0
// have no upper bound, so only Gamma (300) matches; 50 to 200 keeps Alpha (100).
const tfilter_case kCases[] = {
    {"NoFilter", [](tbooksTable &, const tcatalogue &) {}, fixed(""), kAllTitles},
    {"FolderMinusOneSelectsAll", [](tbooksTable &t, const tcatalogue &) { t.setFolderID(-1, 1); },
     fixed(""), kAllTitles},
    {"FolderAlone",
     [](tbooksTable &t, const tcatalogue &c) { t.setFolderID(c.fiction, 0); },
     [](const tcatalogue &c) { return "(folderid = " + std::to_string(c.fiction) + ")"; },
     {"Alpha", "小王子"}},
    {"FolderWithSubfolders",
     [](tbooksTable &t, const tcatalogue &c) { t.setFolderID(c.fiction, 1); },
     [](const tcatalogue &c) {
       // Subfolders of any depth count: fiction's tree includes kids and kids' child small.
       return inList("folderid", {c.fiction, c.fictionKids, c.fictionKidsSmall});
     },
     {"Alpha", "beta", "Gamma 100%", "小王子"}},
    {"SubfolderWithItsSubfolder",
     [](tbooksTable &t, const tcatalogue &c) { t.setFolderID(c.fictionKids, 1); },
     [](const tcatalogue &c) {
       return inList("folderid", {c.fictionKids, c.fictionKidsSmall});
     },
     {"beta", "Gamma 100%"}},
    {"FolderZeroSelectsBooksWithoutFolder",
     [](tbooksTable &t, const tcatalogue &) { t.setFolderID(0, 0); },
     fixed("((folderid<=1) OR (folderid NOT IN (select IID from ffolder)))"),
     {"Epsilon", "Zeta", "Eta", "100 Ways", "Xerxes"}},
    {"TagAlone",
     [](tbooksTable &t, const tcatalogue &c) { t.setTagID(c.tagClassic, 0); },
     [](const tcatalogue &c) {
       // A tag filter lists the IIDs of the tagged books, not the tag's own IID: classic holds
       // alpha and gamma.
       return inList("IID", {c.alpha, c.gamma});
     },
     {"Alpha", "Gamma 100%"}},
    {"TagWithSubtags",
     [](tbooksTable &t, const tcatalogue &c) { t.setTagID(c.tagClassic, 1); },
     [](const tcatalogue &c) {
       // With subtags, classicOld adds beta.
       return inList("IID", {c.alpha, c.beta, c.gamma});
     },
     {"Alpha", "beta", "Gamma 100%"}},
    {"TagWinsOverFolder",
     [](tbooksTable &t, const tcatalogue &c) {
       // The poetry folder plays no part once a tag is set; the condition holds only the tag's
       // books.
       t.setFolderID(c.poetry, 1);
       t.setTagID(c.tagClassic, 0);
     },
     [](const tcatalogue &c) {
       return inList("IID", {c.alpha, c.gamma});
     },
     {"Alpha", "Gamma 100%"}},
    {"TagWithoutBooksSelectsNothing",
     [](tbooksTable &t, const tcatalogue &c) { t.setTagID(c.tagPrize, 0); },
     fixed("(IID IN ()) "),
     {}},
    {"TitleIgnoresLatinCase",
     [](tbooksTable &t, const tcatalogue &) { t.setbookname("ALPHA"); },
     fixed("(bookname=? COLLATE NOCASE)"),
     {"Alpha"}},
    {"BookGUID",
     [](tbooksTable &t, const tcatalogue &) { t.setbookguid(&kGammaGUID); },
     fixed("(books.bookguid=?)"),
     {"Gamma 100%"}},
    {"NullGUIDMeansAny",
     [](tbooksTable &t, const tcatalogue &) {
       // Null GUIDs clear those filters, leaving an empty condition.
       t.setbookguid(nullptr);
       t.setborrower(nullptr);
     },
     fixed(""), kAllTitles},
    {"LibraryNumber",
     [](tbooksTable &t, const tcatalogue &) { t.setlibiid("L2"); },
     fixed("(books.libiid=?)"),
     {"beta"}},
    {"ISBN",
     [](tbooksTable &t, const tcatalogue &) { t.setISBN("111"); },
     fixed("(books.ISBN=?)"),
     {"Alpha", "beta"}},
    {"Borrower",
     [](tbooksTable &t, const tcatalogue &) { t.setborrower(&kBetaBorrower); },
     fixed("(books.borrower=?)"),
     {"beta"}},
    {"IsbnGroup",
     [](tbooksTable &t, const tcatalogue &) { t.setFolderISBN("222"); },
     fixed("(ISBN=?)"),
     {"Gamma 100%"}},
    {"PublishedBetween",
     [](tbooksTable &t, const tcatalogue &) { t.setPulishDate(50, 200); },
     fixed("(publisheddate >= 50) AND (publisheddate <= 200)"),
     {"Alpha"}},
    {"PublishedFrom",
     [](tbooksTable &t, const tcatalogue &) { t.setPulishDate(200, 0); },
     fixed("(publisheddate >= 200)"),
     {"Gamma 100%"}},
    {"OnTheShelf",
     [](tbooksTable &t, const tcatalogue &) { t.setbookstatus(1); },
     fixed("(bookstatus>0)"),
     {"Alpha", "Gamma 100%", "Delta_x", "Epsilon", "Zeta", "Eta", "小王子", "100 Ways", "Xerxes"}},
    {"LentOut",
     [](tbooksTable &t, const tcatalogue &) { t.setbookstatus(2); },
     fixed("(bookstatus=0)"),
     {"beta"}},
    {"FolderTreeSearchAndShelf",
     [](tbooksTable &t, const tcatalogue &c) {
       // The parts join with " AND " in the order folder tree, search, status. LIKE ignores ASCII
       // case, so "a" finds Alpha. beta matches too but is lent, and 小王子 is in the tree and on the
       // shelf but does not match "a".
       t.setFolderID(c.fiction, 1);
       t.setSearchText("a");
       t.setbookstatus(1);
     },
     [](const tcatalogue &c) {
       return inList("folderid", {c.fiction, c.fictionKids, c.fictionKidsSmall}) + " AND " +
              searchCondition("a") + " AND (bookstatus>0)";
     },
     {"Alpha", "Gamma 100%"}},
    {"TagTreeAndISBN",
     [](tbooksTable &t, const tcatalogue &c) {
       // The tag-tree part comes before the ISBN part. ISBN 111 leaves alpha and beta, since gamma
       // has 222.
       t.setTagID(c.tagClassic, 1);
       t.setISBN("111");
     },
     [](const tcatalogue &c) {
       return inList("IID", {c.alpha, c.beta, c.gamma}) + " AND (books.ISBN=?)";
     },
     {"Alpha", "beta"}},
    {"TitleGUIDNumberAndBorrowerInOrder",
     [](tbooksTable &t, const tcatalogue &) {
       // The filters are set in reverse, yet the condition lists title, GUID, library number and
       // borrower in a fixed order.
       t.setborrower(&kBetaBorrower);
       t.setlibiid("L2");
       t.setbookguid(&kBetaGUID);
       t.setbookname("BETA");
     },
     [](const tcatalogue &) {
       return std::string("(bookname=? COLLATE NOCASE) AND (books.bookguid=?) AND "
                          "(books.libiid=?) AND (books.borrower=?)");
     },
     {"beta"}},
    {"FolderWithoutBooksAndShelf",
     [](tbooksTable &t, const tcatalogue &c) {
       // Poetry holds only Delta_x, which is on the shelf, so asking for lent books finds nothing.
       t.setFolderID(c.poetry, 0);
       t.setbookstatus(2);
     },
     [](const tcatalogue &c) {
       return "(folderid = " + std::to_string(c.poetry) + ") AND (bookstatus=0)";
     },
     {}},
};

// Searches: the text given, the pattern as it must appear in the SQL and the
// titles found.
struct tsearch_case {
  const char *name;
  const char *text;
  const char *pattern;
  std::vector<std::string> titles;
};

// The SQL pattern doubles a single quote and escapes %, _ and backslash with a backslash, the
// character ESCAPE names, so each matches literally. "100%" finds only Gamma 100%, not 100 Ways,
// and "_x" finds only Delta_x. "o'b" matches translator O'Brien because LIKE ignores ASCII case.
// "出版社" matches the publishers of Alpha and 小王子.
const tsearch_case kSearches[] = {
    {"SearchChineseText", "出版社", "出版社", {"Alpha", "小王子"}},
    {"SearchWithQuoteMatchesLiterally", "o'b", "o''b", {"Delta_x"}},
    {"SearchPercentMatchesLiterally", "100%", "100\\%", {"Gamma 100%"}},
    {"SearchUnderscoreMatchesLiterally", "_x", "\\_x", {"Delta_x"}},
    {"SearchBackslashMatchesLiterally", "a\\b", "a\\\\b", {"Xerxes"}},
};

// The searches as filter cases.
std::vector<tfilter_case> searchFilterCases() {
  // Each case copies the text and pattern pointers into its lambdas; they point to string
  // literals, so they stay valid.
  std::vector<tfilter_case> cases;
  for (const tsearch_case &search : kSearches)
    cases.push_back(
        {search.name,
         [text = search.text](tbooksTable &t, const tcatalogue &) { t.setSearchText(text); },
         [pattern = search.pattern](const tcatalogue &) { return searchCondition(pattern); },
         search.titles});
  return cases;
}

class BooksFilterTest : public BooksFixture, public testing::WithParamInterface<tfilter_case> {
protected:
  void SetUp() override {
    // Builds the folder chain fiction, kids, small and a separate poetry folder, then the tags
    // classic and classicOld and a prize tag that gets no books. Ten books follow in the order of
    // kAllTitles. Zeta and Eta get folderid 1 and 9999 for the folder-0 case.
    BooksFixture::SetUp();
    c_.fiction = addFolder("小说");
    c_.fictionKids = addFolder("童话", c_.fiction);
    c_.fictionKidsSmall = addFolder("绘本", c_.fictionKids);
    c_.poetry = addFolder("Poetry");
    c_.tagClassic = addTag("经典");
    c_.tagClassicOld = addTag("古典", c_.tagClassic);
    c_.tagPrize = addTag("获奖");

    tbook_record alpha = book("Alpha", "111", c_.fiction, "L1");
    alpha.authors = "Ann";
    alpha.publisher = "北京出版社";
    alpha.publisheddate = 100;
    alpha.bookguid = guidOf(0x11);
    c_.alpha = addBook(alpha);
    tbook_record beta = book("beta", "111", c_.fictionKids, "L2");
    beta.bookstatus = 0;
    beta.borrower = kBetaBorrower;
    beta.bookguid = kBetaGUID;
    c_.beta = addBook(beta);
    tbook_record gamma = book("Gamma 100%", "222", c_.fictionKidsSmall);
    gamma.description = "it's fine";
    gamma.publisheddate = 300;
    gamma.bookguid = kGammaGUID;
    c_.gamma = addBook(gamma);
    tbook_record delta = book("Delta_x", "", c_.poetry);
    delta.translators = "O'Brien";
    const int64_t deltaIID = addBook(delta);
    addBook(book("Epsilon", "", 0));
    addBook(book("Zeta", "", 1));
    addBook(book("Eta", "", 9999));
    tbook_record prince = book("小王子", "333", c_.fiction);
    prince.authors = "圣埃克苏佩里";
    prince.publisher = "人民文学出版社";
    addBook(prince);
    addBook(book("100 Ways", "", 0));
    tbook_record xerxes = book("Xerxes", "", 0);
    xerxes.description = "a\\b";
    addBook(xerxes);

    // Delta gets a tag of its own, so each tag filter must also leave out books tagged otherwise.
    tag({c_.alpha, c_.gamma}, c_.tagClassic);
    tag({c_.beta}, c_.tagClassicOld);
    tag({deltaIID}, addTag("Other"));
  }
  tcatalogue c_;
};

TEST_P(BooksFilterTest, ComposedConditionSelectsTheExpectedBooks) {
  const tfilter_case &filterCase = GetParam();
  tbooksTable books(db());
  filterCase.setFilters(books, c_);
  // The exact condition text is compared first, then the rows. open may return 0 for the cases
  // that select nothing.
  EXPECT_EQ(filterCase.condition(c_), books.ownCondition());
  ASSERT_GE(books.open(), 0);
  EXPECT_EQ(filterCase.titles, titles(books));
}

// Both instantiations run the same test; the searches come from kSearches through
// searchFilterCases.
INSTANTIATE_TEST_SUITE_P(Cases, BooksFilterTest, testing::ValuesIn(kCases), orlix_test::CaseName());
INSTANTIATE_TEST_SUITE_P(Searches, BooksFilterTest, testing::ValuesIn(searchFilterCases()),
                         orlix_test::CaseName());

// ---- filters over time ----

class BooksFilterStateTest : public BooksFixture {};

TEST_F(BooksFilterStateTest, ReopeningSeesBooksTaggedSinceTheLastOpen) {
  const int64_t tagIID = addTag("新书");
  const int64_t first = addBook(book("First"));
  const int64_t second = addBook(book("Second"));
  tag({first}, tagIID);

  tbooksTable books(db());
  books.setTagID(tagIID, 0);
  ASSERT_EQ(1, books.open());
  books.close();
  tag({second}, tagIID);
  // The tag's books are looked up again on each open, so the book tagged after the first open is
  // counted. open returns the row count: 1, then 2.
  ASSERT_EQ(2, books.open());
  EXPECT_EQ((std::vector<std::string>{"First", "Second"}), titles(books));
}

TEST_F(BooksFilterStateTest, ReopeningSeesBooksFiledInNewSubfolders) {
  const int64_t shelf = addFolder("Shelf");
  addBook(book("Old", "", shelf));
  tbooksTable books(db());
  books.setFolderID(shelf, 1);
  ASSERT_EQ(1, books.open());
  books.close();
  // The same holds for a folder tree: a subfolder created after the first open is included.
  addBook(book("New", "", addFolder("Corner", shelf)));
  ASSERT_EQ(2, books.open());
}

TEST_F(BooksFilterStateTest, ResetClearsEveryFilter) {
  addBook(book("One", "1"));
  addBook(book("Two", "2"));
  tbooksTable books(db());
  books.setISBN("1");
  books.setSearchText("One");
  books.setbookstatus(2);
  books.setOrderBy(BOOKS_ORDER_BOOKNAME);
  books.byFolder(1);
  // reset clears the filters, the order, and the grouping flag read through filter(), so open sees
  // both books.
  books.reset();
  EXPECT_STREQ("", books.ownCondition());
  EXPECT_FALSE(books.filter().grouped);
  EXPECT_EQ(2, books.open());
}

TEST_F(BooksFilterStateTest, AssignFilterCopiesOnlyTheTextAndGUIDFilters) {
  tbooks_filter source;
  source.bookname = "x";
  source.searchText = "s";
  source.bookguid = guidOf(1);
  source.libiid = "n";
  source.ISBN = "i";
  source.folderISBN = "g";
  source.bookstatus = 1;
  source.folderID = 5;
  source.orderBy = BOOKS_ORDER_PRICE;
  tbooksTable books(db());
  books.setbookstatus(2);
  // Only the text filters and the GUID are copied. bookstatus keeps the 2 set before, folderID
  // stays -1 and orderBy stays 0, and the null call changes nothing.
  books.assignFilter(&source);
  books.assignFilter(nullptr);
  const tbooks_filter &held = books.filter();
  EXPECT_EQ("x", held.bookname);
  EXPECT_EQ("s", held.searchText);
  EXPECT_EQ("n", held.libiid);
  EXPECT_EQ("i", held.ISBN);
  EXPECT_EQ("g", held.folderISBN);
  EXPECT_EQ(0, std::memcmp(&held.bookguid, &source.bookguid, sizeof(GUID)));
  EXPECT_EQ(2, held.bookstatus);
  EXPECT_EQ(-1, held.folderID);
  EXPECT_EQ(0, held.orderBy);
}

// ---- order ----

struct torder_case {
  int order;
  int sortType;
  std::vector<std::string> titles;
};

void PrintTo(const torder_case &c, std::ostream *os) {
  *os << "order " << c.order << " sort " << c.sortType;
}

class BooksOrderTest : public BooksFixture, public testing::WithParamInterface<torder_case> {};

// Cherry (price 100, ISBN 3), apple (300, 1) and Banana (100, 2) are added in that order. Sort
// type 0 ascends and 1 descends.
TEST_P(BooksOrderTest, OrderValueAndDirectionArrangeTheBooks) {
  tbook_record c = book("Cherry", "3");
  c.price = 100;
  tbook_record a = book("apple", "1");
  a.price = 300;
  tbook_record b = book("Banana", "2");
  b.price = 100;
  addBook(c);
  addBook(a);
  addBook(b);
  tbooksTable books(db());
  books.setOrderBy(GetParam().order);
  books.setSortType(GetParam().sortType);
  ASSERT_EQ(3, books.open());
  EXPECT_EQ(GetParam().titles, titles(books));
}

// Byte order puts 'B' and 'C' before 'a'. ISBN ascending follows 1, 2, 3. Descending IID reverses
// the insertion order: Banana, apple, Cherry.
INSTANTIATE_TEST_SUITE_P(
    Orders, BooksOrderTest,
    testing::Values(torder_case{BOOKS_ORDER_NONE, 0, {"Cherry", "apple", "Banana"}},
                    // Titles sort by their bytes: capitals first.
                    torder_case{BOOKS_ORDER_BOOKNAME, 0, {"Banana", "Cherry", "apple"}},
                    torder_case{BOOKS_ORDER_BOOKNAME, 1, {"apple", "Cherry", "Banana"}},
                    torder_case{BOOKS_ORDER_ISBN, 0, {"apple", "Banana", "Cherry"}},
                    // Equal prices keep IID order, reversed with the direction.
                    torder_case{BOOKS_ORDER_PRICE, 0, {"Cherry", "Banana", "apple"}},
                    torder_case{BOOKS_ORDER_PRICE, 1, {"apple", "Banana", "Cherry"}},
                    torder_case{BOOKS_ORDER_IID, 1, {"Banana", "apple", "Cherry"}},
                    // Unknown values fall back to IID order.
                    torder_case{27, 0, {"Cherry", "apple", "Banana"}},
                    torder_case{-4, 0, {"Cherry", "apple", "Banana"}}));

} // namespace
