// The desk's ways of entering books: "添加书籍" (scan or type the ISBN, the
// book editor, books_add_record) and "从CSV导入书本" (the library's CSV import
// with the progress window, its "取消" and a report that tells what happened).
#pragma once

#include <QString>

#include <cstdint>

namespace desk {

class TframeBooks;
class TfrmScanInput;
struct DeskContext;

// Runs the chain; the new book's IID, or 0 when nothing was added.
std::int64_t addBookChain(TframeBooks &books, TfrmScanInput &scan);

struct CsvImportReport {
  // orlix_import_books_from_csv's result: n, 0, -2 failed, -3 stopped.
  int result = 0;
  // Books in the catalogue now that were not before.
  std::int64_t booksAdded = 0;
  QString text;
};

// Imports the file, showing progress per line through context.progress, and
// reports in a box; the catalogue reloads when books were added.
CsvImportReport importBooksCsv(DeskContext &context, TframeBooks &books, const QString &path);

} // namespace desk
