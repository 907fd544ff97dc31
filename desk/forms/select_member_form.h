// TfrmSelectMember ("会员选定"): the member list with OK and Cancel. On OK the
// window holds its own copy of the chosen member's record.
#pragma once

#include "chain_dialog.h"

#include <orlix_db/members.h>

namespace desk {

class TFrameMemberList;

class TfrmSelectMember : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmSelectMember(DeskContext &context, QWidget *parent = nullptr);

  void setbookborrowedmode(int mode);
  // The list's resetfilter, then the books-at-home mode back to -2.
  void resetfilter();
  void updatedb();
  const tmember_record &resultRecord() const { return m_resultrecod; }

  TFrameMemberList *memberList() const { return m_list; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void choose();
  void updateOk();

  TFrameMemberList *m_list;
  QPushButton *m_ok;
  QPushButton *m_cancel;
  tmember_record m_resultrecod;
};

} // namespace desk
