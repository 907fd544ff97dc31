// Renewing a lending: one nested transaction that moves the due time of the
// member's open lending of a book, counts the renewal on the lending's
// history row and writes the renewal into the operation log.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "circulation_check.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/error_codes.h"
#include "kel_common/log.h"
#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/sql_text.h"
#include "orlix_db/renewal.h"

using namespace orlix_internal;

namespace {

int64_t dayNumberOf(uint64_t packed) {
  const TDateTime value(packed);
  return EncodeDate(int(value.year()), int(value.month()), int(value.day()));
}

// The newest open lending of the book by the member, or nothing. Looked up
// by the book's index only ("+" keeps the engine off the indexes of action
// and status, which hold nearly every row), then read through the table.
std::optional<t_his_record> openLending(thistable_interface *history, int64_t bookIID,
                                        const GUID &member) {
  const _TParamContentType params[2] = {{&bookIID, 8, KEL_PARAM_INT64},
                                        {&member, int(sizeof member), KEL_PARAM_BLOB}};
  int64_t lendingIID = 0;
  auto onRow = [](void *found, int, sqlite3_stmt *row) {
    *static_cast<int64_t *>(found) = kel_db::columnInt64(row, 0);
    return 0;
  };
  if (operationsConnection()->execRowsCached(
          "SELECT IID FROM his WHERE bookid=? AND borrower=? AND +action=0 AND +status=0 "
          "ORDER BY IID DESC LIMIT 1",
          params, 2, onRow, &lendingIID) < 0 ||
      lendingIID <= 0)
    return std::nullopt;
  const auto *row = static_cast<const t_his_record *>(history->readRecord(lendingIID));
  if (row == nullptr) return std::nullopt;
  return *row;
}

// The operation log's line of a renewal, in the desk's language: the log
// view shows it to the librarian.
std::string renewalLogText(const tmember_record &member, tbookstable_interface *books,
                           const t_his_record &lending) {
  std::string title, number;
  if (const auto *book = static_cast<const tbook_record *>(books->readRecord(lending.bookid))) {
    title = book->bookname;
    number = book->libiid;
  }
  const TDateTime due(lending.rtime);
  char text[1024];
  std::snprintf(text, sizeof text,
                "%s(%s) 续借 \"%s\",编号 \"%s\"，第%d次续借，归还日期：%d-%02d-%02d",
                member.membername.c_str(), lending.cardid.c_str(), title.c_str(), number.c_str(),
                lending.due, int(due.year()), int(due.month()), int(due.day()));
  return text;
}

int renewLending(int64_t bookIID, const GUID *memberGUID, const char *cardid,
                 const trenewal_rules &rules, uint64_t time, uint64_t *newDue) {
  MembersTable members{create_com_memberstable_obj()};
  HistoryTable history{create_com_histable_obj()};
  BooksTable books{create_com_bookstable_obj()};
  LogTable log{create_com_logtable_obj()};
  if (!members || !history || !books || !log) {
    setLastError(KEL_ERROR_CREATE_TABLE, "create table failed");
    return RENEW_NO_TABLE;
  }
  const tmember_record *found = members->findByPersonID(memberGUID);
  if (found == nullptr) {
    setLastError(KEL_ERROR_NO_MEMBER, "member is not exist");
    return RENEW_NO_MEMBER;
  }
  const tmember_record member = *found;
  if (member_account_check_valid(&member, cardid, member.cardtype, withTimeOfDay(time, 0, 0, 0), 0,
                                 nullptr, 0) < 1)
    return RENEW_CARD_EXPIRED;

  std::optional<t_his_record> lending = openLending(history.get(), bookIID, member.personid);
  if (!lending) {
    setLastError(KEL_ERROR_BOOK_STATE, "book is not lent to the member");
    return RENEW_NOT_LENT;
  }
  if (lending->due >= rules.maxRenewals) {
    setLastError(KEL_ERROR_OTHER, "renewals reach maximum number");
    return RENEW_LIMIT_REACHED;
  }
  const int64_t today = dayNumberOf(time);
  const int64_t dueDay = dayNumberOf(lending->rtime);
  if (today - dueDay > rules.maxOverdueDays) {
    setLastError(KEL_ERROR_TIME_ORDER, "loan overdue too long");
    return RENEW_OVERDUE_TOO_LONG;
  }

  TDateTime due;
  due.setDate(std::max(today, dueDay) + rules.loanDays);
  due.setTime(23, 59, 59);
  lending->rtime = due.asUInt64();
  lending->due += 1;
  if (history->updateRecord(lending->IID, &*lending) < 1) {
    setLastError(KEL_ERROR_UPDATE_FAILED, "update borrow history failed");
    return RENEW_NOT_STORED;
  }
  tlog_record entry;
  entry.logtime = time;
  entry.description = renewalLogText(member, books.get(), *lending);
  KEL_Log_Info("%s", entry.description.c_str());
  if (log->append(&entry, 0) < 1) {
    setLastError(KEL_ERROR_APPEND_FAILED, "add operation log failed");
    return RENEW_LOG_NOT_WRITTEN;
  }
  if (newDue != nullptr) *newDue = lending->rtime;
  return RENEW_DONE;
}

} // namespace

extern "C" ORLIX_DB_API int book_renew(int64_t bookIID, const GUID *memberGUID, const char *cardid,
                                       const trenewal_rules *rules, uint64_t time,
                                       uint64_t *newDue) {
  TKELLogAutoTicks ticks("book_renew");
  clearLastError();
  if (bookIID <= 0 || isZeroGUID(memberGUID) || isEmptyText(cardid) || rules == nullptr ||
      rules->loanDays < 1 || rules->maxRenewals < 0 || rules->maxOverdueDays < 0)
    return refuseArguments(RENEW_BAD_ARGUMENTS);
  KEL_Log_Info("bookiid:%lld,memberguid:%s,cardid:%s", static_cast<long long>(bookIID),
               guidText(memberGUID).c_str(), cardid);
  const uint64_t renewalTime = time != 0 ? time : currentLocalTime();
  // The new due time is handed out only once the renewal is committed.
  uint64_t renewedDue = 0;
  const int result = inOperationTransaction(int(RENEW_NOT_STORED), [&] {
    return renewLending(bookIID, memberGUID, cardid, *rules, renewalTime, &renewedDue);
  });
  if (result == RENEW_DONE && newDue != nullptr) *newDue = renewedDue;
  return result;
}
