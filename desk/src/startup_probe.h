// Start-up measurement: quits the program once the watched window has painted
// for the first time and prints how long that took since the process started
// ("first paint after <ms> ms"). Used only with the "--startup-probe" option.
#pragma once

#include <QObject>

class QWidget;

namespace desk {

class StartupProbe : public QObject {
  Q_OBJECT
public:
  explicit StartupProbe(QWidget *window);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  bool m_painted = false;
};

// Milliseconds since the process started (from the kernel's start time).
long long millisecondsSinceProcessStart();

} // namespace desk
