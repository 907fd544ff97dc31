/*
 * Lets the user edit a copy of the print settings in widgets. The constructor fills the widgets
 * from the PrintSettings it is given, and applyTo writes them back into a settings object, so
 * nothing changes until the caller runs applyTo after the dialog is accepted.
 */
#include "print_options_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace desk {

// The widgets are created without a parent; the form layout reparents them to the dialog when the
// rows are added.
TfrmPrintOptions::TfrmPrintOptions(const PrintSettings &settings, QWidget *parent)
    : QDialog(parent), m_libraryName(new QLineEdit(settings.libraryName)),
      m_operator(new QLineEdit(settings.operatorName)), m_paper(new QComboBox),
      m_afterCharge(new QCheckBox(QStringLiteral("充值成功后自动打印收据"))),
      m_queueNewBooks(
          new QCheckBox(QStringLiteral("新增书籍（添加书籍、CSV导入）加入标签打印队列"))) {
  setObjectName(QStringLiteral("frmPrintOptions"));
  setWindowTitle(QStringLiteral("打印设置"));
  // Each item stores its ReceiptPaper value as an int, which applyTo turns back into the enum.
  for (const ReceiptPaper paper : {ReceiptPaper::Roll58, ReceiptPaper::Roll80, ReceiptPaper::A5})
    m_paper->addItem(receiptPaperName(paper), int(paper));
  // findData gives -1 when the stored paper is not one of the three items, and then no item is
  // selected.
  m_paper->setCurrentIndex(m_paper->findData(int(settings.receiptPaper)));
  m_afterCharge->setChecked(settings.printReceiptAfterCharge);
  m_queueNewBooks->setChecked(settings.queueNewBooks);
  m_operator->setPlaceholderText(QStringLiteral("空：使用系统用户名"));

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ok"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *form = new QFormLayout(this);
  form->addRow(QStringLiteral("馆名"), m_libraryName);
  form->addRow(QStringLiteral("收据上的操作员"), m_operator);
  form->addRow(QStringLiteral("收据纸张"), m_paper);
  form->addRow(m_afterCharge);
  form->addRow(m_queueNewBooks);
  form->addRow(buttons);
}

void TfrmPrintOptions::applyTo(PrintSettings &settings) const {
  // Both names are trimmed, so input of spaces only is stored empty.
  settings.libraryName = m_libraryName->text().trimmed();
  settings.operatorName = m_operator->text().trimmed();
  // With no item selected, currentData is invalid and toInt gives 0.
  settings.receiptPaper = ReceiptPaper(m_paper->currentData().toInt());
  settings.printReceiptAfterCharge = m_afterCharge->isChecked();
  settings.queueNewBooks = m_queueNewBooks->isChecked();
}

} // namespace desk
