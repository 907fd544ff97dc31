// TfrmSelectBook ("书本选择"): the catalogue with "全选", "反选", OK and
// Cancel. On OK it keeps the IIDs of the chosen books; whoever asked opens
// its own table on them (the window never hands out its own table).
#pragma once

#include "chain_dialog.h"

#include <kel_common/strings_types.h>

#include <cstdint>
#include <vector>

namespace desk {

class TframeBooks;

class TfrmSelectBook : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmSelectBook(DeskContext &context, QWidget *parent = nullptr);

  void resetfilter();
  void updatedb();
  // Both give the text to the catalogue's search (which reloads).
  void setisbn(const QString &isbn);
  void setlibiid(const QString &libiid);
  void setborrower(const GUID &borrower);
  const std::vector<std::int64_t> &resultIIDs() const { return m_resultiids; }

  TframeBooks *books() const { return m_books; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void choose();
  void updateOk();

  TframeBooks *m_books;
  QPushButton *m_selectAll;
  QPushButton *m_invert;
  QPushButton *m_ok;
  QPushButton *m_cancel;
  std::vector<std::int64_t> m_resultiids;
};

} // namespace desk
