// The CSV export of the catalogue view: one line per book of an open books
// table object, in table order: folder name, authors, title, remarks, each
// quoted by the CSV rule, UTF-8, lines ending in CR LF, no header line. The
// file is written under a temporary name and renamed only when complete, so
// a cancelled or failed export leaves no partial file behind.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

class tbookstable_interface;

namespace desk {

// A field containing a comma, a double quote or a line feed is enclosed in
// double quotes with every double quote doubled; others stay as they are.
// appendCsvField adds the UTF-8 field to a line the export writes; csvField
// gives the same rule for the other CSV files of the desk.
void appendCsvField(QByteArray &line, std::string_view field);
QString csvField(const QString &text);

enum class CsvExportResult { Written, CannotCreate, WriteFailed, Cancelled };

// Called after each row with (rows written, total); returns false to cancel.
using CsvProgress = std::function<bool(std::int64_t, std::int64_t)>;

CsvExportResult writeBooksCsv(tbookstable_interface *books, const QString &fileName,
                              const CsvProgress &progress);

} // namespace desk
