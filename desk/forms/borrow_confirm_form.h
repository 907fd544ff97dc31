// TfrmBookBorrowConfrimEdit ("借阅确认"): the member's summary, the books to
// lend, the return date and a remark. The window warns when the member has
// read one of the books before; the note is worked out when the list loads.
// It lends nothing itself: the main window reads its results.
//
// Whatever the library would refuse (an expired card, more books than the
// card allows, a book lent to someone else or gone) is shown in red with what
// to do, and "确定" stays disabled while it stands; "移除有问题的书" takes the
// books at fault off the list. A number typed or scanned into the window's
// scan box (digits and Enter) adds that book, or says in red why not.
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
  // A number scanned into the window: the books it names, or why none.
  struct ScannedBooks {
    std::vector<std::int64_t> iids;
    QString refusal;
  };
  void setScanBooks(std::function<ScannedBooks(const QString &)> scanBooks) {
    m_scanBooks = std::move(scanBooks);
  }
  // Asks the library again what it would refuse and shows it; true when
  // nothing stands in the way of the lending.
  bool checkLending();
  // The commit was refused anyway: the reason stays shown with the chain.
  void showRefusal(const QString &reason);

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
  QLabel *problemsLabel() const { return m_problems; }
  QLineEdit *scanEdit() const { return m_scan; }
  QPushButton *removeFaultyButton() const { return m_removeFaulty; }
  QPushButton *cancelButton() const { return m_cancel; }

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void updateButtons();
  void listChanged();
  void scanned();
  void removeFaultyBooks();
  void findReadBefore();
  void addBooks();
  void removeBooks();
  void confirm();

  kel::db::Ref<thistable_interface> m_table;
  bool m_hasReadedBook = false;
  std::function<std::vector<std::int64_t>()> m_addBooks;
  std::function<ScannedBooks(const QString &)> m_scanBooks;
  const tmember_record *m_member = nullptr;
  // The books the library would refuse, as last asked.
  std::vector<std::int64_t> m_faultyBooks;
  TframeMemberStatics *m_statics;
  TframeBooks *m_books;
  QLabel *m_readBefore;
  QLineEdit *m_returnDate;
  QLineEdit *m_memo;
  QLabel *m_message;
  QLabel *m_problems;
  QLineEdit *m_scan;
  QPushButton *m_removeFaulty;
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
