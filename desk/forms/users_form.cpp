/*
 * Opens the desk's operators in a dialog: a TuserViewFrame filling the window above a close
 * button.
 */
#include "users_form.h"

#include "library_access.h"
#include "record_views.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

Tfrmusers::Tfrmusers(DeskContext &context, QWidget *parent)
    : QDialog(parent), m_frame(new TuserViewFrame(context, this)) {
  setWindowTitle(QStringLiteral("用户管理"));
  auto *close = new QPushButton(QStringLiteral("关闭"), this);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto *bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_frame, 1);
  layout->addLayout(bottom);
  resize(900, 520);
  // The frame loads its rows only while the database is open; otherwise it stays empty.
  if (library::databaseOpen()) m_frame->doinit();
}

} // namespace desk
