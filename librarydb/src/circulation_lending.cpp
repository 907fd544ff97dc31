// Lending books to a member and taking them back. Each call is one nested
// transaction: the books, the member's count of books kept and the borrow
// history change together or not at all.
#include <optional>

#include "circulation_check.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "library_sql.h"
#include "orlix_db/circulation.h"

using namespace orlix_internal;

namespace {

// A history row's action and status: a lending stays open until any return
// of the book marks it returned; a return is written returned.
struct HistoryKind {
  int action;
  int status;
};
constexpr HistoryKind kLendingRow{0, 0};
constexpr HistoryKind kReturnRow{1, 1};

// The history row of the book's lending (due back at rtime) or return (rtime
// 0); due and payment stay 0.
t_his_record historyRow(HistoryKind kind, int64_t bookIID, const char *cardid, const GUID &member,
                        uint64_t eventtime, uint64_t rtime, const char *remark) {
  t_his_record row;
  row.bookid = bookIID;
  row.cardid = cardid;
  row.borrower = member;
  row.action = kind.action;
  row.status = kind.status;
  row.eventtime = eventtime;
  row.rtime = rtime;
  if (remark != nullptr) row.description = remark;
  return row;
}

// The member of memberGUID as stored, or nothing (with the error-location line).
std::optional<tmember_record> storedMember(tmemberstable_interface *members,
                                           const GUID *memberGUID) {
  const tmember_record *found = members->findByPersonID(memberGUID);
  if (found == nullptr) {
    KEL_Error(0, kSourceName, __LINE__);
    return std::nullopt;
  }
  return *found;
}

// The concrete table behind the factory's object, for its writes that are
// not part of the interface.
tbooksTable *booksTable(const BooksTable &books) {
  return static_cast<tbooksTable *>(books.get());
}

// The book as stored, or null with error 36 "Book is not exist.".
const tbook_record *storedBook(tbookstable_interface *books, int64_t bookIID) {
  const auto *stored = static_cast<const tbook_record *>(books->readRecord(bookIID));
  if (stored == nullptr) setLastError(KEL_ERROR_BOOK_STATE, "Book is not exist.");
  return stored;
}

// A lending or return without its history row could never be traced back to
// the member, so a failed append fails the whole call: false with the error.
bool appendHistory(thistable_interface *history, const t_his_record &row) {
  if (history->append(&row, 0) >= 1) return true;
  KEL_Log_AssertA(false, kSourceName, __LINE__);
  setLastError(KEL_ERROR_DB_OPERATION, "add borrow history failed");
  return false;
}

// Stores the member's count of books kept moved by change (books lent, or
// taken back when negative); false, with its log line, when the row could
// not be written.
bool changeBooksKept(tmemberstable_interface *members, tmember_record &member, int change) {
  const tmember_record stored = member;
  const int before = member.borrowbooks;
  member.borrowbooks += change;
  if (change >= 0) {
    KEL_Log_Info("%s borrow book number inc to %d", member.membername.c_str(), member.borrowbooks);
  } else {
    KEL_Log_Info("%s borrow book number dec to %d", member.membername.c_str(), member.borrowbooks);
    if (before < 0) KEL_Log_Error("invalid borrow books number.");
  }
  if (static_cast<tmembersTable *>(members)->updateChangedColumns(member.IID, stored, member) >= 1)
    return true;
  KEL_Log_Error("update member record failed.");
  return false;
}

int lendBooks(const int64_t *bookIIDs, int count, uint64_t due, const GUID *memberGUID,
              const char *cardid, const char *remark, uint64_t lendingTime) {
  MembersTable members{create_com_memberstable_obj()};
  if (!members) return BORROW_NO_MEMBERS_TABLE;
  std::optional<tmember_record> member = storedMember(members.get(), memberGUID);
  if (!member) return BORROW_NO_MEMBER;
  if (member_account_check_valid(&*member, cardid, member->cardtype,
                                 withTimeOfDay(lendingTime, 0, 0, 0), count, nullptr, 0) < 1)
    return BORROW_CARD_REFUSED;

  BooksTable books{create_com_bookstable_obj()};
  if (!books) return BORROW_NO_BOOKS_TABLE;
  HistoryTable history{create_com_histable_obj()};
  if (!history) return BORROW_HISTORY_NOT_WRITTEN;

  for (int i = 0; i < count; ++i) {
    const int64_t bookIID = bookIIDs[i];
    const tbook_record *stored = storedBook(books.get(), bookIID);
    if (stored == nullptr) return BORROW_NO_BOOK;
    if (book_on_shelf(stored) != 1) {
      setLastError(KEL_ERROR_BOOK_STATE, "book is not in storage");
      KEL_Log_Error("book not in storage or borrower is not empty;bookstatus:0x%x",
                    stored->bookstatus);
      return BORROW_BOOK_NOT_ON_SHELF;
    }
    tbook_record lent = *stored;
    lent.brrowedtimes += 1;
    lent.borrower = member->personid;
    lent.bookstatus &= ~BOOK_STATUS_IN_LIBRARY;
    if (booksTable(books)->updateChangedColumns(bookIID, *stored, lent) < 1)
      return BORROW_BOOK_NOT_CHANGED;
    if (!appendHistory(history.get(), historyRow(kLendingRow, bookIID, cardid, member->personid,
                                                 lendingTime, due, remark)))
      return BORROW_HISTORY_NOT_WRITTEN;
  }
  if (!changeBooksKept(members.get(), *member, count)) return BORROW_MEMBER_NOT_CHANGED;
  return BORROW_DONE;
}

int takeBooksBack(const int64_t *bookIIDs, int count, const GUID *memberGUID, const char *cardid,
                  const char *remark) {
  BooksTable books{create_com_bookstable_obj()};
  if (!books) return RETURN_BAD_ARGUMENTS;
  // The return marks the lending rows returned; without the history table
  // the books would come back with their lendings still open.
  HistoryTable history{create_com_histable_obj()};
  if (!history) return RETURN_HISTORY_NOT_MARKED;
  const uint64_t now = currentLocalTime();

  for (int i = 0; i < count; ++i) {
    const int64_t bookIID = bookIIDs[i];
    const tbook_record *stored = storedBook(books.get(), bookIID);
    if (stored == nullptr) return RETURN_NO_BOOK;
    if ((stored->bookstatus & BOOK_STATUS_IN_LIBRARY) != 0 ||
        !orlix_sql::guidsEqual(stored->borrower, *memberGUID)) {
      setLastError(KEL_ERROR_BOOK_STATE, nullptr);
      KEL_Log_Error("book is alread in storage or member is no match.bookstatus:0x%x",
                    stored->bookstatus);
      return RETURN_BOOK_NOT_LENT;
    }
    tbook_record returned = *stored;
    returned.bookstatus |= BOOK_STATUS_IN_LIBRARY;
    returned.borrower = GUID{};
    if (booksTable(books)->updateChangedColumns(bookIID, *stored, returned) < 1)
      return RETURN_BOOK_NOT_CHANGED;

    auto *historyTable = static_cast<thisTable *>(history.get());
    if (historyTable->changeBookReturn(bookIID) < 0) return RETURN_HISTORY_NOT_MARKED;
    if (!appendHistory(history.get(),
                       historyRow(kReturnRow, bookIID, cardid, *memberGUID, now, 0, remark)))
      return RETURN_HISTORY_NOT_WRITTEN;
  }

  MembersTable members{create_com_memberstable_obj()};
  if (!members) return RETURN_NO_MEMBERS_TABLE;
  std::optional<tmember_record> member = storedMember(members.get(), memberGUID);
  // The books are back on the shelf even when the member has been deleted.
  if (!member) return RETURN_DONE;
  if (!changeBooksKept(members.get(), *member, -count)) return RETURN_MEMBER_NOT_CHANGED;
  return RETURN_DONE;
}

} // namespace

extern "C" ORLIX_DB_API int book_borrow(const int64_t *bookIIDs, int count, uint64_t due,
                                        const GUID *memberGUID, const char *cardid,
                                        const char *remark, uint64_t time) {
  TKELLogAutoTicks ticks("book_borrow");
  clearLastError();
  if (isZeroGUID(memberGUID) || isEmptyText(cardid) || count <= 0 || bookIIDs == nullptr)
    return refuseArguments(BORROW_BAD_ARGUMENTS);
  KEL_Log_Info("memberguid:%s,cardid:%s", guidText(memberGUID).c_str(), cardid);

  const uint64_t lendingTime = time != 0 ? time : currentLocalTime();
  if (!(TDateTime(lendingTime) < TDateTime(due))) {
    setLastError(KEL_ERROR_TIME_ORDER, "Return date time is too early");
    return BORROW_DUE_TOO_EARLY;
  }
  return inOperationTransaction(BORROW_BOOK_NOT_CHANGED, [&] {
    return lendBooks(bookIIDs, count, due, memberGUID, cardid, remark, lendingTime);
  });
}

extern "C" ORLIX_DB_API int book_return(const int64_t *bookIIDs, int count, const GUID *memberGUID,
                                        const char *cardid, const char *remark) {
  TKELLogAutoTicks ticks("book_return");
  clearLastError();
  if (isZeroGUID(memberGUID) || isEmptyText(cardid) || bookIIDs == nullptr || count <= 0)
    return refuseArguments(RETURN_BAD_ARGUMENTS);
  KEL_Log_Info("memberguid:%s,cardid:%s", guidText(memberGUID).c_str(), cardid);

  return inOperationTransaction(RETURN_BOOK_NOT_CHANGED, [&] {
    return takeBooksBack(bookIIDs, count, memberGUID, cardid, remark);
  });
}

extern "C" ORLIX_DB_API int book_on_shelf(const tbook_record *book) {
  return book != nullptr && (book->bookstatus & BOOK_STATUS_IN_LIBRARY) != 0 &&
                 isZeroGUID(&book->borrower)
             ? 1
             : 0;
}
