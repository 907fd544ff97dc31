/*
 * Fills a two-column list with the products a member can still use, taken from the card summary
 * that member_account_statics writes into a buffer. The constructor builds the model and view
 * once. setmemberrecord must come before updatedb, which replaces every row. focusedItem reads
 * back the product of the focused row.
 */
#include "product_list_frame.h"

#include "account_rows.h"
#include "desk_list_view.h"
#include "table_list_model.h"

#include <kel_common/log.h>
#include <orlix_db/account.h>
#include <orlix_db/members.h>

#include <QHeaderView>
#include <QVBoxLayout>

#include <vector>

namespace desk {

Tproductlistviewframe::Tproductlistviewframe(DeskContext &context, QWidget *parent)
    : QWidget(parent),
      m_model(new TableListModel(productColumns(), makeProductPresenter(context), this)),
      m_list(new DeskListView(this)) {
  setObjectName(QStringLiteral("productlistviewframe"));
  m_list->setListModel(m_model);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->horizontalHeader()->hide();
  // The name takes what the status column leaves.
  m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  // The status column keeps its width whatever the window's size.
  m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
  m_list->verticalHeader()->setDefaultSectionSize(kRowHeight);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_list);
}

void Tproductlistviewframe::updatedb() {
  KEL_Log_Info("Tproductlistviewframe.updatedb");
  std::vector<std::unique_ptr<trecordobject>> rows;
  // The library gives the buffer size. With no member set, or a size of 0 or less, no rows are
  // built and the model is emptied.
  const int capacity = member_account_statics_consumelistsize();
  if (m_memberrecord && capacity > 0) {
    std::vector<tproduct_consumeitem> items(std::size_t(capacity), tproduct_consumeitem{});
    const tmember_record &member = *m_memberrecord;
    // The library answers with how many items it filled.
    const int filled = member_account_statics(&member, member.cardtype, member.cardid.c_str(),
                                              nullptr, items.data(), capacity, 0);
    // The loop also stops at capacity, so a count larger than the buffer never reads past it. A
    // count of 0 or below gives no rows.
    for (int index = 0; index < filled && index < capacity; ++index)
      rows.push_back(std::make_unique<ProductItemRecord>(items[std::size_t(index)]));
  }
  m_model->setRecords(std::move(rows));
  // Focus moves to the first row only when there is one.
  if (m_model->rowCount() > 0) m_list->focusRow(0);
}

int Tproductlistviewframe::rowCount() const {
  return m_model->rowCount();
}

std::optional<tproduct_consumeitem> Tproductlistviewframe::focusedItem() const {
  const auto *row = m_model->recordAs<ProductItemRecord>(m_list->focusedRow());
  // No focused row, or a row of another record type, gives nothing.
  if (!row) return std::nullopt;
  return row->item;
}

} // namespace desk
