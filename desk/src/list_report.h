// A list as a report: a title, column headers and rows of texts, written to
// a CSV file or printed (with a print preview) as a table.
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QPrinter;
class QPrintPreviewWidget;

namespace desk {

struct ListReport {
  QString title;   // printed above the table
  QString summary; // one line under the title (e.g. the date and the count)
  QStringList headers;
  QList<QStringList> rows;
};

// UTF-8 with a byte order mark (so that spreadsheet programs read the
// Chinese texts), lines ending in CR LF, a header line first. Written under
// a temporary name and renamed when complete; false when it was not written.
bool writeReportCsv(const ListReport &report, const QString &fileName);

// Prints the report as a table onto the printer (any output: paper or PDF).
void printReport(const ListReport &report, QPrinter &printer);

// Writes the report as a PDF file; false when it was not written.
bool writeReportPdf(const ListReport &report, const QString &fileName);

// The print preview of a report ("打印预览"): the pages as they will print,
// "打印..." (the printer dialog, then the printer), "导出PDF..." (a file
// name, then the PDF) and "关闭". Run it through the dialog runner.
class TreportPreview : public QDialog {
  Q_OBJECT
public:
  explicit TreportPreview(ListReport report, QWidget *parent = nullptr);
  ~TreportPreview() override;

  QPrintPreviewWidget *preview() const { return m_preview; }
  // "打印...": false when cancelled or nothing was printed.
  bool printToPrinter();
  // "导出PDF...": asks for a file name; false when cancelled or not written.
  bool exportPdf();

private:
  ListReport m_report;
  QPrinter *m_printer;
  QPrintPreviewWidget *m_preview;
};

} // namespace desk
