/*
 * Connects the desk's selections to label and receipt printing. Record IIDs are read into
 * LabelContent rows, passed through the label window, and painted on whichever device output
 * opens. The print settings are read once in the constructor and written again after each change
 * the user confirms, including the label sheet and library name chosen in the label window and the
 * new-book label queue. A receipt is kept in m_lastReceipt until the next one replaces it, so
 * printLastReceipt has something to print only after receiptReady has run.
 */
#include "print_desk.h"

#include "desk_context.h"
#include "dialog_runner.h"
#include "file_dialogs.h"
#include "label_print_form.h"
#include "message_boxes.h"
#include "print_options_form.h"
#include "status_log.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/books_table.h>
#include <orlix_db/members.h>

#include <QDate>
#include <QDir>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>

namespace desk {

namespace {

// The date comes from the context's clock, so queue dates follow DeskContext::now.
QDate today(const DeskContext &context) {
  const TDateTime now(context.now());
  return QDate(int(now.year()), int(now.month()), int(now.day()));
}

// The default PDF file name is placed in the user's Documents folder.
QString documentsPath(const QString &fileName) {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(fileName);
}

} // namespace

PrintDesk::PrintDesk(DeskContext &context, QWidget *window)
    : QObject(window), m_context(context), m_window(window) {
  // Read once here; every later saveSettings writes the whole m_settings.
  m_settings.read();
}

void PrintDesk::saveSettings() {
  if (!m_settings.write()) KEL_Log_Error("PrintDesk: the print settings were not stored.");
}

std::vector<LabelContent> PrintDesk::bookLabels(const std::vector<std::int64_t> &bookIids) const {
  std::vector<LabelContent> labels;
  kel::db::Ref<tbookstable_interface> books;
  books.take(::create_com_bookstable_obj());
  // If the books table cannot be created, there are no labels, and printLabels then reports that
  // nothing can be printed.
  if (!books) return labels;
  labels.reserve(bookIids.size());
  for (const std::int64_t iid : bookIids) {
    const auto *book = static_cast<const tbook_record *>(books->readRecord(iid));
    // IIDs without a record are skipped. For example, three IIDs with one deleted book give two
    // labels; if none are left, the list is empty.
    if (!book) continue;
    labels.push_back({QString::fromStdString(book->libiid), QString::fromStdString(book->bookname),
                      m_settings.libraryName});
  }
  return labels;
}

void PrintDesk::printBookLabels(const std::vector<std::int64_t> &bookIids) {
  if (bookIids.empty()) {
    showMessage(m_window, QStringLiteral("请先选择要打印标签的书籍。"));
    return;
  }
  printLabels(bookLabels(bookIids), QStringLiteral("书籍标签.pdf"));
}

void PrintDesk::printMemberLabels(const std::vector<std::int64_t> &memberIids) {
  if (memberIids.empty()) {
    showMessage(m_window, QStringLiteral("请先选择要打印会员卡标签的会员。"));
    return;
  }
  std::vector<LabelContent> labels;
  kel::db::Ref<tmemberstable_interface> members;
  members.take(::create_com_memberstable_obj());
  // Without a members table, every member is skipped and the empty list leads to the "nothing to
  // print" message in printLabels.
  for (const std::int64_t iid : memberIids) {
    const auto *member =
        members ? static_cast<const tmember_record *>(members->readRecord(iid)) : nullptr;
    if (member)
      labels.push_back({QString::fromStdString(member->cardid),
                        QString::fromStdString(member->membername), m_settings.libraryName});
  }
  printLabels(labels, QStringLiteral("会员卡标签.pdf"));
}

void PrintDesk::printQueuedLabels(bool todayOnly) {
  // A null QDate asks for every queued book; today's date asks only for the books queued today.
  const std::vector<std::int64_t> queued =
      m_settings.queuedBooks(todayOnly ? today(m_context) : QDate());
  if (queued.empty()) {
    showMessage(m_window, todayOnly ? QStringLiteral("今天没有新增书籍等待打印标签。")
                                    : QStringLiteral("标签打印队列是空的。"));
    return;
  }
  // Books leave the queue only when printLabels reports them printed or saved; a cancelled label
  // window keeps them queued.
  if (printLabels(bookLabels(queued), QStringLiteral("新书标签.pdf"))) {
    m_settings.unqueue(queued);
    saveSettings();
  }
}

void PrintDesk::queueNewBook(std::int64_t bookIid) {
  // Does nothing when queuing is switched off or the IID is not positive.
  if (!m_settings.queueNewBooks || bookIid <= 0) return;
  m_settings.queueLabels({bookIid}, today(m_context));
  saveSettings();
}

void PrintDesk::queueBooksAfter(std::int64_t lastIidBefore) {
  const std::int64_t last = lastBookIid();
  // Every IID in the range is queued. For example, 120 before the import and 123 now queues 121,
  // 122 and 123; nothing is queued when the largest IID has not grown.
  if (!m_settings.queueNewBooks || last <= lastIidBefore) return;
  std::vector<std::int64_t> added;
  for (std::int64_t iid = lastIidBefore + 1; iid <= last; ++iid)
    added.push_back(iid);
  m_settings.queueLabels(added, today(m_context));
  saveSettings();
}

std::int64_t PrintDesk::lastBookIid() {
  kel::db::Ref<tbookstable_interface> books;
  books.take(::create_com_bookstable_obj());
  // A negative maxIID, or no table at all, gives 0.
  return books ? std::max<std::int64_t>(0, books->maxIID()) : 0;
}

bool PrintDesk::printLabels(const std::vector<LabelContent> &labels, const QString &pdfName) {
  if (labels.empty()) {
    showMessage(m_window, QStringLiteral("选中的书籍已不存在，没有可打印的标签。"));
    return false;
  }
  // start carries over between passes, so the label window reopens at the start position chosen
  // last.
  int start = 0;
  for (;;) {
    // A new label window is built on each pass from the current sheet and library name.
    TfrmLabelPrint window(m_settings.sheet, m_settings.libraryName, int(labels.size()), m_window);
    window.setStartPosition(start);
    const int answer = runDialog(window);
    if (answer == QDialog::Rejected) return false;
    m_settings.sheet = window.sheet();
    m_settings.libraryName = window.libraryName();
    // Saved before any output, so the chosen sheet and name are kept even when printing then fails
    // or is cancelled.
    saveSettings();
    start = window.startPosition();
    // The rows are copied so that each heading carries the library name just confirmed in the
    // window.
    std::vector<LabelContent> named = labels;
    for (LabelContent &label : named)
      label.heading = m_settings.libraryName;
    QStringList skipped;
    const PagePainter paint = [&](QPagedPaintDevice &device, QString *error) {
      // Cleared on each paint because a preview can repaint several times; only the last pass's
      // skipped list is logged.
      skipped.clear();
      return paintLabels(device, m_settings.sheet, start, named, error, &skipped) > 0;
    };
    // Any accepted answer other than Preview or Print means saving as a PDF.
    const Output how = answer == TfrmLabelPrint::Preview ? Output::Preview
                       : answer == TfrmLabelPrint::Print ? Output::Printer
                                                         : Output::Pdf;
    const bool done = output(how, pdfName, paint);
    if (!skipped.isEmpty())
      app_status_log(QStringLiteral("%1 个标签没有打印：%2")
                         .arg(skipped.size())
                         .arg(skipped.join(QLatin1Char(' '))),
                     true, 1);
    // After a preview the window comes back, so the librarian can print.
    if (how != Output::Preview) return done;
  }
}

// The library name and operator from the current settings replace whatever the caller's receipt
// held.
void PrintDesk::receiptReady(const Receipt &receipt, bool afterCharge) {
  m_lastReceipt = receipt;
  m_lastReceipt->libraryName = m_settings.libraryName;
  m_lastReceipt->operatorName = m_settings.receiptOperator();
  if (afterCharge && m_settings.printReceiptAfterCharge) {
    // The painter captures copies, so it does not depend on m_lastReceipt or m_settings changing
    // later.
    const Receipt printed = *m_lastReceipt;
    const ReceiptPaper paper = m_settings.receiptPaper;
    output(Output::PrinterWithoutDialog, {},
           [printed, paper](QPagedPaintDevice &device, QString *error) {
             return paintReceipt(device, printed, paper, error);
           });
  }
}

void PrintDesk::printLastReceipt() {
  if (!m_lastReceipt) {
    showMessage(m_window,
                QStringLiteral("还没有可打印的收据：充值、消费登记或借书成功后才有收据。"));
    return;
  }
  const Receipt printed = *m_lastReceipt;
  const ReceiptPaper paper = m_settings.receiptPaper;
  output(Output::Preview, {}, [printed, paper](QPagedPaintDevice &device, QString *error) {
    return paintReceipt(device, printed, paper, error);
  });
}

void PrintDesk::editOptions() {
  TfrmPrintOptions window(m_settings, m_window);
  // The settings change only when the options window is accepted.
  if (runDialog(window) != QDialog::Accepted) return;
  window.applyTo(m_settings);
  saveSettings();
}

// Opens the device for the chosen output and runs the painter on it. Returns whether the painter
// succeeded, and logs its error text when it failed and gave a reason.
bool PrintDesk::output(Output how, const QString &pdfName, const PagePainter &paint) {
  QString error;
  bool printed = false;
  switch (how) {
  case Output::Preview: {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, m_window);
    preview.setWindowTitle(QStringLiteral("打印预览"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            [&](QPrinter *target) { printed = paint(*target, &error); });
    runDialog(preview);
    break;
  }
  case Output::Printer:
  case Output::PrinterWithoutDialog: {
    QPrinter printer(QPrinter::HighResolution);
    if (how == Output::Printer) {
      QPrintDialog dialog(&printer, m_window);
      dialog.setWindowTitle(QStringLiteral("打印"));
      // Cancelling the printer dialog returns false without logging anything.
      if (runDialog(dialog) != QDialog::Accepted) return false;
    }
    printed = paint(printer, &error);
    if (printed)
      app_status_log(QStringLiteral("已送到打印机：%1").arg(printer.printerName()), false, 0);
    break;
  }
  case Output::Pdf: {
    const QString path =
        chooseSaveFile(m_window, QStringLiteral("保存为PDF"), QStringLiteral("PDF 文件 (*.pdf)"),
                       documentsPath(pdfName), QStringLiteral("pdf"));
    if (path.isEmpty()) return false;
    QPdfWriter writer(path);
    // Pages are written at 300 dots per inch, and the painter draws at that resolution.
    writer.setResolution(300);
    writer.setCreator(QStringLiteral("orlix"));
    printed = paint(writer, &error);
    if (printed) app_status_log(QStringLiteral("已保存为PDF：%1").arg(path), false, 0);
    break;
  }
  }
  // A false result with no error text, such as a cancelled PDF save, is not logged.
  if (!printed && !error.isEmpty())
    app_status_log(QStringLiteral("没有打印：%1").arg(error), true, 2);
  return printed;
}

} // namespace desk
