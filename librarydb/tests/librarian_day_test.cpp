/*
 * These tests check librarian_day_read, which builds the day's lists for the query's now. The
 * lists are open lendings that are overdue or due soon, cards ending near now whose end reminder
 * is on, and birthdays coming up by the member's chosen calendar. Each test files members and
 * books through the circulation fixture and writes contact entries into the contacts component. It
 * then reads the day at kNow, which falls on 2026-03-10 as the day counts below show, and compares
 * the order of each list and the numbers derived for each row.
 */
#include "orlix_db/librarian_day.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "orlix_db/circulation.h"
#include "orlix_db/contacts.h"

namespace {

using namespace circulation_test;

// A card ending here lies far outside the window of cards ending around kNow, so members made with
// it never show up in cardsEnding.
constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);
// The lending time comes before every due date used, so each lending is open from before kNow.
constexpr uint64_t kLentAt = at(2026, 1, 1, 9, 0, 0);

// The contact entry of a member in the contacts component (replacing any).
struct ContactChoice {
  uint64_t birthday = 0;
  bool solarReminder = false;
  bool lunarReminder = false;
  bool lunarFirst = false;
  // This is on by default, so an empty choice {} still leaves the member reminded of the card's
  // end while every birthday reminder stays off.
  bool cardEndReminder = true;
};

// Any entry of the person is deleted first, so the add replaces it rather than filing a second
// one. An ASSERT failing in here only returns from this helper, and the test goes on.
void setContact(const GUID &person, const ContactChoice &choice) {
  tcontacts_interface *contacts = getContactsObject();
  ASSERT_NE(contacts, nullptr);
  // The component keys entries by the raw bytes of the person's GUID.
  const auto *key = reinterpret_cast<const unsigned char *>(&person);
  contacts->deleteContact(key, 0, 0);
  tcontacts_record record;
  std::memcpy(record.contactorGUID, &person, sizeof person);
  record.birthday = choice.birthday;
  record.needNotifySolarBirthday = choice.solarReminder;
  record.needNotifyLunarBirthday = choice.lunarReminder;
  record.lunarBirthdayShowFirst = choice.lunarFirst;
  record.needNotifySolarEndTime = choice.cardEndReminder;
  // The test counts a result above zero from addContact as the entry being filed.
  ASSERT_GT(contacts->addContact(0, &record, 0, 0, 0), 0);
}

// The member is left with no entry at all, which differs from an entry whose choices are all off.
void forgetContact(const GUID &person) {
  getContactsObject()->deleteContact(reinterpret_cast<const unsigned char *>(&person), 0, 0);
}

// Each row is labelled by its member name, or by its card number when the name is empty. This
// works for every row type that carries both fields.
template <class Row> std::vector<std::string> names(const std::vector<Row> &rows) {
  std::vector<std::string> result;
  for (const Row &row : rows)
    result.push_back(row.membername.empty() ? row.cardid : row.membername);
  return result;
}

class LibrarianDayTest : public LibraryFixture {
protected:
  // EXPECT rather than ASSERT, so a failed read still hands back the day for the checks that
  // follow.
  static tlibrarian_day read(uint64_t now = kNow) {
    tlibrarian_day day;
    tlibrarian_day_query query;
    query.now = now;
    EXPECT_GE(librarian_day_read(&query, &day), 0) << errorText();
    return day;
  }

  // A member (seed) with a June card and no contact choices, holding a
  // lending of a new book due at due.
  static int64_t lendTo(unsigned char seed, uint64_t due) {
    const tmember_record member = addMember(seed, kMonthCard, kJuneEnd);
    // The empty choice turns every birthday reminder off and leaves only the card-end reminder on.
    setContact(member.personid, {});
    const int64_t book = addBook("book " + std::to_string(seed));
    // One book is lent here, under the member's card.
    EXPECT_EQ(book_borrow(&book, 1, due, &member.personid, member.cardid.c_str(), "", kLentAt),
              BORROW_DONE)
        << errorText();
    return book;
  }
};

TEST_F(LibrarianDayTest, ListsOverdueLongestFirstAndDueSoonSoonestFirst) {
  lendTo(61, at(2026, 3, 10, 8, 0, 0)); // due earlier today: 0 days overdue
  lendTo(62, endOfDay(2026, 3, 9));     // 1 day
  lendTo(63, endOfDay(2026, 2, 1));     // 37 days
  lendTo(64, endOfDay(2026, 3, 10));    // due tonight
  lendTo(65, endOfDay(2026, 3, 13));    // due in 3 days
  lendTo(66, at(2026, 3, 14, 0, 0, 0)); // beyond the 3 days
  // This lending is as overdue as member 63's, but it is returned below, so it must be missing
  // from the lists: only open lendings count.
  const int64_t returned = lendTo(67, endOfDay(2026, 2, 1));
  const GUID person = guidOf(67);
  ASSERT_EQ(book_return(&returned, 1, &person, "C67", ""), RETURN_DONE);

  const tlibrarian_day day = read();
  // Longest overdue comes first.
  EXPECT_EQ(names(day.overdue), (std::vector<std::string>{"member 63", "member 62", "member 61"}));
  std::vector<int> overdueDays;
  for (const tday_loan_row &row : day.overdue)
    overdueDays.push_back(row.daysOverdue);
  // Whole days past the due time. Due 2026-03-10 08:00, earlier on kNow's day, gives 0. The end of
  // 03-09 gives 1. The end of 02-01 gives 28 days to 03-01 plus 9, which is 37.
  EXPECT_EQ(overdueDays, (std::vector<int>{37, 1, 0}));
  EXPECT_EQ(day.overdue[0].bookname, "book 63");
  EXPECT_EQ(day.overdue[0].libiid, "Lbook 63");
  EXPECT_EQ(day.overdue[0].cardid, "C63");
  EXPECT_GT(day.overdue[0].memberIID, 0);

  EXPECT_EQ(names(day.dueSoon), (std::vector<std::string>{"member 64", "member 65"}));
  // Due-soon rows carry the days left as a negative daysOverdue: the end of 03-13 gives -3. Member
  // 66, due at 03-14 00:00, falls outside the window.
  EXPECT_EQ(day.dueSoon[0].daysOverdue, 0);
  EXPECT_EQ(day.dueSoon[1].daysOverdue, -3);
}

TEST_F(LibrarianDayTest, ListsCardsEndingAroundTodayWhoseReminderIsOn) {
  const struct {
    unsigned char seed;
    uint64_t end;
    bool reminder;
  } members[] = {{71, endOfDay(2026, 3, 10), true}, {72, endOfDay(2026, 3, 24), true},
                 {73, endOfDay(2026, 3, 25), true}, {74, endOfDay(2026, 3, 3), true},
                 {75, endOfDay(2026, 3, 2), true},  {76, endOfDay(2026, 3, 12), false},
                 {77, endOfDay(2026, 3, 11), true}};
  for (const auto &entry : members) {
    const tmember_record member = addMember(entry.seed, kMonthCard, entry.end);
    // Designated initializers leave every other choice at its default, so only the card-end
    // reminder varies.
    setContact(member.personid, {.cardEndReminder = entry.reminder});
  }
  // A member the component does not know has made no choice: reminded.
  forgetContact(guidOf(77));

  const tlibrarian_day day = read();
  // Ordered by days left. Member 73 (15 days), member 75 (-8 days) and member 76 (reminder off)
  // are missing.
  EXPECT_EQ(names(day.cardsEnding),
            (std::vector<std::string>{"member 74", "member 71", "member 77", "member 72"}));
  std::vector<int> daysLeft;
  for (const tday_card_row &row : day.cardsEnding)
    daysLeft.push_back(row.daysLeft);
  // Counted from kNow's day: 03-03 gives -7 and 03-24 gives 14, the two ends of the window these
  // rows show.
  EXPECT_EQ(daysLeft, (std::vector<int>{-7, 0, 1, 14}));
}

TEST_F(LibrarianDayTest, ListsBirthdaysByTheMembersCalendar) {
  const struct {
    unsigned char seed;
    ContactChoice choice;
  } members[] = {
      {81, {.birthday = at(2018, 3, 12), .solarReminder = true}},
      // Lunar 2024-01-25; this lunar year's day is solar 2026-03-13.
      {82, {.birthday = at(2024, 3, 5), .lunarReminder = true}},
      // Both reminders, the lunar calendar shown first.
      {83,
       {.birthday = at(2024, 3, 5),
        .solarReminder = true,
        .lunarReminder = true,
        .lunarFirst = true}},
      // No reminder chosen.
      {84, {.birthday = at(2018, 3, 12)}},
      {85, {.birthday = at(2018, 3, 17), .solarReminder = true}}, // a week on
      {86, {.birthday = at(2024, 3, 5), .solarReminder = true}},  // solar day passed
  };
  for (const auto &entry : members) {
    const tmember_record member = addMember(entry.seed, kMonthCard, kJuneEnd);
    setContact(member.personid, entry.choice);
  }
  // Member 87 has no contact entry, so no birthday is known for it and it is not listed.
  addMember(87, kMonthCard, kJuneEnd);
  forgetContact(guidOf(87));

  const tlibrarian_day day = read();
  // ASSERT, so the indexing below stays in range. Members 84 (no reminder), 85 (seven days on) and
  // 86 (solar day already past) are missing.
  ASSERT_EQ(names(day.birthdays),
            (std::vector<std::string>{"member 81", "member 82", "member 83"}));
  // lunar is 0 on a solar row. There are 2 days from 03-10 to 03-12, and the age is 2026 less
  // 2018.
  EXPECT_EQ(day.birthdays[0].lunar, 0);
  EXPECT_EQ(day.birthdays[0].daysUntil, 2);
  EXPECT_EQ(day.birthdays[0].age, 8);
  EXPECT_EQ(day.birthdays[0].nextDate, at(2026, 3, 12));
  EXPECT_EQ(day.birthdays[1].lunar, 1);
  EXPECT_EQ(day.birthdays[1].lunarMonth, 1);
  EXPECT_EQ(day.birthdays[1].lunarDay, 25);
  EXPECT_EQ(day.birthdays[1].nextDate, at(2026, 3, 13));
  // The age counts from the lunar birth year 2024.
  EXPECT_EQ(day.birthdays[1].age, 2);
  // Member 83's solar day 03-05 has passed, so only its lunar reminder applies here, and its row
  // is lunar.
  EXPECT_EQ(day.birthdays[2].lunar, 1);
}

TEST_F(LibrarianDayTest, RefusesWithoutNowOrOpenDatabase) {
  tlibrarian_day day;
  day.overdue.resize(3);
  tlibrarian_day_query query;
  // A query whose now is left at its default is refused with -1 and error code 1.
  EXPECT_EQ(librarian_day_read(&query, &day), -1);
  EXPECT_EQ(getLastErrorCode(), 1);
  query.now = kNow;
  EXPECT_EQ(librarian_day_read(nullptr, &day), -1);
  orlix_close_db();
  // With the shared connection closed, the read answers -2 with error code 18.
  EXPECT_EQ(librarian_day_read(&query, &day), -2);
  EXPECT_EQ(getLastErrorCode(), 18);
  // The three rows placed in day.overdue beforehand are gone after the failing calls.
  EXPECT_TRUE(day.overdue.empty());
}

} // namespace
