/*
 * Exports statistics tables as an .xlsx workbook with one worksheet per table, or one table as
 * CSV. The workbook is written by libxlsxwriter to fileName plus .part. It is renamed over
 * fileName only after closing without error, so a failed export leaves any earlier file in place.
 * The CSV goes through QSaveFile, which also replaces the target only at commit. Cells follow
 * their column's kind: counts and money become numbers, with money in yuan, and the rest become
 * text.
 */
#include "statistics_export.h"

#include "books_csv_export.h"

#include <kel_common/log.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cstdio>
#include <set>

namespace desk {
namespace {

// Excel limits sheet names to 31 characters and refuses a few characters;
// names must differ.
QString sheetName(const QString &title, std::set<QString> &used) {
  QString name = title;
  for (const QChar refused : QStringLiteral("[]:*?/\\"))
    name.replace(refused, QLatin1Char('_'));
  // Cut to 28 characters so a serial of up to three digits still fits within 31. Serials start at
  // 2, so two tables with the same title become "name" and "name2".
  name = name.left(28);
  if (name.isEmpty()) name = QStringLiteral("表");
  QString unique = name;
  for (int serial = 2; used.count(unique) != 0; ++serial)
    unique = name + QString::number(serial);
  used.insert(unique);
  return unique;
}

bool writeSheet(lxw_worksheet *sheet, const StatTable &table, lxw_format *header,
                lxw_format *money) {
  lxw_error error = LXW_NO_ERROR;
  for (std::size_t column = 0; column < table.columns.size() && !error; ++column) {
    const StatColumn &layout = table.columns[column];
    // A positive width is divided by 7 (84 gives 12); zero or negative falls back to 12.
    const double width = layout.width > 0 ? layout.width / 7.0 : 12.0;
    worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr);
    error = worksheet_write_string(sheet, 0, lxw_col_t(column), layout.header.toUtf8().constData(),
                                   header);
  }
  // Row 0 holds the headers, so data row i goes to sheet row i+1. Cells beyond the column list are
  // dropped, and a short row leaves the rest blank. The first error stops both loops.
  for (std::size_t row = 0; row < table.rows.size() && !error; ++row) {
    const auto &cells = table.rows[row];
    for (std::size_t column = 0; column < cells.size() && column < table.columns.size() && !error;
         ++column) {
      const lxw_row_t sheetRow = lxw_row_t(row + 1);
      const lxw_col_t sheetColumn = lxw_col_t(column);
      switch (table.columns[column].kind) {
      case StatCellKind::count:
        error = worksheet_write_number(sheet, sheetRow, sheetColumn,
                                       double(cells[column].toLongLong()), nullptr);
        break;
      case StatCellKind::money:
        // The cell holds fen as an integer; yuanOf converts it, and the "0.00" format shows two
        // decimals.
        error = worksheet_write_number(sheet, sheetRow, sheetColumn,
                                       orlix_stats::yuanOf(cells[column].toLongLong()), money);
        break;
      case StatCellKind::text:
        error = worksheet_write_string(sheet, sheetRow, sheetColumn,
                                       cells[column].toString().toUtf8().constData(), nullptr);
        break;
      }
    }
  }
  if (error) KEL_Log_Error("statistics sheet not written: %s", lxw_strerror(error));
  return !error;
}

// Replaces target by the complete temporary file.
bool moveIntoPlace(const QString &temporary, const QString &target) {
  // On POSIX, std::rename replaces an existing target in one step. On failure the partial file is
  // removed and the old target stays.
  if (std::rename(QFile::encodeName(temporary).constData(),
                  QFile::encodeName(target).constData()) == 0)
    return true;
  KEL_Log_Error("statistics export not renamed to %s", target.toUtf8().constData());
  QFile::remove(temporary);
  return false;
}

} // namespace

bool writeStatisticsXlsx(const std::vector<const StatTable *> &tables, const QString &fileName) {
  // The temporary sits beside the target, so the final rename stays within one file system.
  const QString temporary = fileName + QStringLiteral(".part");
  const QByteArray temporaryName = QFile::encodeName(temporary);
  // scratch outlives workbook_close, which may still use tmpdir.
  const QByteArray scratch = QFile::encodeName(QDir::tempPath());
  lxw_workbook_options options{};
  options.tmpdir = const_cast<char *>(scratch.constData());
  lxw_workbook *book = workbook_new_opt(temporaryName.constData(), &options);
  if (book == nullptr) {
    KEL_Log_Error("statistics workbook not created: %s", temporaryName.constData());
    return false;
  }
  lxw_format *header = workbook_add_format(book);
  format_set_bold(header);
  lxw_format *money = workbook_add_format(book);
  format_set_num_format(money, "0.00");
  std::set<QString> used;
  bool written = true;
  for (const StatTable *table : tables) {
    lxw_worksheet *sheet =
        workbook_add_worksheet(book, sheetName(table->title, used).toUtf8().constData());
    // A sheet that cannot be added or written stops the loop. The workbook is still closed to
    // release it, then the temporary is removed.
    written = sheet != nullptr && writeSheet(sheet, *table, header, money);
    if (!written) break;
  }
  const lxw_error closed = workbook_close(book);
  if (closed) KEL_Log_Error("statistics workbook not written: %s", lxw_strerror(closed));
  if (!written || closed) {
    QFile::remove(temporary);
    return false;
  }
  return moveIntoPlace(temporary, fileName);
}

bool writeStatisticsCsv(const StatTable &table, const QString &fileName) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    KEL_Log_Error("statistics CSV not created: %s", file.errorString().toUtf8().constData());
    return false;
  }
  // A UTF-8 byte-order mark comes first so spreadsheet programs read the Chinese text as UTF-8;
  // every row ends with CRLF.
  QString text = QStringLiteral("\uFEFF");
  QStringList fields;
  for (const StatColumn &column : table.columns)
    fields << csvField(column.header);
  text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  for (const auto &row : table.rows) {
    fields.clear();
    for (std::size_t column = 0; column < row.size() && column < table.columns.size(); ++column)
      fields << csvField(statCellText(table.columns[column], row[column]));
    text += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  }
  // commit replaces fileName only when everything was written; on failure QSaveFile discards its
  // temporary and the old file stays.
  if (file.write(text.toUtf8()) < 0 || !file.commit()) {
    KEL_Log_Error("statistics CSV not written: %s", file.errorString().toUtf8().constData());
    return false;
  }
  return true;
}

} // namespace desk
