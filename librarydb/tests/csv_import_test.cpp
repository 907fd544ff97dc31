// The CSV book import on a real library file: the books it adds, the lines it
// reports, and what stays after a failure or a stop.
#include "books_fixture.h"
#include "orlix_db/csv_import.h"

#include "kel_common/strings_wide.h"
#include "named_cases.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using books_test::BooksFixture;
using orlix_test::PrintTo;

// Collects what the import reports through its callbacks. A pointer to this struct travels as the
// intptr_t context.
struct Reports {
  std::vector<std::string> notices; // UTF-8
  std::vector<int> levels;
  int progressCalls = 0;
  int stopAtCall = 0; // 0: never
};

// Notice callback: converts the UTF-16 text to UTF-8, stores it together with its level, and
// returns 0.
int recordNotice(intptr_t context, int level, const char16_t *text) {
  auto *reports = reinterpret_cast<Reports *>(context);
  TWideString wide(text);
  reports->notices.emplace_back(wide.utf8().p());
  reports->levels.push_back(level);
  return 0;
}

int recordProgress(intptr_t context, const char16_t *, const char16_t *, int, int position,
                   int maximum) {
  auto *reports = reinterpret_cast<Reports *>(context);
  // Each progress report must keep the position at or below the maximum.
  EXPECT_LE(position, maximum);
  ++reports->progressCalls;
  // Returns 1, asking the import to stop, only on the call whose count equals stopAtCall. With
  // stopAtCall at 0 it never stops.
  return reports->stopAtCall != 0 && reports->progressCalls == reports->stopAtCall ? 1 : 0;
}

class CsvImportTest : public BooksFixture {
protected:
  // Writes the content to books.csv in the fixture's folder and imports it, with reports_ as the
  // callbacks' context and logInsertFailure passed through. The result is the number of books
  // added, or a negative code.
  int import(const std::string &content, int logInsertFailure = 1) {
    const std::string path = dir_.file("books.csv");
    EXPECT_TRUE(kel_test::writeFile(path, content));
    // The second slot is left null, so only the progress and notice functions are supplied.
    KEL_ImportCallbacks callbacks{reinterpret_cast<intptr_t>(&reports_), nullptr, recordProgress,
                                  recordNotice};
    return orlix_import_books_from_csv(path.c_str(), logInsertFailure, &callbacks);
  }

  // "title|libiid|ISBN|price|shelfno|authors|publisher|description" of every book, IID order.
  std::vector<std::string> books() {
    std::vector<std::string> rows;
    tbooksTable table(db());
    // If the open returns below 1 or the table is empty, books() returns no rows without reading a
    // current record.
    if (table.open() < 1 || table.getRecordCount() == 0) return rows;
    do {
      const auto *b = static_cast<const tbook_record *>(table.getCurrentRecord());
      // Price is held in hundredths and the shelf number as a plain integer, so a price of 12.5
      // and shelf 3 appear as "1250" and "3".
      rows.push_back(b->bookname + "|" + b->libiid + "|" + b->ISBN + "|" +
                     std::to_string(b->price) + "|" + std::to_string(b->shelfno) + "|" +
                     b->authors + "|" + b->publisher + "|" + b->description);
    } while (table.next() == 1);
    return rows;
  }

  Reports reports_;
};

TEST_F(CsvImportTest, ImportsALineIntoEveryColumn) {
  // The header line is always skipped. Data columns are mapped by position: shelf, shelf number,
  // library number, ISBN, title, then authors and publisher.
  EXPECT_EQ(1, import("书架,号,编号,ISBN,书名,x,作者,译者,出版社,价格,分类1,分类2,年龄,所属\n"
                      "A1,3,L-1,9787,小熊,,作者,,出版社,12.5,绘本,,3-6岁,本馆\n"));
  // Columns with no book field of their own, such as shelf, category, age range and owner, are
  // gathered into the description as labelled lines.
  EXPECT_EQ(books(),
            std::vector<std::string>{
                "小熊|L-1|9787|1250|3|作者|出版社|书架:A1\n分类1:绘本\n年龄段:3-6岁\n所属:本馆"});
  tbooksTable table(db());
  ASSERT_EQ(table.open(), 1);
  const auto *b = static_cast<const tbook_record *>(table.getCurrentRecord());
  EXPECT_EQ(b->bookstatus, BOOK_STATUS_IN_LIBRARY);
  // A new book starts with the in-library status, folder 0 and a generated GUID that differs from
  // guidOf(0).
  EXPECT_EQ(b->folderid, 0);
  const GUID none = books_test::guidOf(0);
  EXPECT_NE(std::memcmp(&b->bookguid, &none, sizeof none), 0);
  EXPECT_TRUE(reports_.notices.empty());
}

// One import case: the file text, the expected result, the rows books() should return, and the
// opening text of each notice, in order.
struct FileCase {
  const char *name;
  std::string content;
  int result;
  std::vector<std::string> books;
  std::vector<std::string> noticeStarts;
};

class CsvImportFilesTest : public CsvImportTest, public testing::WithParamInterface<FileCase> {};

TEST_P(CsvImportFilesTest, AddsTheGoodLinesAndReportsTheOthers) {
  EXPECT_EQ(import(GetParam().content), GetParam().result);
  EXPECT_EQ(books(), GetParam().books);
  // The number of notices must match exactly before the prefixes are compared. rfind(prefix, 0) ==
  // 0 tests that a notice begins with the prefix.
  ASSERT_EQ(reports_.notices.size(), GetParam().noticeStarts.size());
  for (std::size_t i = 0; i < reports_.notices.size(); ++i) {
    EXPECT_EQ(reports_.notices[i].rfind(GetParam().noticeStarts[i], 0), 0u) << reports_.notices[i];
    // Every notice in these cases is reported at level 1.
    EXPECT_EQ(reports_.levels[i], 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvImportFilesTest,
    testing::Values(
        FileCase{"HeaderOnly", "a,b,c,d,e\n", 0, {}, {}},
        FileCase{"HeaderAlwaysSkipped", ",,,,小熊\n", 0, {}, {}},
        FileCase{"EmptyTitleReported",
                 "h\n,,L1,,,\n,,L2,,书\n",
                 1,
                 {"书|L2||0|0|||"},
                 {"[错误]忽略第2行,原因：书名为空。行内容：,,L1,,,"}},
        FileCase{"EmptyLinesSkippedButCounted",
                 "h\n\n  \n,,,,A\n,,,,\n",
                 1,
                 {"A|||0|0|||"},
                 {"[错误]忽略第5行"}},
        FileCase{"QuotedCommaAndQuotes",
                 "h\n,,,,\"熊,猫\",,\"\"\"某\"\"人\"\n",
                 1,
                 {"熊,猫|||0|0|\"某\"人||"},
                 {}},
        FileCase{"CrLfLines", "h\r\n,,,,A\r\n,,,,B\r\n", 2, {"A|||0|0|||", "B|||0|0|||"}, {}},
        FileCase{"BadNumbersReported",
                 "h\n,,,,A,,,,,-3\n,-1,,,B\n,,,,C,,,,,1e400\n,,,,D,,,,,7\n",
                 1,
                 {"D|||700|0|||"},
                 {"[错误]忽略第2行,原因：价格无效", "[错误]忽略第3行,原因：书架号无效",
                  "[错误]忽略第4行,原因：价格无效"}},
        FileCase{"BrokenUtf8LineReported",
                 "h\n,,,,A\n,,,,\xff\xfe\n,,,,B\n",
                 2,
                 {"A|||0|0|||", "B|||0|0|||"},
                 {"[错误]忽略第3行,原因：文字编码无法识别"}},
        FileCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBFh\n,,,,A\n", 1, {"A|||0|0|||"}, {}},
        // "h\n,,,,小熊,,作者,出版社" saved as GB18030.
        FileCase{"Gb18030FileDecoded",
                 "h\n,,,,\xd0\xa1\xd0\xdc,,\xd7\xf7\xd5\xdf,,\xb3\xf6\xb0\xe6\xc9\xe7\n",
                 1,
                 {"小熊|||0|0|作者|出版社|"},
                 {}},
        // The same with a line holding a byte GB18030 does not know: only
        // that line is refused.
        FileCase{"OneBadByteInAGb18030FileRefusesOnlyItsLine",
                 "h\n,,,,\xd0\xa1\xd0\xdc\n,,,,\xd7\xf7\xff\n,,,,\xb3\xf6\xb0\xe6\xc9\xe7\n",
                 2,
                 {"小熊|||0|0|||", "出版社|||0|0|||"},
                 {"[错误]忽略第3行,原因：文字编码无法识别"}},
        // A title, or any field, that begins with NUL bytes would be stored cut short.
        FileCase{"NulBytesInALineReported",
                 std::string("h\n,,,,\0\0A\n,,,,B,,\0x\n,,,,C\n", 26),
                 1,
                 {"C|||0|0|||"},
                 {"[错误]忽略第2行,原因：行内含有空字符(NUL)",
                  "[错误]忽略第3行,原因：行内含有空字符(NUL)"}},
        FileCase{"SameLibraryNumberInTheFile",
                 "h\n,,L1,,A\n,,L1,,A\n,,L1,,B\n",
                 1,
                 {"A|L1||0|0|||"},
                 {"[提示]忽略第3行,原因：已经存在完全相同的书籍记录",
                  "[提示]忽略第4行,原因：书本以及存在，部分属性不相同"}}),
    orlix_test::CaseName());

// Line A carries library number L1 and is refused as a duplicate on the second run. B has no
// library number and is added again, so the table ends with two B rows.
TEST_F(CsvImportTest, SecondImportAddsOnlyLinesWithoutLibraryNumber) {
  const std::string file = "h\n,,L1,,A\n,,,,B\n";
  EXPECT_EQ(import(file), 2);
  EXPECT_EQ(import(file), 1);
  EXPECT_EQ(books(), (std::vector<std::string>{"A|L1||0|0|||", "B|||0|0|||", "B|||0|0|||"}));
}

TEST_F(CsvImportTest, UnreadableFilesAddNothing) {
  // A FIFO is refused at once rather than waited on.
  ASSERT_EQ(::mkfifo(dir_.file("fifo.csv").c_str(), 0600), 0);
  EXPECT_EQ(orlix_import_books_from_csv(dir_.file("fifo.csv").c_str(), 1, nullptr), 0);
  EXPECT_EQ(orlix_import_books_from_csv(dir_.file("missing.csv").c_str(), 1, nullptr), 0);
  // A folder path, a null path and an empty file also add nothing and return 0. The first four
  // calls pass no callbacks at all.
  EXPECT_EQ(orlix_import_books_from_csv(dir_.path().c_str(), 1, nullptr), 0);
  EXPECT_EQ(orlix_import_books_from_csv(nullptr, 1, nullptr), 0);
  EXPECT_EQ(import(""), 0);
  EXPECT_TRUE(books().empty());
}

TEST_F(CsvImportTest, FailingInsertStopsAndKeepsTheLinesBefore) {
  // A temporary trigger aborts any insert whose title is 'bad', which makes the second data line
  // fail.
  ASSERT_EQ(db()->execUpdate("CREATE TEMP TRIGGER refuse BEFORE INSERT ON books "
                             "WHEN NEW.bookname = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            1);
  // With logInsertFailure at 0, the failed insert ends the import with -2. Book A, added before
  // it, stays, and line C adds nothing.
  EXPECT_EQ(import("h\n,,,,A\n,,,,bad\n,,,,C\n", 0), -2);
  EXPECT_EQ(books(), std::vector<std::string>{"A|||0|0|||"});
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_APPEND_FAILED);
  EXPECT_NE(std::string(getLastErrorText()).find("[IGNORE]LINE 3:insert book bad failed|"),
            std::string::npos);
  ASSERT_EQ(reports_.notices.size(), 1u);
  EXPECT_EQ(reports_.notices[0].rfind("[错误]第3行，插入书本记录错误:", 0), 0u);
}

TEST_F(CsvImportTest, StopFromTheProgressKeepsTheLinesBefore) {
  // The first progress call returns 0 and the second returns 1. The import then yields -3 with the
  // cancelled code, and only A is kept.
  reports_.stopAtCall = 2;
  EXPECT_EQ(import("h\n,,,,A\n,,,,B\n,,,,C\n"), -3);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_CANCELLED);
  EXPECT_EQ(books(), std::vector<std::string>{"A|||0|0|||"});
}

TEST_F(CsvImportTest, ProgressIsReportedPerLine) {
  EXPECT_EQ(import("h\n,,,,A\n,,,,B\n\n,,,,C\n"), 3);
  // The file holds four lines after the header, one of them blank, and three books are added. The
  // count of 4 fixes how many progress reports this file gets.
  EXPECT_EQ(reports_.progressCalls, 4);
}

} // namespace
