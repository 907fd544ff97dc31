// The 今日 page of the main window: its page, the counts in the status bar,
// and what its rows and the renewals of the lending lists ask of the window.
#include "desk_icons.h"
#include "frame_books.h"
#include "mainorx_form.h"
#include "member_list_frame.h"
#include "record_views.h"
#include "today_page.h"

#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>

namespace desk {

void Tfrmmainorx::createTodayPage() {
  action("actToday")->setIcon(deskIcon("appointment-soon"));
  m_today = new TtodayPage(m_context, this);
  m_pages->insertWidget(viewpage_today, m_today);
  m_todayStatus = new QLabel(this);
  m_todayStatus->setObjectName(QStringLiteral("todayStatus"));
  statusBar()->addPermanentWidget(m_todayStatus);
  connect(m_today, &TtodayPage::countsChanged, m_todayStatus, &QLabel::setText);
  connect(m_today, &TtodayPage::memberRequested, this, &Tfrmmainorx::editMember);
  connect(m_today, &TtodayPage::bookRequested, this, [this](const QString &bookNumber) {
    showPage(viewpage_books);
    m_books->setsearchtext(bookNumber);
  });
}

} // namespace desk
