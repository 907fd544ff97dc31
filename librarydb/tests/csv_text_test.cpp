// Splitting CSV texts into records and fields, and reading the price and
// shelf number columns.
#include "csv_book_line.h"
#include "csv_text.h"
#include "named_cases.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using orlix_csv::CsvRecord;
using orlix_csv::CsvRecordReader;
using orlix_test::PrintTo;

// Expected records, each a pair of the line number the record starts on and its raw text, with
// quotes and inner line ends kept.
struct RecordCase {
  const char *name;
  std::string text;
  std::vector<std::pair<int, std::string>> records; // line number, text
};

class CsvRecordsTest : public testing::TestWithParam<RecordCase> {};

TEST_P(CsvRecordsTest, SplitsRecordsAndCountsLines) {
  CsvRecordReader reader(GetParam().text);
  std::vector<std::pair<int, std::string>> records;
  CsvRecord record;
  // next() fills record and returns false at the end, so the loop collects every record.
  while (reader.next(record))
    records.emplace_back(record.lineNumber, std::string(record.text));
  EXPECT_EQ(records, GetParam().records);
  // After the last record, the reader's position must be at the end of the text, trailing line end
  // included.
  EXPECT_EQ(reader.position(), GetParam().text.size());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CsvRecordsTest,
    testing::Values(
        RecordCase{"LineFeeds", "h\na,b\nc", {{1, "h"}, {2, "a,b"}, {3, "c"}}},
        RecordCase{"CarriageReturnLineFeed", "h\r\na\r\nb\r\n", {{1, "h"}, {2, "a"}, {3, "b"}}},
        RecordCase{"LoneCarriageReturns", "h\ra\rb", {{1, "h"}, {2, "a"}, {3, "b"}}},
        RecordCase{"EmptyLinesAreRecords", "h\n\n\nx", {{1, "h"}, {2, ""}, {3, ""}, {4, "x"}}},
        RecordCase{
            "LineEndInsideQuotes", "h\n\"a\nb\",c\nd", {{1, "h"}, {2, "\"a\nb\",c"}, {4, "d"}}},
        RecordCase{"CrLfInsideQuotesCountsOnce",
                   "h\r\n\"a\r\nb\"\r\nd",
                   {{1, "h"}, {2, "\"a\r\nb\""}, {4, "d"}}},
        RecordCase{"QuoteInsideAFieldOpensNothing", "x\"y\nz", {{1, "x\"y"}, {2, "z"}}},
        RecordCase{"UnclosedQuoteEndsAtTheLine", "\"open,a\nb", {{1, "\"open,a"}, {2, "b"}}}),
    orlix_test::CaseName());

struct FieldCase {
  const char *name;
  std::string record;
  std::vector<std::string> fields;
};

class CsvFieldsTest : public testing::TestWithParam<FieldCase> {};

TEST_P(CsvFieldsTest, SplitsFields) {
  EXPECT_EQ(orlix_csv::splitCsvFields(GetParam().record), GetParam().fields);
}

// Blanks and tabs outside quotes are trimmed. A field is unquoted only when its closing quote ends
// it; otherwise its text is kept as written, quotes included. An empty record still yields one
// empty field.
INSTANTIATE_TEST_SUITE_P(
    Records, CsvFieldsTest,
    testing::Values(FieldCase{"Plain", "a,b,c", {"a", "b", "c"}},
                    FieldCase{"EmptyFieldsKeepTheirColumns", ",x,,", {"", "x", "", ""}},
                    FieldCase{"EmptyRecord", "", {""}},
                    FieldCase{"BlanksTrimmed", "  a \t, b ", {"a", "b"}},
                    FieldCase{"QuotedComma", "\"a,b\",c", {"a,b", "c"}},
                    FieldCase{
                        "DoubledQuoteIsOneQuote", "\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
                    FieldCase{"QuotedLineFeed", "\"one\ntwo\",3", {"one\ntwo", "3"}},
                    FieldCase{"BlankBeforeQuote", " \"a,b\" ,c", {"a,b", "c"}},
                    FieldCase{"TextAfterClosingQuoteKeepsAll", "\"ab\"cd,e", {"\"ab\"cd", "e"}},
                    FieldCase{"UnclosedQuoteRunsToTheEnd", "\"ab,c", {"\"ab,c"}},
                    FieldCase{"OnlyAQuote", "\"", {"\""}}),
    orlix_test::CaseName());

struct NumberCase {
  const char *text;
  std::optional<int> value;
};

// Text that does not begin with a number reads as 0, and anything after the number is ignored.
// Values round to the nearest hundredth, so 9.999 gives 1000. Negative, infinite or NaN values,
// and anything above INT_MAX hundredths, give nullopt: 21474836.47 is the largest price accepted,
// and 1e300 is refused even though it is finite.
TEST(CsvNumbersTest, PriceInHundredths) {
  const NumberCase cases[] = {
      {"12.5", 1250},
      {"9.999", 1000},
      {"", 0},
      {"abc", 0},
      {"3元", 300},
      {"+2", 200},
      {"0.01", 1},
      {"1e3", 100000},
      {"21474836.47", INT_MAX},
      {"-1", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"1e300", std::nullopt},
      {"1e400", std::nullopt},
      {"21474836.48", std::nullopt},
  };
  for (const NumberCase &c : cases)
    EXPECT_EQ(orlix_csv::parsePriceInHundredths(c.text), c.value) << c.text;
}

// Shelf numbers follow the same rules for leading text, sign and trailing text. INT_MAX is the
// largest value accepted, and any larger digit string is refused rather than wrapped.
TEST(CsvNumbersTest, ShelfNumber) {
  const NumberCase cases[] = {
      {"3", 3},
      {"", 0},
      {"x", 0},
      {"12号", 12},
      {"+7", 7},
      {"2147483647", INT_MAX},
      {"-1", std::nullopt},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const NumberCase &c : cases)
    EXPECT_EQ(orlix_csv::parseShelfNumber(c.text), c.value) << c.text;
}

} // namespace

namespace {

// The cases show that text which reads as UTF-8 is left as it is. Otherwise the text is decoded as
// GB18030 line by line, and a line that fails is kept as raw bytes. A leading byte-order mark is
// dropped.
TEST(CsvDecodeTest, ReadsUtf8AndGb18030AndLeavesTheRestAsItIs) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"小熊,1", "小熊,1"},
      {"\xEF\xBB\xBF小熊", "小熊"},     // byte-order mark dropped
      {"\xd0\xa1\xd0\xdc,1", "小熊,1"}, // GB18030
      {"\x81\x30\x81\x30", "\xC2\x80"}, // GB18030 four-byte form
      {"ok\xff\xfe", "ok\xff\xfe"},     // neither: kept for the caller to refuse
      {"\xd0\xa1\x80", "\xd0\xa1\x80"}, // GB18030 with a broken tail: kept
      // The file's encoding holds for every line; a line that fails it is kept.
      {"\xd0\xa1\xd0\xdc\n\xd0\xa1\xff\n\xd7\xf7\n", "小熊\n\xd0\xa1\xff\n作\n"},
      {"小熊\n大熊\n\xd0\xa1\n", "小熊\n大熊\n\xd0\xa1\n"}, // mostly UTF-8: kept
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(orlix_csv::decodeCsvText(c.bytes), c.text) << c.bytes;
}

} // namespace
