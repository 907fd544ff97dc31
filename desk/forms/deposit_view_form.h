// TfrmdepositViewf ("会员活动管理"): every member product record (what each
// member bought with a card charge and has left), with a search box; deletes
// the selected records and edits one in tfrmEditDeposit. Made for one use.
#pragma once

#include "chain_dialog.h"
#include "record_view_frame.h"

namespace desk {

class TsearchFrame;

// The list of member product records, with the search box's text as filter.
class TdepositListFrame : public RecordViewFrame {
  Q_OBJECT
public:
  TdepositListFrame(DeskContext &context, TsearchFrame *search, QWidget *parent = nullptr);

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;

private:
  TsearchFrame *m_search;
};

class TfrmdepositViewf : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmdepositViewf(DeskContext &context, QWidget *parent = nullptr);

  void updatedb();
  // "删除所选", "反选", "全选", "编辑".
  void deleteSelected();
  void invertSelection();
  void selectAll();
  void editFocused();

  TsearchFrame *search() const { return m_search; }
  TdepositListFrame *deposits() const { return m_list; }

private:
  TsearchFrame *m_search;
  TdepositListFrame *m_list;
};

} // namespace desk
