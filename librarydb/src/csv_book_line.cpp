/*
 * Turns the fields of one CSV line into a book record. Checks run in order: NUL bytes, empty
 * title, shelf number, then price. The first one that fails becomes the line's problem, and the
 * record is left as default. Numbers are read with from_chars after one leading "+" is dropped,
 * and text that does not start with a number reads as 0. The shelf, category, age group and owner
 * columns become lines of the description.
 */
#include "csv_book_line.h"

#include <charconv>
#include <climits>
#include <cmath>

namespace orlix_csv {
namespace {

// Column 5 has no entry because it is never read.
enum Column {
  kShelf = 0,
  kShelfNumber = 1,
  kLibraryNumber = 2,
  kIsbn = 3,
  kTitle = 4,
  kAuthors = 6,
  kTranslators = 7,
  kPublisher = 8,
  kPrice = 9,
  kCategory1 = 10,
  kCategory2 = 11,
  kAgeGroup = 12,
  kOwner = 13,
};

// A column beyond the end of a short line reads as empty. The static empty string keeps the
// returned reference valid.
const std::string &column(const std::vector<std::string> &fields, int index) {
  static const std::string empty;
  return static_cast<std::size_t>(index) < fields.size() ? fields[index] : empty;
}

// The text after an optional leading "+", which from_chars does not take.
std::string_view withoutPlus(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  return text;
}

// Each non-empty column adds a line "prefix value", joined with '\n' in kLines order. When all of
// them are empty, the description is empty.
std::string description(const std::vector<std::string> &fields) {
  static const struct {
    Column column;
    const char *prefix;
  } kLines[] = {{kShelf, "书架:"},
                {kCategory1, "分类1:"},
                {kCategory2, "分类2:"},
                {kAgeGroup, "年龄段:"},
                {kOwner, "所属:"}};
  std::string text;
  for (const auto &line : kLines) {
    const std::string &value = column(fields, line.column);
    if (value.empty()) continue;
    if (!text.empty()) text += '\n';
    text += line.prefix;
    text += value;
  }
  return text;
}

} // namespace

std::optional<int> parsePriceInHundredths(std::string_view text) {
  text = withoutPlus(text);
  double yuan = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), yuan, std::chars_format::general);
  // invalid_argument means the text has no leading number (for example "" or "abc"), which gives
  // 0. Text after the number, as in "12.5 yuan", is ignored because end is never checked.
  if (error == std::errc::invalid_argument) return 0;
  if (error != std::errc() || !std::isfinite(yuan) || yuan < 0) return std::nullopt;
  // The extra 0.005 rounds half up to the hundredth: "2.999" gives 3.004 × 100 = 300.4, which
  // truncates to 300. "2.5" gives 250.5, which truncates to 250.
  const double hundredths = std::trunc((yuan + 0.005) * 100);
  if (hundredths > INT_MAX) return std::nullopt;
  return static_cast<int>(hundredths);
}

std::optional<int> parseShelfNumber(std::string_view text) {
  text = withoutPlus(text);
  long long number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error == std::errc::invalid_argument) return 0;
  // from_chars reports result_out_of_range for values beyond long long. "-5" is refused, and "3.7"
  // reads as 3.
  if (error != std::errc() || number < 0 || number > INT_MAX) return std::nullopt;
  return static_cast<int>(number);
}

CsvBookLine bookFromCsvFields(const std::vector<std::string> &fields) {
  CsvBookLine line;
  // Texts are stored up to their first NUL: a title "\0\0abc" would be
  // stored empty, any other field cut short.
  for (const std::string &field : fields)
    if (field.find('\0') != std::string::npos) {
      line.problem = LineProblem::NulCharacter;
      return line;
    }
  if (column(fields, kTitle).empty()) {
    line.problem = LineProblem::EmptyTitle;
    return line;
  }
  const std::optional<int> shelfNumber = parseShelfNumber(column(fields, kShelfNumber));
  if (!shelfNumber) {
    line.problem = LineProblem::BadShelfNumber;
    return line;
  }
  const std::optional<int> price = parsePriceInHundredths(column(fields, kPrice));
  if (!price) {
    line.problem = LineProblem::BadPrice;
    return line;
  }
  // The record is filled only when every check has passed: no folder or position, in the library,
  // never borrowed.
  tbook_record &book = line.record;
  book.folderid = 0;
  book.positionid = 0;
  book.bookstatus = BOOK_STATUS_IN_LIBRARY;
  book.brrowedtimes = 0;
  book.shelfno = *shelfNumber;
  book.libiid = column(fields, kLibraryNumber);
  book.ISBN = column(fields, kIsbn);
  book.bookname = column(fields, kTitle);
  book.authors = column(fields, kAuthors);
  book.translators = column(fields, kTranslators);
  book.publisher = column(fields, kPublisher);
  book.price = *price;
  book.description = description(fields);
  return line;
}

} // namespace orlix_csv
