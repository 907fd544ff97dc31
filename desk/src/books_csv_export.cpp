#include "books_csv_export.h"

#include "text_helpers.h"

#include <kel_db/db_exports.h>
#include <orlix_db/books_table.h>

#include <QHash>
#include <QSaveFile>

#include <string_view>

namespace desk {
namespace {

// Opens a read transaction for a bulk walk: one snapshot, and the record
// window's reads do not each pay for their own.
class ReadTransaction {
public:
  explicit ReadTransaction(CppSQLite3DB *db) : m_db(db) {
    if (m_db) beginTransaction_db(m_db);
  }
  ~ReadTransaction() {
    if (m_db) endTransaction_db(m_db);
  }
  ReadTransaction(const ReadTransaction &) = delete;
  ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
  CppSQLite3DB *m_db;
};

// The CSV rule on UTF-8 bytes (the delimiters are ASCII, so no byte of a
// multi-byte character can match them).
void appendField(QByteArray &line, const char *text, std::size_t size) {
  const std::string_view field(text, size);
  if (field.find_first_of(",\"\n") == std::string_view::npos) {
    line.append(text, qsizetype(size));
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

void appendField(QByteArray &line, const std::string &text) {
  appendField(line, text.data(), text.size());
}

} // namespace

QString csvField(const QString &text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')))
    return text;
  QString quoted = text;
  quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

CsvExportResult writeBooksCsv(tbookstable_interface *books, const QString &fileName,
                              const CsvProgress &progress) {
  QSaveFile file(fileName);
  if (!books || !file.open(QIODevice::WriteOnly)) return CsvExportResult::CannotCreate;
  ReadTransaction transaction(books->getDB());
  const std::int64_t total = books->getRecordCount();
  std::int64_t written = 0;
  if (total > 0) books->setCurrentByIndex(0);
  QByteArray line;
  QHash<std::int64_t, QByteArray> folderNames; // a few hundred folders, many books each
  for (std::int64_t row = 0; row < total; ++row) {
    const auto *book = static_cast<const tbook_record *>(books->getCurrentRecord());
    if (!book) break;
    line.clear();
    if (book->folderid > 0) {
      auto folder = folderNames.find(book->folderid);
      if (folder == folderNames.end())
        folder = folderNames.insert(book->folderid, folderNameText(book->folderid).toUtf8());
      appendField(line, folder->constData(), std::size_t(folder->size()));
    }
    line += ',';
    appendField(line, book->authors);
    line += ',';
    appendField(line, book->bookname);
    line += ',';
    appendField(line, book->description);
    line += "\r\n";
    if (file.write(line) != line.size()) {
      file.cancelWriting();
      return CsvExportResult::WriteFailed;
    }
    ++written;
    if (progress && !progress(written, total)) {
      file.cancelWriting();
      return CsvExportResult::Cancelled;
    }
    if (books->next() == 0) break;
  }
  if (!file.commit()) return CsvExportResult::WriteFailed;
  return CsvExportResult::Written;
}

} // namespace desk
