// Tfrmusers ("用户管理"): the read-only list of the desk's operators with a
// search box and a close button. Password values are never read into it.
#pragma once

#include <QDialog>

namespace desk {

class TuserViewFrame;
struct DeskContext;

class Tfrmusers : public QDialog {
  Q_OBJECT
public:
  explicit Tfrmusers(DeskContext &context, QWidget *parent = nullptr);
  TuserViewFrame *frame() const { return m_frame; }

private:
  TuserViewFrame *m_frame;
};

} // namespace desk
