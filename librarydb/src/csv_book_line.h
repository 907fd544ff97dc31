// Turning the fields of one line of a CSV book list into a new book record.
// Columns: 0 shelf, 1 shelf number, 2 library number, 3 ISBN, 4 title,
// 5 unused, 6 authors, 7 translators, 8 publisher, 9 price in yuan,
// 10 category 1, 11 category 2, 12 age group, 13 owner; later columns are
// ignored. Shelf, categories, age group and owner become lines of the
// description.
#pragma once

#include "orlix_db/books_record.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orlix_csv {

// The price in hundredths of a yuan: the leading decimal number of the text
// (read with "." as decimal point whatever the locale; no number reads as 0),
// plus 0.005, times 100, truncated. Nothing when the number is not finite,
// negative or too large for the price column.
std::optional<int> parsePriceInHundredths(std::string_view text);

// The shelf number: the leading decimal integer (no number reads as 0).
// Nothing when it is negative or too large for the column.
std::optional<int> parseShelfNumber(std::string_view text);

// Why a line cannot become a book; None when it can.
enum class LineProblem { None, NulCharacter, EmptyTitle, BadShelfNumber, BadPrice };

struct CsvBookLine {
  LineProblem problem = LineProblem::None;
  tbook_record record; // filled when problem is None
};

// The book a line stands for: no folder, on the shelf, never lent; its GUID
// is left for the caller to give.
CsvBookLine bookFromCsvFields(const std::vector<std::string> &fields);

} // namespace orlix_csv
