// LendingDesk: the desk's daily dialogue chains: lending ("借书"), returning
// ("还书"), a new member ("新会员") and the batch owner change of books. Each
// chain identifies the member (by card number or from the list), the books,
// asks for confirmation in its window, calls one operation of orlix_db,
// reports each item and a summary through app_status_log and announces the
// data it changed (data_changes.h).
//
// The chain windows are created once and reused. While a chain runs the
// desk's change notification waits (busy()); the chain works on its own
// copies of the records.
#pragma once

#include "borrow_confirm_form.h"
#include "library_reasons.h"
#include "receipt.h"

#include <kel_db/ref.h>

#include <kel_common/strings_types.h>

#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class tbookstable_interface;
class tmember_record;
class tmemberstable_interface;

namespace desk {

class TfrmBookBorrowConfrimEdit;
class TfrmBookReturnConfrim;
class TfrmScanInput;
class TfrmSelectBook;
class TfrmSelectMember;
class Tfrmeditmember;
struct DeskContext;
struct SaveAnswer;

struct WriteOutcome;

// Logs a write of a chain that did not happen (nothing was saved) and gives
// the text for the chain's window, which stays open with what was scanned:
// the Chinese reason of the library's refusal of that operation.
QString refusalShown(const QString &action, const WriteOutcome &outcome,
                     LibraryOperation operation, const FailureSubject &subject = {});

class LendingDesk : public QObject {
  Q_OBJECT
public:
  LendingDesk(DeskContext &context, QWidget *window);
  ~LendingDesk() override;

  // A members table positioned on the chosen member (row 0), or empty.
  kel::db::Ref<tmemberstable_interface> select_member_by_card(int borrowFilterMode, bool scan);
  // A books table (owned by the caller) on the chosen books, or empty.
  kel::db::Ref<tbookstable_interface> select_books_by_scan(const GUID &borrower);

  void borrowBooks();
  void returnBooks();
  void newMember();
  // Edits the member of that IID and saves it; true when it was saved.
  bool showeditrecord(std::int64_t memberIID);
  // "批量修改选定书籍所属": the books get the chosen member as owner.
  void changeOwner(const std::vector<std::int64_t> &bookIIDs);

  bool busy() const { return m_busy > 0; }
  // Marks a chain as running while it lives (the desk's other chains too):
  // the change notification waits until the last one ends.
  class BusyScope;

  TfrmScanInput *scanInput();
  TfrmSelectMember *selectMember();
  TfrmSelectBook *selectBook();
  TfrmBookBorrowConfrimEdit *borrowConfirm();
  TfrmBookReturnConfrim *returnConfirm();
  Tfrmeditmember *memberEditor();

Q_SIGNALS:
  // Books were lent: the lending slip.
  void receiptReady(const desk::Receipt &receipt, bool afterCharge);
  // A chain ended; a change notification that waited can run now.
  void chainEnded();

private:
  // The books a number scanned into the confirmation window names.
  TfrmBookBorrowConfrimEdit::ScannedBooks booksForNumber(const QString &number);
  // Stores the member the editor changed; the editor stays open when refused.
  SaveAnswer saveEditedMember(Tfrmeditmember &editor, std::int64_t memberIID,
                              const tmember_record &original, const tmember_record &edited);
  // "name(card)" texts of the books, read in a fresh table, in list order.
  std::vector<std::pair<std::string, std::string>> bookNames(const std::vector<std::int64_t> &iids);

  DeskContext &m_context;
  QWidget *m_window;
  int m_busy = 0;
  // The windows, made on first use, belong to the main window (their parent).
  TfrmScanInput *m_scan = nullptr;
  TfrmSelectMember *m_selectMember = nullptr;
  TfrmSelectBook *m_selectBook = nullptr;
  TfrmBookBorrowConfrimEdit *m_borrowConfirm = nullptr;
  TfrmBookReturnConfrim *m_returnConfirm = nullptr;
  Tfrmeditmember *m_editor = nullptr;
};

class LendingDesk::BusyScope {
public:
  explicit BusyScope(LendingDesk &desk) : m_desk(desk) { ++m_desk.m_busy; }
  ~BusyScope() {
    if (--m_desk.m_busy == 0) Q_EMIT m_desk.chainEnded();
  }
  BusyScope(const BusyScope &) = delete;
  BusyScope &operator=(const BusyScope &) = delete;

private:
  LendingDesk &m_desk;
};

} // namespace desk
