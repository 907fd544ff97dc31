// ChainDialog: the base of the lending chain's windows (scan input, member
// and book selection, borrow and return confirmation). A barcode scanner ends
// each number with Enter, and Qt makes every push button of a dialog an
// auto-default button, so a scanner's Enter could confirm the next window.
// Here no button is auto-default, and the confirmation windows ignore Return
// and Enter for a short time (the desk context's scannerEnterGuardMs) after
// they show. The scan box itself has no such pause: a scanner types the whole
// number and its Enter within milliseconds.
#pragma once

#include <QDialog>

class QPushButton;

namespace desk {

struct DeskContext;

class ChainDialog : public QDialog {
  Q_OBJECT
public:
  ~ChainDialog() override;
  // Runs the window through the dialog runner with a fresh result.
  int runChain();
  // Return and Enter are ignored now (the guard time since showing runs).
  bool enterGuarded() const;

protected:
  ChainDialog(DeskContext &context, bool guardEnter, QWidget *parent);
  // A push button that is never the default button.
  QPushButton *chainButton(const QString &caption, const char *objectName);
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

  DeskContext &m_context;

private:
  // A zero-length single-shot timer stands in for the clock in tests.
  class QTimer *m_guard;
  bool m_guardEnter;
};

} // namespace desk
