// CSV book list reader: any bytes decode into text that the record reader
// walks to its end, every record splits into fields, and every line either
// becomes a book with in-range numbers or names why it cannot.
#include "fuzz_check.h"

#include <climits>
#include <string>
#include <string_view>

#include "csv_book_line.h"
#include "csv_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const std::string text = orlix_csv::decodeCsvText(bytes);
  // Text is either the bytes themselves (less a byte-order mark) or well-formed UTF-8.
  FUZZ_CHECK(text.size() <= bytes.size() * 3 / 2 + 4);
  if (text != bytes && text != bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0))
    FUZZ_CHECK(kel_fuzz::isWellFormedUtf8(text));

  orlix_csv::CsvRecordReader reader(text);
  orlix_csv::CsvRecord record;
  int lastLine = 0;
  std::size_t lastPosition = 0;
  while (reader.next(record)) {
    FUZZ_CHECK(record.lineNumber > lastLine);
    FUZZ_CHECK(reader.position() > lastPosition || record.text.empty());
    FUZZ_CHECK(record.text.data() >= text.data() &&
               record.text.data() + record.text.size() <= text.data() + text.size());
    lastLine = record.lineNumber;
    lastPosition = reader.position();

    const auto fields = orlix_csv::splitCsvFields(record.text);
    FUZZ_CHECK(!fields.empty());
    std::size_t fieldBytes = 0;
    for (const std::string &field : fields)
      fieldBytes += field.size();
    FUZZ_CHECK(fieldBytes <= record.text.size());

    const orlix_csv::CsvBookLine line = orlix_csv::bookFromCsvFields(fields);
    if (line.problem == orlix_csv::LineProblem::None) {
      FUZZ_CHECK(!line.record.bookname.empty());
      FUZZ_CHECK(line.record.price >= 0 && line.record.shelfno >= 0);
      FUZZ_CHECK(line.record.bookstatus == BOOK_STATUS_IN_LIBRARY);
    }
  }
  FUZZ_CHECK(reader.position() == text.size());
  return 0;
}
