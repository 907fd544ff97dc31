/*
 * Builds the scan dialog. Text that is typed or scanned is trimmed as it arrives; Return or OK
 * accepts it, the ignore button accepts with an empty line, and cancel rejects. The caller reads
 * inputText once the dialog has closed.
 */
#include "scan_input_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmScanInput::TfrmScanInput(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent),
      m_prompt(new QLabel(QStringLiteral("请输入ISBN码..."), this)), m_edit(new QLineEdit(this)),
      m_ignore(chainButton(QStringLiteral("忽略输入"), "ignore")),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("扫描输入"));
  setObjectName(QStringLiteral("frmScanInput"));
  QFont big = m_edit->font();
  big.setPixelSize(48);
  m_edit->setFont(big);
  m_edit->setObjectName(QStringLiteral("scanEdit"));
  // With the input method off and Latin hints set, the scanner's characters go straight into the
  // line.
  m_edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  m_edit->setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
  connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
    const QString trimmed = text.trimmed();
    // Setting the trimmed text fires textChanged again. That second pass finds nothing to trim, so
    // it stops there; only blanks at the ends are removed.
    if (trimmed != text) m_edit->setText(trimmed);
  });
  // The scanner's (or the user's) Enter ends the input.
  connect(m_edit, &QLineEdit::returnPressed, this, &QDialog::accept);
  connect(m_ok, &QPushButton::clicked, this, [this] {
    m_edit->setText(m_edit->text().trimmed());
    accept();
  });
  connect(m_ignore, &QPushButton::clicked, this, [this] {
    // Ignore still accepts the dialog, so the caller sees an accepted dialog with an empty
    // inputText.
    m_edit->clear();
    accept();
  });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(new QLabel(QStringLiteral("使用扫描枪或者键盘输入"), this), 1);
  buttons->addWidget(m_ignore);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_prompt);
  layout->addWidget(m_edit);
  layout->addLayout(buttons);
  resize(560, 200);
}

void TfrmScanInput::setPrompt(const QString &prompt) {
  m_prompt->setText(prompt);
}

void TfrmScanInput::clearInput() {
  m_edit->clear();
}

QString TfrmScanInput::inputText() const {
  return m_edit->text().trimmed();
}

void TfrmScanInput::showEvent(QShowEvent *event) {
  ChainDialog::showEvent(event);
  // Focus returns to the line on every show, so a scan goes into it without a click.
  m_edit->setFocus();
}

} // namespace desk
