/*
 * Builds the modal scan dialog: a prompt, a line edit in a 20-pixel font and OK/Cancel buttons.
 * The caller runs prepare before each showing and reads text after the dialog is accepted.
 */
#include "isbn_input_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmIsbnInput::TfrmIsbnInput(QWidget *parent)
    : QDialog(parent), m_prompt(new QLabel(this)), m_input(new QLineEdit(this)) {
  setWindowTitle(QStringLiteral("扫描"));
  m_input->setObjectName(QStringLiteral("edtScan"));
  QFont big = m_input->font();
  big.setPixelSize(20);
  m_input->setFont(big);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_prompt);
  layout->addWidget(m_input);
  layout->addWidget(buttons);
  setMinimumWidth(360);
}

// Clears the previous scan so that a new reading is not appended to it, and puts the focus on the
// box so a reader's keystrokes land there.
void TfrmIsbnInput::prepare(const QString &prompt) {
  m_prompt->setText(prompt);
  m_input->clear();
  m_input->setFocus();
}

// Trimmed, so stray whitespace around a reading never reaches the caller.
QString TfrmIsbnInput::text() const {
  return m_input->text().trimmed();
}

} // namespace desk
