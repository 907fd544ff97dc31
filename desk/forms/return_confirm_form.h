// TfrmBookReturnConfrim ("归还确认"): the member's summary and the books the
// member holds, each with a check box, and a remark. On OK it holds the IIDs
// of the ticked books; the main window takes them back. "续借" renews the
// ticked books at once instead.
#pragma once

#include "chain_dialog.h"

#include <QString>

#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class tmember_record;

namespace desk {

class TframeBooks;
class TframeMemberStatics;

class TfrmBookReturnConfrim : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmBookReturnConfrim(DeskContext &context, QWidget *parent = nullptr);

  // The record must stay alive while the window shows it.
  void setmemberrecord(const tmember_record *member);
  void updatectrls();
  const std::vector<std::int64_t> &getbookiids() const { return m_bookiids; }
  // Ticks (or clears) every row.
  void checkAll(bool checked);

  QString m_description;

  TframeBooks *books() const { return m_books; }
  TframeMemberStatics *statics() const { return m_statics; }
  QLineEdit *memo() const { return m_memo; }
  QLabel *messageLabel() const { return m_message; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }
  QPushButton *renewButton() const { return m_renew; }
  // "续借": renews the ticked books instead of taking them back; the window
  // stays open on the member's books. The number renewed.
  int renewChecked();

private:
  void updateOk();
  void confirm();

  std::vector<std::int64_t> m_bookiids;
  TframeMemberStatics *m_statics;
  TframeBooks *m_books;
  QLineEdit *m_memo;
  QLabel *m_message;
  QPushButton *m_all;
  QPushButton *m_none;
  QPushButton *m_renew;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

} // namespace desk
