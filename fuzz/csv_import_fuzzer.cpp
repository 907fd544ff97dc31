// CSV book list reader: any bytes decode into text that the record reader
// walks to its end, every record splits into fields, and every line either
// becomes a book with in-range numbers or names why it cannot. The bytes are
// then imported into a library as a file: every book stored has a title
// (texts are stored up to a NUL), and as many are stored as reported when
// the import went to the end.
#include "fuzz_check.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>

#include "csv_book_line.h"
#include "csv_text.h"
#include "kel_common/charset.h"
#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "orlix_db/csv_import.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

namespace {

std::string scratch(const char *name) {
  return std::string(kel_fuzz::scratchFolder()) + "/" + name;
}

CppSQLite3DB *library() {
  static CppSQLite3DB *db = [] {
    KEL_Log_SetEnable(0);
    orlix_open_db();
    FUZZ_CHECK(bookDB_check_and_create_db(scratch("library.dat").c_str(), "fuzz", 0) == 1);
    // Each input commits once: without waiting for the disk, the fuzzer
    // runs many times faster.
    FUZZ_CHECK(orlix_current_db()->execUpdate("PRAGMA synchronous=OFF") >= 0);
    return orlix_current_db();
  }();
  return db;
}

// Imports the bytes as a CSV file and checks what was stored.
void importAndCheck(const uint8_t *data, size_t size) {
  CppSQLite3DB *db = library();
  const std::string path = scratch("input.csv");
  FILE *file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
  // -2: a line the books table refused (a library number longer than its
  // column, say) stopped the import; the lines before it stay.
  const int added = orlix_import_books_from_csv(path.c_str(), 1, nullptr);
  FUZZ_CHECK(added >= 0 || added == -2);
  int64_t stored = -1;
  FUZZ_CHECK(db->execScalar64("SELECT count(*) FROM books", &stored) == 1);
  FUZZ_CHECK(added < 0 || stored == added);
  int64_t untitled = -1;
  FUZZ_CHECK(
      db->execScalar64("SELECT count(*) FROM books WHERE ifnull(bookname,'')=''", &untitled) == 1 &&
      untitled == 0);
  FUZZ_CHECK(db->execUpdate("DELETE FROM books") >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  const std::string text = orlix_csv::decodeCsvText(bytes);
  // Text is either the bytes themselves (less a byte-order mark) or well-formed UTF-8.
  // Each line is its own bytes or converted from GB18030 (growing by half
  // at most); line ends stay where they were.
  FUZZ_CHECK(text.size() <= bytes.size() * 3 / 2 + 4);
  const std::string_view body = bytes.substr(bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0);
  FUZZ_CHECK(std::count(text.begin(), text.end(), '\n') ==
             std::count(body.begin(), body.end(), '\n'));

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
  importAndCheck(data, size);
  return 0;
}
