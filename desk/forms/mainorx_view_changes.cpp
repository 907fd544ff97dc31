// The main window's views follow the desk's change notice (data_changes.h).
// The catalogue and the member list are the desk's working lists and reload
// at once (unless they made the change and already show it); the borrow
// history, the consumptions, the operation log, the 今日 page and the
// statistics reload when their page is shown, and meanwhile the statistics
// line counts their rows in the library.
#include "data_changes.h"
#include "frame_books.h"
#include "library_access.h"
#include "mainorx_form.h"
#include "member_list_frame.h"
#include "record_views.h"
#include "statistics_page.h"
#include "today_page.h"

namespace desk {
namespace {

// The data each page shows.
struct PageData {
  tviewpagetype page;
  unsigned kinds;
};
constexpr PageData kPageData[] = {
    {viewpage_borrowhis, dataLoans | dataMembers | dataBooks},
    {viewpage_consume, dataMoney | dataMembers},
    {viewpage_log, dataLog},
    {viewpage_today, dataLoans | dataMembers | dataBooks},
    {viewpage_statistics, dataLoans | dataMoney | dataMembers | dataBooks},
};

} // namespace

void Tfrmmainorx::listenToDataChanges() {
  connect(&dataChanges(), &DataChanges::changed, this, &Tfrmmainorx::dataChanged);
}

void Tfrmmainorx::dataChanged(unsigned kinds, const QObject *source) {
  if (m_closing) return;
  // The backup manager's import may have changed anything: every view at once.
  if (kinds == dataEverything) {
    updatedb();
    update_statics();
    return;
  }
  if (!library::databaseOpen()) return;
  if ((kinds & (dataBooks | dataFolders | dataLoans)) && source != m_books)
    m_books->updatedb((kinds & dataFolders) != 0);
  if ((kinds & (dataMembers | dataLoans | dataMoney)) && source != m_members) m_members->updatedb();
  for (const PageData &shown : kPageData)
    if (kinds & shown.kinds) m_stalePages |= 1u << shown.page;
  // The hidden lists let go of their rows; their counts come from the library.
  const std::pair<tviewpagetype, RecordViewFrame *> lists[] = {
      {viewpage_borrowhis, m_borrowHis}, {viewpage_consume, m_consume}, {viewpage_log, m_log}};
  for (const auto &[page, list] : lists)
    if (page != m_page && (m_stalePages & (1u << page))) list->markStale();
  reloadStalePage();
  update_statics();
}

void Tfrmmainorx::reloadStalePage() {
  const unsigned bit = 1u << m_page;
  if (!library::databaseOpen() || !(m_stalePages & bit)) return;
  m_stalePages &= ~bit;
  reloadRecordPage(m_page);
}

// The pages that read their rows again when shown; the catalogue and the
// member list follow changes by themselves.
void Tfrmmainorx::reloadRecordPage(tviewpagetype page) {
  switch (page) {
  case viewpage_borrowhis:
    m_borrowHis->updatedb();
    break;
  case viewpage_consume:
    m_consume->updatedb();
    break;
  case viewpage_log:
    m_log->updatedb();
    break;
  case viewpage_today:
    m_today->reload();
    break;
  case viewpage_statistics:
    m_statistics->updatedb();
    break;
  default:
    break;
  }
}

} // namespace desk
