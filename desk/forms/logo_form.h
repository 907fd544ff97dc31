// TLogoF: the splash window shown while the main window is being built.
#pragma once

#include <QWidget>

namespace desk {

class TLogoF : public QWidget {
  Q_OBJECT
public:
  explicit TLogoF(QWidget *parent = nullptr);
};

} // namespace desk
