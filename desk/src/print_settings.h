// The desk's printing settings, kept under "Software\talvane\orlix\print":
// the library's name on labels and receipts, the label sheet last used (a
// preset or the librarian's own measures), the receipt paper, whether a
// receipt prints by itself after a charge, and the queue of new books
// waiting for their labels.
#pragma once

#include "label_layout.h"
#include "receipt.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace desk {

struct QueuedLabel {
  std::int64_t bookIid = 0;
  QDate queuedOn;
};

struct PrintSettings {
  static constexpr const char *kKeyPath = "Software\\talvane\\orlix\\print";
  // Books waiting in the queue at most; the oldest go first beyond it.
  static constexpr int kMaxQueuedLabels = 10000;

  QString libraryName;
  QString operatorName; // on receipts; empty: the system's user name
  LabelSheet sheet = labelSheetPresets().front();
  ReceiptPaper receiptPaper = ReceiptPaper::Roll58;
  bool printReceiptAfterCharge = false;
  bool queueNewBooks = true; // books added at the desk wait for their labels
  std::vector<QueuedLabel> labelQueue;

  // Reads the stored settings (defaults for what is missing or damaged).
  void read();
  // False when a value could not be stored.
  bool write() const;

  // Queues the books for labels on date (a book already queued stays once).
  void queueLabels(const std::vector<std::int64_t> &bookIids, const QDate &date);
  // The queued books, or only those queued on date when it is valid.
  std::vector<std::int64_t> queuedBooks(const QDate &date = {}) const;
  void unqueue(const std::vector<std::int64_t> &bookIids);

  // The name printed as the operator.
  QString receiptOperator() const;
};

} // namespace desk
