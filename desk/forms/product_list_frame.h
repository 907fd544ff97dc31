// Tproductlistviewframe: the products a member can still use on the card,
// one tall row each with the product's name and the uses left. The rows come
// from the member's card summary (member_account_statics), not from a table.
#pragma once

#include <orlix_db/deposit.h>

#include <QWidget>

#include <optional>

class tmember_record;

namespace desk {

class DeskListView;
class TableListModel;
struct DeskContext;

class Tproductlistviewframe : public QWidget {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 90;

  explicit Tproductlistviewframe(DeskContext &context, QWidget *parent = nullptr);

  // Stores the pointer only; the caller keeps the record alive.
  void setmemberrecord(const tmember_record *record) { m_memberrecord = record; }
  // Reads the member's products again.
  void updatedb();
  int rowCount() const;
  // The focused row's product, or nothing.
  std::optional<tproduct_consumeitem> focusedItem() const;

  DeskListView *list() const { return m_list; }
  TableListModel *model() const { return m_model; }

private:
  const tmember_record *m_memberrecord = nullptr;
  TableListModel *m_model;
  DeskListView *m_list;
};

} // namespace desk
