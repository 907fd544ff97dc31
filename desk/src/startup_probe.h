// Start-up measurement: quits the program once the watched window has painted
// for the first time and prints how long that took since the process started
// ("first paint after <ms> ms"). Used only with the "--startup-probe" option;
// with a picture path it also saves what the window shows there (PNG), for
// the documentation's screenshots.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace desk {

class StartupProbe : public QObject {
  Q_OBJECT
public:
  StartupProbe(QWidget *window, QString picturePath);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QWidget *m_window;
  QString m_picturePath;
  bool m_painted = false;
};

// Milliseconds since the program started: since this program image began to
// run after exec, not since the fork of the process that exec'd it.
long long millisecondsSinceProcessStart();

} // namespace desk
