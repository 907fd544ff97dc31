/*
 * Keeps Return and Enter from confirming a chain window right after it shows. Buttons made by
 * chainButton are never default, so Enter has no button to press. When guardEnter is set and the
 * context gives a positive time, showEvent makes the dialog an application-wide event filter and
 * starts the single-shot guard timer. While that timer runs, eventFilter swallows Return and Enter
 * aimed at any widget of this window. The filter removes itself when the window hides or is
 * destroyed.
 */
#include "chain_dialog.h"

#include "desk_context.h"
#include "dialog_runner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace desk {

ChainDialog::ChainDialog(DeskContext &context, bool guardEnter, QWidget *parent)
    : QDialog(parent), m_context(context), m_guard(new QTimer(this)), m_guardEnter(guardEnter) {
  m_guard->setSingleShot(true);
}

ChainDialog::~ChainDialog() {
  qApp->removeEventFilter(this);
}

QPushButton *ChainDialog::chainButton(const QString &caption, const char *objectName) {
  auto *button = new QPushButton(caption, this);
  button->setObjectName(QString::fromLatin1(objectName));
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

int ChainDialog::runChain() {
  // Resets the result so that a value left from an earlier run of the same window is not returned.
  setResult(QDialog::Rejected);
  return runDialog(*this);
}

bool ChainDialog::enterGuarded() const {
  return m_guard->isActive();
}

void ChainDialog::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Every key of the window passes the application filter while it shows.
  qApp->removeEventFilter(this);
  qApp->installEventFilter(this);
  if (m_guardEnter && m_context.scannerEnterGuardMs > 0)
    m_guard->start(m_context.scannerEnterGuardMs);
}

bool ChainDialog::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto *widget = qobject_cast<QWidget *>(watched);
    const int key = static_cast<QKeyEvent *>(event)->key();
    // ShortcutOverride is swallowed too, so a shortcut bound to Return cannot fire either. Keys
    // aimed at other windows pass through.
    if (widget && widget->window() == this && enterGuarded() &&
        (key == Qt::Key_Return || key == Qt::Key_Enter))
      return true;
  }
  // The filter sees every event of the application, so it is dropped as soon as this window hides.
  if (event->type() == QEvent::Hide && watched == this) qApp->removeEventFilter(this);
  return QDialog::eventFilter(watched, event);
}

} // namespace desk
