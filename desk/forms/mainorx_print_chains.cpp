// The main window's "打印" menu: barcode labels of books (the chosen ones,
// the whole focused category or tag, the books added today) and of member
// cards, the receipt of the last charge, consumption or lending, and the
// printing settings. New books join the label queue as they are added.
#include "account_desk.h"
#include "desk_list_view.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "mainorx_form.h"
#include "member_list_frame.h"
#include "print_desk.h"
#include "table_list_model.h"

#include <orlix_db/books_record.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace desk {

namespace {

// Every book the catalogue lists now: the focused category or tag with the
// search and state filters applied.
std::vector<std::int64_t> listedBooks(const TframeBooks &books) {
  std::vector<std::int64_t> iids;
  const TableListModel *model = books.model();
  iids.reserve(std::size_t(model->rowCount()));
  for (int row = 0; row < model->rowCount(); ++row)
    if (const auto *book = model->recordAs<tbook_record>(row)) iids.push_back(book->IID);
  return iids;
}

} // namespace

void Tfrmmainorx::connectPrintChains() {
  m_print = new PrintDesk(m_context, this);
  QMenu *print = menuBar()->addMenu(QStringLiteral("打印"));
  const auto item = [&](const char *name, const QString &text, auto slot) {
    QAction *added = addAction(name, text);
    print->addAction(added);
    connect(added, &QAction::triggered, this, slot);
  };
  item("actPrintBookLabels", QStringLiteral("选中书籍的标签..."),
       [this] { m_print->printBookLabels(m_books->getselectedIIDs()); });
  item("actPrintListedLabels", QStringLiteral("当前分类或标签全部书籍的标签..."),
       [this] { m_print->printBookLabels(listedBooks(*m_books)); });
  item("actPrintTodayLabels", QStringLiteral("今天新增书籍的标签..."),
       [this] { m_print->printQueuedLabels(true); });
  item("actPrintQueuedLabels", QStringLiteral("标签打印队列中的全部书籍..."),
       [this] { m_print->printQueuedLabels(false); });
  print->addSeparator();
  item("actPrintMemberLabels", QStringLiteral("选中会员的会员卡标签..."),
       [this] { m_print->printMemberLabels(m_members->list()->selectedIIDs()); });
  print->addSeparator();
  item("actPrintReceipt", QStringLiteral("打印收据..."), [this] { m_print->printLastReceipt(); });
  item("actPrintOptions", QStringLiteral("打印设置..."), [this] { m_print->editOptions(); });
  connect(m_accounts, &AccountDesk::receiptReady, m_print, &PrintDesk::receiptReady);
  connect(m_lending, &LendingDesk::receiptReady, m_print, &PrintDesk::receiptReady);
}

} // namespace desk
