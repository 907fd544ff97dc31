// TfrmBookBorrowConfrimEdit ("借阅确认"): the member's summary, the books to
// lend, the return date and a remark. The window warns when the member has
// read one of the books before; the note is worked out when the list loads.
// It lends nothing itself: the main window reads its results.
#pragma once

#include "chain_dialog.h"
#include <kel_db/ref.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class thistable_interface;
class tmember_record;

namespace desk {

class TframeBooks;
class TframeMemberStatics;

class TfrmBookBorrowConfrimEdit : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmBookBorrowConfrimEdit(DeskContext &context, QWidget *parent = nullptr);
  ~TfrmBookBorrowConfrimEdit() override;

  void setBookIDs(const std::vector<std::int64_t> &iids);
  // The record must stay alive while the window shows it.
  void setmemberrecord(const tmember_record *member);
  void updatectrls();
  std::vector<std::int64_t> getbookiids() const;
  // "添加" asks this for more books (nothing: none added).
  void setAddBooks(std::function<std::vector<std::int64_t>()> addBooks) {
    m_addBooks = std::move(addBooks);
  }

  std::uint64_t m_returndate = 0;
  QString m_description;

  bool hasReadedBook() const { return m_hasReadedBook; }
  TframeBooks *books() const { return m_books; }
  TframeMemberStatics *statics() const { return m_statics; }
  QLineEdit *returnDateEdit() const { return m_returnDate; }
  QLineEdit *memo() const { return m_memo; }
  QLabel *messageLabel() const { return m_message; }
  QLabel *readBeforeLabel() const { return m_readBefore; }
  QPushButton *addButton() const { return m_add; }
  QPushButton *removeButton() const { return m_remove; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void updateButtons();
  void findReadBefore();
  void addBooks();
  void removeBooks();
  void confirm();

  kel::db::Ref<thistable_interface> m_table;
  bool m_hasReadedBook = false;
  std::function<std::vector<std::int64_t>()> m_addBooks;
  TframeMemberStatics *m_statics;
  TframeBooks *m_books;
  QLabel *m_readBefore;
  QLineEdit *m_returnDate;
  QLineEdit *m_memo;
  QLabel *m_message;
  QPushButton *m_add;
  QPushButton *m_remove;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

// The bars of the lending windows: grey with yellow text.
QLabel *chainBar(const QString &text, QWidget *parent);
// Hides the catalogue's folder panel, search bar and detail panel.
void compactCatalogue(TframeBooks *books);

} // namespace desk
