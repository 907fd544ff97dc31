/*
 * Turns a ListReport into a CSV file, an HTML table printed onto any QPrinter, or a PDF, and hosts
 * a preview dialog around the same print path. printReport is the one renderer: writeReportPdf,
 * the preview's paintRequested and the 打印... button all draw through it, so a change to reportHtml
 * shows in all three. TreportPreview owns a heap QPrinter that the preview widget, the print
 * dialog and printing share, so options accepted in the dialog apply to what is then printed.
 */
#include "list_report.h"

#include "books_csv_export.h"
#include "dialog_runner.h"
#include "file_dialogs.h"
#include "message_boxes.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextDocument>
#include <QVBoxLayout>

namespace desk {
namespace {

// Each field goes through csvField, and every line, the header line too, ends in CR LF.
QString csvLine(const QStringList &fields) {
  QStringList quoted;
  for (const QString &field : fields)
    quoted << csvField(field);
  return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// Every title, summary, header and cell is HTML-escaped, so a '<' or '&' in a book title prints as
// text. Rows are not padded to the header count, so a short row gives a short table line.
QString reportHtml(const ListReport &report) {
  QString html = QStringLiteral("<html><body><h2>") + report.title.toHtmlEscaped() +
                 QStringLiteral("</h2><p>") + report.summary.toHtmlEscaped() +
                 QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                "width=\"100%\"><tr>");
  for (const QString &header : report.headers)
    html += QStringLiteral("<th>") + header.toHtmlEscaped() + QStringLiteral("</th>");
  html += QStringLiteral("</tr>");
  for (const QStringList &row : report.rows) {
    html += QStringLiteral("<tr>");
    for (const QString &cell : row)
      html += QStringLiteral("<td>") + cell.toHtmlEscaped() + QStringLiteral("</td>");
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table></body></html>");
}

} // namespace

bool writeReportCsv(const ListReport &report, const QString &fileName) {
  QSaveFile file(fileName);
  // QSaveFile writes to a temporary file, and fileName is replaced only when commit succeeds.
  if (!file.open(QIODevice::WriteOnly)) return false;
  QString text = csvLine(report.headers);
  for (const QStringList &row : report.rows)
    text += csvLine(row);
  // The UTF-8 byte order mark goes ahead of the header line.
  file.write("\xEF\xBB\xBF");
  file.write(text.toUtf8());
  // commit reports any earlier failed write as false and leaves an existing target as it was.
  return file.commit();
}

void printReport(const ListReport &report, QPrinter &printer) {
  QTextDocument document;
  document.setHtml(reportHtml(report));
  document.print(&printer);
}

bool writeReportPdf(const ListReport &report, const QString &fileName) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(fileName);
  printer.setPageOrientation(QPageLayout::Landscape);
  printReport(report, printer);
  // Success is judged only by the file having some bytes after printing.
  return QFileInfo(fileName).size() > 0;
}

TreportPreview::TreportPreview(ListReport report, QWidget *parent)
    : QDialog(parent), m_report(std::move(report)),
      m_printer(new QPrinter(QPrinter::HighResolution)),
      m_preview(new QPrintPreviewWidget(m_printer, this)) {
  setWindowTitle(QStringLiteral("打印预览"));
  setObjectName(QStringLiteral("reportPreview"));
  m_printer->setPageOrientation(QPageLayout::Landscape);
  // The preview asks for pages whenever it repaints, and the lambda draws the dialog's own copy of
  // the report onto the printer it is handed.
  connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
          [this](QPrinter *printer) { printReport(m_report, *printer); });
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *print = buttons->addButton(QStringLiteral("打印..."), QDialogButtonBox::ActionRole);
  print->setObjectName(QStringLiteral("print"));
  QPushButton *pdf = buttons->addButton(QStringLiteral("导出PDF..."), QDialogButtonBox::ActionRole);
  pdf->setObjectName(QStringLiteral("exportPdf"));
  QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("close"));
  connect(print, &QPushButton::clicked, this, &TreportPreview::printToPrinter);
  connect(pdf, &QPushButton::clicked, this, &TreportPreview::exportPdf);
  // Only the reject role closes the dialog; the two action-role buttons leave it open.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_preview, 1);
  layout->addWidget(buttons);
  resize(900, 700);
}

// The preview widget is deleted before the printer it draws on; the printer has no parent, so it
// is freed only here.
TreportPreview::~TreportPreview() {
  delete m_preview;
  delete m_printer;
}

bool TreportPreview::printToPrinter() {
  QPrintDialog dialog(m_printer, this);
  // Cancelling the printer dialog prints nothing. On acceptance the shared printer carries the
  // chosen printer and options.
  if (runDialog(dialog) != QDialog::Accepted) return false;
  printReport(m_report, *m_printer);
  return true;
}

bool TreportPreview::exportPdf() {
  const QString fileName =
      chooseSaveFile(this, QStringLiteral("导出PDF"), QStringLiteral("PDF文件 (*.pdf)"),
                     m_report.title + QStringLiteral(".pdf"), QStringLiteral("pdf"));
  // An empty name means the file dialog was cancelled, and no message is shown.
  if (fileName.isEmpty()) return false;
  // writeReportPdf builds its own printer, so the PDF is always landscape and ignores choices made
  // in the print dialog.
  if (writeReportPdf(m_report, fileName)) return true;
  showMessage(this,
              QStringLiteral("PDF文件没有写成，请检查所选文件夹是否可以写入、磁盘空间是否足够。"));
  return false;
}

} // namespace desk
