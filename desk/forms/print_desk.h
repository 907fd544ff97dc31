// PrintDesk: the desk's printed things. Barcode labels for books (chosen
// ones, a whole category or tag, the books queued when they were added) and
// for member cards, and receipts after a charge, a consumption or a lending.
// Every window runs through the dialog runner; labels and receipts go to a
// print preview, a printer or a PDF file.
#pragma once

#include "label_painter.h"
#include "print_settings.h"
#include "receipt.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QWidget;

namespace desk {

struct DeskContext;

class PrintDesk : public QObject {
  Q_OBJECT
public:
  PrintDesk(DeskContext &context, QWidget *window);

  PrintSettings &settings() { return m_settings; }

  // The label window for these books (read by IID), then the chosen output.
  void printBookLabels(const std::vector<std::int64_t> &bookIids);
  // The label window for the cards of these members (read by IID).
  void printMemberLabels(const std::vector<std::int64_t> &memberIids);
  // The books queued for labels today / all queued books; printed ones leave the queue.
  void printQueuedLabels(bool todayOnly);
  // Queues new books for labels when the settings ask for it: the one the
  // book editor added, or those a CSV import added after the book whose IID
  // was the largest before it.
  void queueNewBook(std::int64_t bookIid);
  void queueBooksAfter(std::int64_t lastIidBefore);
  // The largest book IID now (0 without books).
  static std::int64_t lastBookIid();

  // A receipt of the chain that just succeeded: kept for "打印收据", and
  // printed at once after a charge when the settings ask for it.
  void receiptReady(const Receipt &receipt, bool afterCharge);
  const std::optional<Receipt> &lastReceipt() const { return m_lastReceipt; }
  // "打印收据": the last receipt, through the printer dialog.
  void printLastReceipt();

  // "打印设置": the library's name, the receipt paper, printing after a charge.
  void editOptions();

  // The labels of books as printed: 馆内编号, title, the library's name.
  std::vector<LabelContent> bookLabels(const std::vector<std::int64_t> &bookIids) const;

private:
  enum class Output { Preview, Printer, PrinterWithoutDialog, Pdf };
  using PagePainter = std::function<bool(QPagedPaintDevice &, QString *)>;
  // True when the pages were printed or saved.
  bool output(Output how, const QString &pdfName, const PagePainter &paint);
  // Labels through the label window; true when printed or saved.
  bool printLabels(const std::vector<LabelContent> &labels, const QString &pdfName);
  void saveSettings();

  DeskContext &m_context;
  QWidget *m_window;
  PrintSettings m_settings;
  std::optional<Receipt> m_lastReceipt;
};

} // namespace desk
