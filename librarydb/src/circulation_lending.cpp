// Lending books to a member and taking them back. Each call is one nested
// transaction: the books, the member's count of books kept and the borrow
// history change together or not at all.
#include <cstring>

#include "circulation_check.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/transaction.h"
#include "orlix_db/circulation.h"

using namespace orlix_internal;

namespace {

enum : int { kHistoryActionBorrow = 0, kHistoryActionReturn = 1 };
enum : int { kHistoryOpen = 0, kHistoryReturned = 1 };

bool sameGUID(const GUID &a, const GUID &b) {
  return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

bool isOnShelf(const tbook_record &book) {
  return (book.bookstatus & BOOK_STATUS_IN_LIBRARY) != 0 && isZeroGUID(&book.borrower);
}

t_his_record historyRow(int64_t bookIID, const char *cardid, const GUID &member, int action,
                        int status, uint64_t eventtime, uint64_t rtime, const char *remark) {
  t_his_record row;
  row.bookid = bookIID;
  row.cardid = cardid;
  row.borrower = member;
  row.action = action;
  row.status = status;
  row.eventtime = eventtime;
  row.rtime = rtime;
  row.due = 0;
  row.payment = 0;
  if (remark != nullptr) row.description = remark;
  return row;
}

int lendBooks(const int64_t *bookIIDs, int count, uint64_t due, const GUID *memberGUID,
              const char *cardid, const char *remark, uint64_t lendingTime) {
  MembersTable members{create_com_memberstable_obj()};
  if (!members) return BORROW_NO_MEMBERS_TABLE;
  const tmember_record *found = members->findByPersonID(memberGUID);
  if (found == nullptr) {
    KEL_Error(0, kSourceName, __LINE__);
    return BORROW_NO_MEMBER;
  }
  tmember_record member = *found;

  if (member_account_check_valid(&member, cardid, member.cardtype,
                                 withTimeOfDay(lendingTime, 0, 0, 0), count, nullptr, 0) < 1)
    return BORROW_CARD_REFUSED;

  BooksTable books{create_com_bookstable_obj()};
  if (!books) return BORROW_NO_BOOKS_TABLE;
  HistoryTable history{create_com_histable_obj()};
  if (!history) return BORROW_HISTORY_NOT_WRITTEN;

  for (int i = 0; i < count; ++i) {
    const int64_t bookIID = bookIIDs[i];
    const auto *stored = static_cast<const tbook_record *>(books->readRecord(bookIID));
    if (stored == nullptr) {
      setLastError(KEL_ERROR_BOOK_STATE, "Book is not exist.");
      return BORROW_NO_BOOK;
    }
    if (!isOnShelf(*stored)) {
      setLastError(KEL_ERROR_BOOK_STATE, "book is not in storage");
      KEL_Log_Error("book not in storage or borrower is not empty;bookstatus:0x%x",
                    stored->bookstatus);
      return BORROW_BOOK_NOT_ON_SHELF;
    }
    tbook_record lent = *stored;
    lent.brrowedtimes += 1;
    lent.borrower = member.personid;
    lent.bookstatus &= ~BOOK_STATUS_IN_LIBRARY;
    if (books->updateRecord(bookIID, &lent) < 1) return BORROW_BOOK_NOT_CHANGED;

    // A lending without its history row could never be traced back to the
    // member, so it fails the whole call.
    const t_his_record row = historyRow(bookIID, cardid, member.personid, kHistoryActionBorrow,
                                        kHistoryOpen, lendingTime, due, remark);
    if (history->append(&row, 0) < 1) {
      KEL_Log_AssertA(false, kSourceName, __LINE__);
      setLastError(KEL_ERROR_DB_OPERATION, "add borrow history failed");
      return BORROW_HISTORY_NOT_WRITTEN;
    }
  }

  member.borrowbooks += count;
  KEL_Log_Info("%s borrow book number inc to %d", member.membername.c_str(), member.borrowbooks);
  if (members->updateRecord(member.IID, &member, nullptr) < 1) {
    KEL_Log_Error("update member record failed.");
    return BORROW_MEMBER_NOT_CHANGED;
  }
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
    const auto *stored = static_cast<const tbook_record *>(books->readRecord(bookIID));
    if (stored == nullptr) {
      setLastError(KEL_ERROR_BOOK_STATE, "Book is not exist.");
      return RETURN_NO_BOOK;
    }
    if ((stored->bookstatus & BOOK_STATUS_IN_LIBRARY) != 0 ||
        !sameGUID(stored->borrower, *memberGUID)) {
      setLastError(KEL_ERROR_BOOK_STATE, nullptr);
      KEL_Log_Error("book is alread in storage or member is no match.bookstatus:0x%x",
                    stored->bookstatus);
      return RETURN_BOOK_NOT_LENT;
    }
    tbook_record returned = *stored;
    returned.bookstatus |= BOOK_STATUS_IN_LIBRARY;
    returned.borrower = GUID{};
    if (books->updateRecord(bookIID, &returned) < 1) return RETURN_BOOK_NOT_CHANGED;

    auto *historyTable = static_cast<thisTable *>(history.get());
    if (historyTable->changeBookReturn(bookIID) < 0) return RETURN_HISTORY_NOT_MARKED;
    const t_his_record row = historyRow(bookIID, cardid, *memberGUID, kHistoryActionReturn,
                                        kHistoryReturned, now, 0, remark);
    if (history->append(&row, 0) < 1) {
      KEL_Log_AssertA(false, kSourceName, __LINE__);
      setLastError(KEL_ERROR_DB_OPERATION, "add borrow history failed");
      return RETURN_HISTORY_NOT_WRITTEN;
    }
  }

  MembersTable members{create_com_memberstable_obj()};
  if (!members) return RETURN_NO_MEMBERS_TABLE;
  const tmember_record *found = members->findByPersonID(memberGUID);
  if (found == nullptr) {
    // The books are back on the shelf even when the member has been deleted.
    KEL_Error(0, kSourceName, __LINE__);
    return RETURN_DONE;
  }
  tmember_record member = *found;
  const int before = member.borrowbooks;
  member.borrowbooks -= count;
  KEL_Log_Info("%s borrow book number dec to %d", member.membername.c_str(), member.borrowbooks);
  if (before < 0) KEL_Log_Error("invalid borrow books number.");
  if (members->updateRecord(member.IID, &member, nullptr) < 1) {
    KEL_Log_Error("update member record failed.");
    return RETURN_MEMBER_NOT_CHANGED;
  }
  return RETURN_DONE;
}

} // namespace

extern "C" ORLIX_DB_API int book_borrow(const int64_t *bookIIDs, int count, uint64_t due,
                                        const GUID *memberGUID, const char *cardid,
                                        const char *remark, uint64_t time) {
  TKELLogAutoTicks ticks("book_borrow");
  clearLastError();
  if (isZeroGUID(memberGUID) || isEmptyText(cardid) || count <= 0 || bookIIDs == nullptr) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return BORROW_BAD_ARGUMENTS;
  }
  KEL_Log_Info("memberguid:%s,cardid:%s", guidText(memberGUID).c_str(), cardid);

  const uint64_t lendingTime = time != 0 ? time : currentLocalTime();
  if (!(TDateTime(lendingTime) < TDateTime(due))) {
    setLastError(KEL_ERROR_TIME_ORDER, "Return date time is too early");
    return BORROW_DUE_TOO_EARLY;
  }
  ttransactionScope scope(operationsConnection());
  const int result = lendBooks(bookIIDs, count, due, memberGUID, cardid, remark, lendingTime);
  if (result < 1) scope.setFailed();
  return result;
}

extern "C" ORLIX_DB_API int book_return(const int64_t *bookIIDs, int count, const GUID *memberGUID,
                                        const char *cardid, const char *remark) {
  TKELLogAutoTicks ticks("book_return");
  clearLastError();
  if (isZeroGUID(memberGUID) || isEmptyText(cardid) || bookIIDs == nullptr || count <= 0) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return RETURN_BAD_ARGUMENTS;
  }
  KEL_Log_Info("memberguid:%s,cardid:%s", guidText(memberGUID).c_str(), cardid);

  ttransactionScope scope(operationsConnection());
  const int result = takeBooksBack(bookIIDs, count, memberGUID, cardid, remark);
  if (result < 1) scope.setFailed();
  return result;
}
