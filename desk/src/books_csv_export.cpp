#include "books_csv_export.h"

#include "text_helpers.h"

#include <kel_db/transaction.h>
#include <orlix_db/books_table.h>

#include <QHash>
#include <QSaveFile>

#include <string_view>

namespace desk {
// The rule works on UTF-8 bytes: the delimiters are ASCII, so no byte of a
// multi-byte character can match them.
void appendCsvField(QByteArray &line, std::string_view field) {
  if (field.find_first_of(",\"\n") == std::string_view::npos) {
    line.append(field.data(), qsizetype(field.size()));
    return;
  }
  line += '"';
  for (char c : field) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

QString csvField(const QString &text) {
  const QByteArray utf8 = text.toUtf8();
  QByteArray quoted;
  appendCsvField(quoted, std::string_view(utf8.constData(), std::size_t(utf8.size())));
  return QString::fromUtf8(quoted);
}

CsvExportResult writeBooksCsv(tbookstable_interface *books, const QString &fileName,
                              const CsvProgress &progress) {
  QSaveFile file(fileName);
  if (!books || !file.open(QIODevice::WriteOnly)) return CsvExportResult::CannotCreate;
  // One read transaction for the whole walk: one snapshot, and the record
  // window's reads do not each pay for their own.
  ttransactionScope transaction(books->getDB());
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
      appendCsvField(line, std::string_view(folder->constData(), std::size_t(folder->size())));
    }
    line += ',';
    appendCsvField(line, book->authors);
    line += ',';
    appendCsvField(line, book->bookname);
    line += ',';
    appendCsvField(line, book->description);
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
