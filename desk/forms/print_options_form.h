// TfrmPrintOptions ("打印设置"): the library's name printed on labels and
// receipts, the operator named on receipts, the receipt paper and whether a
// receipt prints by itself after a charge.
#pragma once

#include "print_settings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace desk {

class TfrmPrintOptions : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPrintOptions(const PrintSettings &settings, QWidget *parent = nullptr);

  // The settings with what the window shows.
  void applyTo(PrintSettings &settings) const;

  QLineEdit *libraryName() const { return m_libraryName; }
  QComboBox *paper() const { return m_paper; }
  QCheckBox *afterCharge() const { return m_afterCharge; }

private:
  QLineEdit *m_libraryName;
  QLineEdit *m_operator;
  QComboBox *m_paper;
  QCheckBox *m_afterCharge;
  QCheckBox *m_queueNewBooks;
};

} // namespace desk
