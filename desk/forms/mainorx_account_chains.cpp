// The main window's card account chains: "会员充值" and "消费登记" on the
// operation page, the consumption editor (a double click on the consumption
// page) and "查看" → "会员活动管理".
#include "account_desk.h"
#include "desk_list_view.h"
#include "lending_desk.h"
#include "library_access.h"
#include "mainorx_form.h"
#include "record_views.h"
#include "table_list_model.h"

#include <orlix_db/consumes.h>

#include <QAction>
#include <QPushButton>

namespace desk {

void Tfrmmainorx::connectAccountChains() {
  m_accounts = new AccountDesk(m_context, *m_lending, this);
  const bool open = library::databaseOpen();
  const std::pair<const char *, void (AccountDesk::*)()> chains[] = {
      {"btnCharge", &AccountDesk::chargeAccount}, {"btnConsume", &AccountDesk::consumeProduct}};
  for (const auto &[name, chain] : chains) {
    auto *button = findChild<QPushButton *>(QString::fromLatin1(name));
    button->setEnabled(open);
    connect(button, &QPushButton::clicked, m_accounts, chain);
  }
  QAction *deposits = action("actDeposits");
  deposits->setEnabled(open);
  connect(deposits, &QAction::triggered, m_accounts, &AccountDesk::showDeposits);
  connect(m_consume->list(), &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex &index) {
            const auto *row = m_consume->model()->recordAs<tconsume_record>(index.row());
            if (row) m_accounts->editConsume(tconsume_record(*row));
          });
}

} // namespace desk
