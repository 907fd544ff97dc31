// Receipts for the money taken at the desk (a charge, a consumption) and a
// slip for a lending: what is printed, and how it is laid out on a 58 mm or
// 80 mm receipt roll or an A5 sheet.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QPagedPaintDevice;

namespace desk {

enum class ReceiptPaper : int { Roll58 = 0, Roll80 = 1, A5 = 2 };

struct Receipt {
  QString title; // "充值收据", "消费收据", "借书凭条"
  QString libraryName;
  QDateTime time;
  QString memberName;
  QString cardNumber;
  QStringList items;                     // what was bought or lent, one line each
  std::optional<std::int64_t> amountFen; // money taken; none on a lending slip
  QString operatorName;
};

// The receipt's lines from top to bottom, as printed: the amount in figures
// ("金额：¥30.50") and in capital numerals ("大写：叁拾元伍角").
QStringList receiptLines(const Receipt &receipt);

// Paints the receipt on device, one page whose height follows the text on a
// roll. False with a Chinese reason when the device cannot start.
bool paintReceipt(QPagedPaintDevice &device, const Receipt &receipt, ReceiptPaper paper,
                  QString *error = nullptr);

// The paper's name as the options show it.
QString receiptPaperName(ReceiptPaper paper);

} // namespace desk
