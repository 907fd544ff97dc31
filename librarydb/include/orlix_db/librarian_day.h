// The librarian's day: what needs attention today, read in one call.
//
// - overdue: open lendings whose due time has passed, the longest overdue
//   first;
// - dueSoon: open lendings due from now up to the end of the day N days
//   ahead, the soonest first;
// - cardsEnding: members whose card ends within the next N days or ended in
//   the last M days, the soonest end first. With the contacts component only
//   members whose card-end reminder is on (a member without a contact entry
//   counts as on); without it every member;
// - birthdays: members whose birthday falls today or within the following
//   days, in the calendar of their choice (solar or lunar), with the age
//   they turn and the solar date of the day. Birthdays live in the contacts
//   component; without it the list is empty.
//
// Telephone numbers are the members' own column (which the member
// operations keep equal to the contact's). "Now" is always passed in, so
// that callers and tests decide what today is. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kel_common/strings_types.h"
#include "kel_db/table.h"
#include "orlix_db/export.h"

// What the lists look at. Days are whole calendar days counted from now's date.
struct ORLIX_DB_API tlibrarian_day_query {
  uint64_t now = 0;          // packed date-time; 0 is refused
  int dueSoonDays = 3;       // due within today and the next dueSoonDays days
  int cardEndAheadDays = 14; // card ends within today and the next cardEndAheadDays days
  int cardEndedDays = 7;     // ... or ended within the last cardEndedDays days
  int birthdayDays = 7;      // birthday within today and the next birthdayDays - 1 days
};

// One open lending; IID is the lending's history row.
class ORLIX_DB_API tday_loan_row : public trecordobject {
public:
  int64_t bookid = 0;
  int64_t memberIID = 0;
  GUID borrower = {};
  std::string membername;
  std::string cardid;
  std::string telnumber;
  std::string bookname;
  std::string libiid;
  uint64_t eventtime = 0; // lent at
  uint64_t rtime = 0;     // due back at
  int renewals = 0;       // times the lending was renewed
  // Calendar days from the due date to today: positive when overdue (0 when
  // due earlier today), negative for the days still left.
  int daysOverdue = 0;
};

// One member whose card ends soon or has just ended; IID is the member's.
class ORLIX_DB_API tday_card_row : public trecordobject {
public:
  GUID personid = {};
  std::string membername;
  std::string cardid;
  std::string telnumber;
  uint64_t cardendtime = 0;
  int daysLeft = 0; // calendar days from today to the end date; negative once ended
};

// One member with a birthday in the coming days; IID is the member's.
class ORLIX_DB_API tday_birthday_row : public trecordobject {
public:
  GUID personid = {};
  std::string membername;
  std::string cardid;
  std::string telnumber;
  uint64_t birthday = 0; // the (solar) date of birth as the contact holds it
  int lunar = 0;         // 1: celebrated by the lunar calendar
  int lunarMonth = 0;    // for a lunar birthday: the lunar month and day of birth,
  int lunarDay = 0;      // and whether it was a leap month
  int lunarLeap = 0;
  uint64_t nextDate = 0; // the solar date of the coming birthday, 00:00:00
  int daysUntil = 0;     // 0 today
  int age = 0;           // the age the member turns that day
};

struct ORLIX_DB_API tlibrarian_day {
  std::vector<tday_loan_row> overdue;
  std::vector<tday_loan_row> dueSoon;
  std::vector<tday_card_row> cardsEnding;
  std::vector<tday_birthday_row> birthdays;
};

extern "C" {

// Fills day (emptied first) from the shared connection. The number of rows
// of the four lists; -1 bad arguments (error 1); -2 no open database or a
// statement failed (error 18).
ORLIX_DB_API int librarian_day_read(const tlibrarian_day_query *query, tlibrarian_day *day);
}
