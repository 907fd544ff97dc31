// The lists of the librarian's day, read from the shared connection with one
// statement each; the contacts component is asked only for the members the
// statements found (card-end reminders) or, for birthdays, once per member.
#include "orlix_db/librarian_day.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "birthday_dates.h"
#include "circulation_support.h"
#include "kel_common/error_codes.h"
#include "kel_common/log.h"
#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"
#include "kel_datetime/lunar.h"
#include "kel_db/connection.h"
#include "kel_db/sql_text.h"
#include "orlix_db/contacts.h"
#include "orlix_db/shared_connection.h"

using namespace orlix_internal;

namespace {

// Lending rows: his.action 0 is a lending, status 0 not yet returned. A
// lending whose member was deleted is still listed (the book is still out);
// one whose book was deleted is not. The two lists read different indexes:
// the overdue ones are most of the open lendings, found through the status
// index and sorted; the ones due soon are a short range of the due-time
// index. The unary "+" keeps the engine off the other indexes; in the
// overdue list it also keeps the engine from walking the whole due-time index
// for its order, looking up every lending ever made on the way. The overdue
// lendings are put in the order of their books first, so that the books are
// looked up page after page rather than all over the table, then sorted by
// due time.
#define ORLIX_LOAN_COLUMNS                                                                         \
  "SELECT his.IID,his.bookid,his.borrower,his.cardid,his.eventtime,his.rtime,his.due,"             \
  "members.IID,members.membername,members.telnumber,books.bookname,books.libiid "
#define ORLIX_LOAN_JOINS                                                                           \
  "JOIN books ON books.IID=his.bookid LEFT JOIN members ON members.personid=his.borrower "
constexpr const char *kOverdueLoansSql = ORLIX_LOAN_COLUMNS
    "FROM (SELECT IID,bookid,borrower,cardid,eventtime,rtime,due FROM his WHERE his.status=0 AND "
    "+his.action=0 AND +his.rtime>=? AND +his.rtime<? ORDER BY +his.bookid) AS "
    "his " ORLIX_LOAN_JOINS "ORDER BY his.rtime,his.IID";
constexpr const char *kLoansDueSoonSql =
    ORLIX_LOAN_COLUMNS "FROM his " ORLIX_LOAN_JOINS
                       "WHERE his.rtime>=? AND his.rtime<? AND +his.status=0 AND +his.action=0 "
                       "ORDER BY his.rtime,his.IID";
#undef ORLIX_LOAN_COLUMNS
#undef ORLIX_LOAN_JOINS

constexpr const char *kCardsEndingSql =
    "SELECT IID,personid,membername,cardid,telnumber,cardendtime FROM members "
    "WHERE cardendtime>=? AND cardendtime<=? ORDER BY cardendtime,IID";

constexpr const char *kAllMembersSql =
    "SELECT IID,personid,membername,cardid,telnumber FROM members ORDER BY IID";

GUID columnGUID(sqlite3_stmt *row, int column) {
  GUID guid = {};
  if (sqlite3_column_bytes(row, column) == int(sizeof guid))
    std::memcpy(&guid, sqlite3_column_blob(row, column), sizeof guid);
  return guid;
}

int64_t dayNumberOf(uint64_t packed) {
  const TDateTime value(packed);
  return EncodeDate(int(value.year()), int(value.month()), int(value.day()));
}

uint64_t packedDay(int64_t dayNumber, int hour, int minute, int second) {
  TDateTime value;
  value.setDate(dayNumber);
  value.setTime(hour, minute, second);
  return value.asUInt64();
}

struct LoanRead {
  std::vector<tday_loan_row> *rows;
  int64_t today;
};

int onLoanRow(void *argument, int, sqlite3_stmt *row) {
  auto *read = static_cast<LoanRead *>(argument);
  tday_loan_row loan;
  loan.IID = kel_db::columnInt64(row, 0);
  loan.bookid = kel_db::columnInt64(row, 1);
  loan.borrower = columnGUID(row, 2);
  loan.cardid = kel_db::columnText(row, 3);
  loan.eventtime = uint64_t(kel_db::columnInt64(row, 4));
  loan.rtime = uint64_t(kel_db::columnInt64(row, 5));
  loan.renewals = kel_db::columnInt(row, 6);
  loan.memberIID = kel_db::columnInt64(row, 7);
  loan.membername = kel_db::columnText(row, 8);
  loan.telnumber = kel_db::columnText(row, 9);
  loan.bookname = kel_db::columnText(row, 10);
  loan.libiid = kel_db::columnText(row, 11);
  loan.daysOverdue = int(read->today - dayNumberOf(loan.rtime));
  read->rows->push_back(std::move(loan));
  return 0;
}

bool readLoans(CppSQLite3DB *db, const char *sql, uint64_t from, uint64_t before, int64_t today,
               std::vector<tday_loan_row> &rows) {
  const int64_t bounds[2] = {int64_t(from), int64_t(before)};
  const _TParamContentType params[2] = {{&bounds[0], 8, KEL_PARAM_INT64},
                                        {&bounds[1], 8, KEL_PARAM_INT64}};
  LoanRead read{&rows, today};
  return db->execRowsCached(sql, params, 2, onLoanRow, &read) >= 0;
}

// The contact of a member, given back to the component when it goes.
class ContactOf {
public:
  ContactOf(tcontacts_interface *contacts, const GUID &person)
      : m_contacts(contacts),
        m_record(contacts->getContact(reinterpret_cast<const unsigned char *>(&person), 0)) {}
  ~ContactOf() {
    if (m_record != nullptr) m_contacts->releaseContact(m_record);
  }
  ContactOf(const ContactOf &) = delete;
  ContactOf &operator=(const ContactOf &) = delete;
  const tcontacts_record *get() const { return m_record; }

private:
  tcontacts_interface *m_contacts;
  tcontacts_record *m_record;
};

struct CardRead {
  std::vector<tday_card_row> *rows;
  tcontacts_interface *contacts;
  int64_t today;
};

bool cardReminderOn(tcontacts_interface *contacts, const GUID &person) {
  if (contacts == nullptr) return true;
  const ContactOf contact(contacts, person);
  // A member the component does not know has made no choice: reminded.
  if (contact.get() == nullptr) return true;
  return contact.get()->needNotifySolarEndTime != 0 || contact.get()->needNotifyLunarEndTime != 0;
}

int onCardRow(void *argument, int, sqlite3_stmt *row) {
  auto *read = static_cast<CardRead *>(argument);
  tday_card_row card;
  card.IID = kel_db::columnInt64(row, 0);
  card.personid = columnGUID(row, 1);
  if (!cardReminderOn(read->contacts, card.personid)) return 0;
  card.membername = kel_db::columnText(row, 2);
  card.cardid = kel_db::columnText(row, 3);
  card.telnumber = kel_db::columnText(row, 4);
  card.cardendtime = uint64_t(kel_db::columnInt64(row, 5));
  card.daysLeft = int(dayNumberOf(card.cardendtime) - read->today);
  read->rows->push_back(std::move(card));
  return 0;
}

struct BirthdayRead {
  std::vector<tday_birthday_row> *rows;
  tcontacts_interface *contacts;
  int64_t today;
  int days;
};

// The calendar the member celebrates by: the reminder chosen, and when both
// are on, the calendar shown first. No reminder: not listed.
enum class Calendar { none, solar, lunar };
Calendar birthdayCalendar(const tcontacts_record &contact) {
  const bool solar = contact.needNotifySolarBirthday != 0;
  const bool lunar = contact.needNotifyLunarBirthday != 0;
  if (lunar && (!solar || contact.lunarBirthdayShowFirst != 0)) return Calendar::lunar;
  return solar ? Calendar::solar : Calendar::none;
}

// Fills the birthday fields of row from the contact; false when the member
// has no birthday within the days asked for.
bool comingBirthdayOf(const tcontacts_record &contact, int64_t today, int days,
                      tday_birthday_row &row) {
  const Calendar calendar = birthdayCalendar(contact);
  if (contact.birthday == 0 || calendar == Calendar::none) return false;
  const TDateTime born(contact.birthday);
  std::optional<ComingBirthday> coming;
  if (calendar == Calendar::solar) {
    coming = comingSolarBirthday(int(born.year()), int(born.month()), int(born.day()), today);
  } else {
    int year = 0, month = 0, day = 0, leap = 0;
    if (GDateToPDate(int(born.year()), int(born.month()), int(born.day()), &year, &month, &day,
                     &leap) != 1)
      return false;
    coming = comingLunarBirthday(year, month, day, leap, today);
    row.lunar = 1;
    row.lunarMonth = month;
    row.lunarDay = day;
    row.lunarLeap = leap;
  }
  if (!coming || coming->dayNumber - today >= days) return false;
  row.birthday = contact.birthday;
  row.nextDate = packedDay(coming->dayNumber, 0, 0, 0);
  row.daysUntil = int(coming->dayNumber - today);
  row.age = coming->age;
  return true;
}

int onMemberRow(void *argument, int, sqlite3_stmt *row) {
  auto *read = static_cast<BirthdayRead *>(argument);
  tday_birthday_row birthday;
  birthday.personid = columnGUID(row, 1);
  const ContactOf contact(read->contacts, birthday.personid);
  if (contact.get() == nullptr ||
      !comingBirthdayOf(*contact.get(), read->today, read->days, birthday))
    return 0;
  birthday.IID = kel_db::columnInt64(row, 0);
  birthday.membername = kel_db::columnText(row, 2);
  birthday.cardid = kel_db::columnText(row, 3);
  birthday.telnumber = kel_db::columnText(row, 4);
  read->rows->push_back(std::move(birthday));
  return 0;
}

bool readBirthdays(CppSQLite3DB *db, tcontacts_interface *contacts, int64_t today, int days,
                   std::vector<tday_birthday_row> &rows) {
  if (contacts == nullptr) return true;
  BirthdayRead read{&rows, contacts, today, days};
  if (db->execRowsCached(kAllMembersSql, nullptr, 0, onMemberRow, &read) < 0) return false;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto &a, const auto &b) { return a.daysUntil < b.daysUntil; });
  return true;
}

int fillDay(CppSQLite3DB *db, const tlibrarian_day_query &query, tlibrarian_day &day) {
  const int64_t today = dayNumberOf(query.now);
  const uint64_t dueSoonEnd = packedDay(today + query.dueSoonDays, 23, 59, 59);
  if (!readLoans(db, kOverdueLoansSql, 1, query.now, today, day.overdue) ||
      !readLoans(db, kLoansDueSoonSql, query.now, dueSoonEnd + 1, today, day.dueSoon))
    return -2;

  tcontacts_interface *contacts = getContactsObject();
  const int64_t cardBounds[2] = {int64_t(packedDay(today - query.cardEndedDays, 0, 0, 0)),
                                 int64_t(packedDay(today + query.cardEndAheadDays, 23, 59, 59))};
  const _TParamContentType params[2] = {{&cardBounds[0], 8, KEL_PARAM_INT64},
                                        {&cardBounds[1], 8, KEL_PARAM_INT64}};
  CardRead cards{&day.cardsEnding, contacts, today};
  if (db->execRowsCached(kCardsEndingSql, params, 2, onCardRow, &cards) < 0) return -2;
  if (!readBirthdays(db, contacts, today, query.birthdayDays, day.birthdays)) return -2;
  return int(day.overdue.size() + day.dueSoon.size() + day.cardsEnding.size() +
             day.birthdays.size());
}

} // namespace

extern "C" ORLIX_DB_API int librarian_day_read(const tlibrarian_day_query *query,
                                               tlibrarian_day *day) {
  TKELLogAutoTicks ticks("librarian_day_read");
  clearLastError();
  if (query == nullptr || day == nullptr || query->now == 0 || query->dueSoonDays < 0 ||
      query->cardEndAheadDays < 0 || query->cardEndedDays < 0 || query->birthdayDays < 0)
    return refuseArguments(-1);
  *day = tlibrarian_day();
  CppSQLite3DB *db = orlix_current_db();
  if (db == nullptr || !db->isOpen()) {
    setLastError(KEL_ERROR_DB_OPERATION, "no open database");
    return -2;
  }
  const int rows = fillDay(db, *query, *day);
  if (rows < 0) {
    *day = tlibrarian_day();
    setLastError(KEL_ERROR_DB_OPERATION, "the lists of the day could not be read");
  }
  return rows;
}
