// The CSV book import: decodes the file, walks its lines and adds a book per
// line in one transaction, reporting every line it skips.
#include "circulation_support.h"
#include "csv_book_line.h"
#include "csv_text.h"
#include "string_table.h"

#include "kel_common/charset.h"
#include "kel_common/files_io.h"
#include "kel_common/log.h"
#include "kel_common/strings_ansi.h"
#include "kel_common/strings_wide.h"
#include "kel_db/planner_statistics.h"
#include "kel_db/transaction.h"
#include "orlix_db/books_table.h"
#include "orlix_db/csv_import.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

using namespace orlix_csv;
using namespace orlix_internal;

namespace {

// The buffer from KEL_ReadFileA is released with free, so every return path of
// orlix_import_books_from_csv gives it back.
struct FreeDeleter {
  void operator()(char *buffer) const { std::free(buffer); }
};

// Why a line that is no book is skipped: in the user's notice and in the log.
struct SkipReason {
  const char *shown;
  const char *logged;
};

// LineProblem::None never reaches here; it maps to empty texts.
SkipReason skipReason(LineProblem problem) {
  switch (problem) {
  case LineProblem::NulCharacter:
    return {"行内含有空字符(NUL)", "the line holds a NUL byte."};
  case LineProblem::EmptyTitle:
    return {"书名为空", "bookname is empty. ignore line."};
  case LineProblem::BadShelfNumber:
    return {"书架号无效", "bad shelf number."};
  case LineProblem::BadPrice:
    return {"价格无效", "bad price."};
  case LineProblem::None:
    break;
  }
  return {"", ""};
}

// One import run: run() opens the transaction and the books table, importLines walks the records,
// and importLine turns each record into a book or a notice.
class CsvBookImport {
public:
  CsvBookImport(const KEL_ImportCallbacks *callbacks, int logInsertFailure)
      : callbacks_(callbacks), logInsertFailure_(logInsertFailure != 0) {}

  int run(const std::string &text);

private:
  int importLines(tbooksTable &books, const std::string &text);
  // Ignored, added, or the import stops with this result.
  enum class Outcome { Skipped, Added, Failed };

  Outcome importLine(tbooksTable &books, const CsvRecord &line);
  void noticeSkipped(const CsvRecord &line, const char *kind, const char *reason);
  void notice(const TAnsiString &text);
  bool askedToStop(std::size_t position, std::size_t size);

  const KEL_ImportCallbacks *callbacks_;
  // When true, an insert failure is written to the error log; when false, its text becomes the
  // last error instead.
  bool logInsertFailure_;
};

// The notice of a skipped line: its kind ("[错误]" or "[提示]") and why.
void CsvBookImport::noticeSkipped(const CsvRecord &line, const char *kind, const char *reason) {
  TAnsiString text;
  text.Sprintf("%s忽略第%d行,原因：%s。行内容：%s", kind, line.lineNumber, reason,
               std::string(line.text).c_str());
  notice(text);
}

// Notices are built as UTF-8 and widened before they reach the callback, always with 1 as the
// second argument.
void CsvBookImport::notice(const TAnsiString &text) {
  if (callbacks_ == nullptr || callbacks_->notice == nullptr) return;
  TWideString wide;
  wide.FromUTF8(text.p());
  callbacks_->notice(callbacks_->context, 1, wide.p());
}

bool CsvBookImport::askedToStop(std::size_t position, std::size_t size) {
  if (callbacks_ == nullptr || callbacks_->progress == nullptr) return false;
  // Positions are bytes of the file, scaled to fit the function's integers.
  const double scale = size > INT_MAX ? static_cast<double>(INT_MAX) / size : 1.0;
  return callbacks_->progress(callbacks_->context, orlixString(14), nullptr, 0,
                              static_cast<int>(position * scale),
                              static_cast<int>(size * scale)) == 1;
}

CsvBookImport::Outcome CsvBookImport::importLine(tbooksTable &books, const CsvRecord &line) {
  // A line that GB18030 decoding left as its own bytes fails this check, so only that line is
  // skipped.
  if (IsValidUTF8(line.text.data(), static_cast<int>(line.text.size())) != 1) {
    noticeSkipped(line, "[错误]", "文字编码无法识别");
    KEL_Log_Warning("[IGNORE]LINE %d: not a readable text. ignore line.", line.lineNumber);
    return Outcome::Skipped;
  }
  // A NUL-terminated copy for the log, since line.text is a string_view.
  const std::string lineText(line.text);
  CsvBookLine parsed = bookFromCsvFields(splitCsvFields(line.text));
  if (parsed.problem != LineProblem::None) {
    const SkipReason reason = skipReason(parsed.problem);
    noticeSkipped(line, "[错误]", reason.shown);
    KEL_Log_Warning("[IGNORE]LINE %d: %s line:%s", line.lineNumber, reason.logged,
                    lineText.c_str());
    return Outcome::Skipped;
  }
  tbook_record &book = parsed.record;
  // Each book gets a fresh random GUID before the duplicate check and the append.
  book.bookguid = newRandomGUID();
  if (book.libiid.empty()) KEL_Log_Warning("LINE %d: libiid is empty.", line.lineNumber);
  if (book.ISBN.empty()) KEL_Log_Warning("LINE %d: isbn is empty.", line.lineNumber);

  // Duplicates are looked for only by library number, so books without one are always appended.
  // erPartialSame and erSame skip the line; any other result goes on to append.
  if (!book.libiid.empty()) {
    int64_t existingIID = 0;
    const int found = books.recordExists(&book, &existingIID, BOOKS_KEY_LIBIID, nullptr);
    if (found == erPartialSame) {
      noticeSkipped(line, "[提示]", "书本以及存在，部分属性不相同");
      KEL_Log_Warning("[IGNORE]LINE %d:meet parial same record. line:%s", line.lineNumber,
                      lineText.c_str());
      return Outcome::Skipped;
    }
    if (found == erSame) {
      noticeSkipped(line, "[提示]", "已经存在完全相同的书籍记录");
      KEL_Log_Warning("[IGNORE]LINE %d:book %s alread exist,ignore.", line.lineNumber,
                      book.bookname.c_str());
      return Outcome::Skipped;
    }
  }
  if (books.append(&book, 0) >= 1) return Outcome::Added;

  // getLastErrorText may be null, so it is turned into a string once here.
  const std::string reason = getLastErrorText() != nullptr ? getLastErrorText() : "";
  TAnsiString text;
  text.Sprintf("[错误]第%d行，插入书本记录错误:%s。行内容：%s", line.lineNumber, reason.c_str(),
               lineText.c_str());
  notice(text);
  TAnsiString failure;
  failure.Sprintf("[IGNORE]LINE %d:insert book %s failed|%s", line.lineNumber,
                  book.bookname.c_str(), reason.c_str());
  if (logInsertFailure_)
    KEL_Log_Error("%s", failure.p());
  else
    setLastError(KEL_ERROR_APPEND_FAILED, failure.p());
  // Failed ends the whole import in importLines; the books added before it are still committed by
  // run().
  return Outcome::Failed;
}

int CsvBookImport::run(const std::string &text) {
  // The books added before a failure or a stop are kept: the scope always
  // commits. When the commit is refused, none of them is stored.
  CppSQLite3DB *connection = operationsConnection();
  if (connection == nullptr) {
    setLastError(KEL_ERROR_CREATE_TABLE, nullptr);
    return CSV_IMPORT_ADD_FAILED;
  }
  ttransactionScope scope(connection);
  tbooksTable books(connection);
  const int result = importLines(books, text);
  // A refused commit stores nothing, so a non-negative count becomes CSV_IMPORT_ADD_FAILED. The
  // stop and failure results pass through unchanged.
  if (!scope.commit() && result >= 0) return CSV_IMPORT_ADD_FAILED;
  return result;
}

int CsvBookImport::importLines(tbooksTable &books, const std::string &text) {
  CsvRecordReader reader(text);
  CsvRecord line;
  // An empty file or one with only a header adds 0 books.
  reader.next(line); // the header line, whatever it holds
  int added = 0;
  while (reader.next(line)) {
    // The check runs before every record, blank lines included, with the reader already past the
    // record just read.
    if (askedToStop(reader.position(), text.size())) {
      KEL_Log_Warning("csv import stopped by the user at line %d.", line.lineNumber);
      setLastError(KEL_ERROR_CANCELLED, "cancelled");
      return CSV_IMPORT_STOPPED;
    }
    // Lines holding only spaces and tabs are skipped without a notice.
    if (line.text.find_first_not_of(" \t") == std::string_view::npos) continue;
    switch (importLine(books, line)) {
    case Outcome::Added:
      ++added;
      break;
    case Outcome::Skipped:
      break;
    case Outcome::Failed:
      return CSV_IMPORT_ADD_FAILED;
    }
  }
  return added;
}

} // namespace

extern "C" ORLIX_DB_API int orlix_import_books_from_csv(const char *path, int logInsertFailure,
                                                        const KEL_ImportCallbacks *callbacks) {
  TKELLogAutoTicks ticks("data_importer::loadCSV", "filename:%s", path != nullptr ? path : "");
  clearLastError();
  // A null or empty path reads nothing and leaves no error set, since the error was cleared just
  // above.
  if (path == nullptr || *path == '\0') return CSV_IMPORT_NOTHING_READ;
  char *raw = nullptr;
  const int size = KEL_ReadFileA(path, &raw, true);
  std::unique_ptr<char, FreeDeleter> buffer(raw);
  // A read that returns no bytes or no buffer counts as nothing read, not as a failure.
  if (size <= 0 || !buffer) return CSV_IMPORT_NOTHING_READ;
  try {
    CsvBookImport import(callbacks, logInsertFailure);
    // decodeCsvText gives UTF-8 text, or the raw bytes of lines that would not decode, before any
    // line is split.
    const int added =
        import.run(decodeCsvText(std::string_view(buffer.get(), static_cast<std::size_t>(size))));
    // The books table may have grown many times over: the planner's figures follow.
    if (added > 0) kel_db::refreshPlannerStatistics(operationsConnection());
    return added;
  } catch (const std::exception &error) {
    KEL_Log_Error("csv import failed: %s", error.what());
    setLastError(KEL_ERROR_INVALID_PARAMS, error.what());
    return CSV_IMPORT_ADD_FAILED;
  }
}
