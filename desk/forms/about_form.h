// TAboutBox ("关于"): the product name, version and what the program does.
#pragma once

#include <QDialog>

namespace desk {

class TAboutBox : public QDialog {
  Q_OBJECT
public:
  explicit TAboutBox(QWidget *parent = nullptr);
};

} // namespace desk
