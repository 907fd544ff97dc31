/*
 * Builds the frame shared by the config editors: a form the subclass fills, a gray word-wrapped
 * hint label, and a row holding the error label and the two chain buttons. setHoverHint stores a
 * hint for each widget and makes the editor that widget's event filter. The widget's Enter and
 * Leave events then show and clear its hint. The OK button calls the subclass's confirm.
 */
#include "config_editor.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

ConfigEditor::ConfigEditor(DeskContext &context, const QString &title, QWidget *parent)
    : RecordEditor(context, parent), m_form(new QFormLayout), m_hint(new QLabel(this)),
      m_error(new QLabel(this)), m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(title);
  m_hint->setWordWrap(true);
  m_hint->setMinimumHeight(40);
  m_hint->setStyleSheet(QStringLiteral("color: gray"));
  setErrorLabel(m_error, true);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_error, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(m_form);
  layout->addWidget(m_hint);
  layout->addLayout(buttons);
  setMinimumWidth(420);
  connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ConfigEditor::setHoverHint(QWidget *widget, const QString &hint) {
  m_hints.insert(widget, hint);
  widget->installEventFilter(this);
}

QLineEdit *ConfigEditor::countEdit() {
  auto *edit = new QLineEdit(this);
  // Only digits: a count that does not read would silently become 0.
  edit->setValidator(new QIntValidator(0, 999999, edit));
  return edit;
}

bool ConfigEditor::eventFilter(QObject *watched, QEvent *event) {
  if (m_hints.contains(watched)) {
    if (event->type() == QEvent::Enter) m_hint->setText(m_hints.value(watched));
    if (event->type() == QEvent::Leave) m_hint->clear();
  }
  // Hint events are passed on as well, so the base class still sees every event it filters.
  return RecordEditor::eventFilter(watched, event);
}

int countFromText(const QString &text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  // Example: " 12 " gives 12, while "0", "-3" and "abc" all give 0. A count below 1 and an
  // unreadable count both read as 0.
  return ok && value > 0 ? value : 0;
}

} // namespace desk
