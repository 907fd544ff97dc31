// The librarian's day read through the real contacts component: birthdays in
// the calendar each member chose, and the card-end list limited to members
// whose reminder is on.
#include "contacts_fixture.h"

#include "kel_datetime/lunar.h"
#include "orlix_db/librarian_day.h"

#include <algorithm>

using namespace contacts_test;

namespace {

// Adds members whose contacts carry chosen birthdays and reminder flags, reads the librarian's day
// at a fixed time with librarian_day_read, and checks the birthday rows and the card-end rows.
// addMemberWith stores a member with a given card end date and its contact through
// members_add_record. birthdayContact turns on either the solar or the lunar birthday reminder.
// quietContact turns off both birthday reminders and the lunar card-end reminder, and sets the
// solar card-end reminder as asked. rowNamed finds a row by membername in either result list, or
// returns null.
class ContactsDay : public ContactsFixture {
protected:
  // A member with this card end and the contact's reminder flags.
  int64_t addMemberWith(const char *name, const char *card, uint64_t cardEnd,
                        tcontacts_record &contact) {
    tmember_record member;
    member.membername = name;
    member.telnumber = "13800000000";
    member.cardid = card;
    member.cardtype = 1;
    member.regdatetime = packed(2025, 1, 1);
    member.cardendtime = cardEnd;
    // The contact takes the member's name, since the rows are later found by membername.
    setText(contact.name, name);
    return members_add_record(nullptr, &member, 1, 0, &contact, nullptr, 0);
  }

  static tcontacts_record birthdayContact(uint64_t birthday, bool lunar) {
    tcontacts_record contact = fullContact(personOf(0), "", "13800000000");
    contact.birthday = birthday;
    contact.needNotifySolarBirthday = lunar ? 0 : 1;
    contact.needNotifyLunarBirthday = lunar ? 1 : 0;
    contact.lunarBirthdayShowFirst = lunar ? 1 : 0;
    return contact;
  }

  static tcontacts_record quietContact(bool cardEndReminder) {
    tcontacts_record contact = fullContact(personOf(0), "", "13800000000");
    contact.needNotifySolarBirthday = 0;
    contact.needNotifyLunarBirthday = 0;
    contact.lunarBirthdayShowFirst = 0;
    contact.needNotifySolarEndTime = cardEndReminder ? 1 : 0;
    contact.needNotifyLunarEndTime = 0;
    return contact;
  }
};

template <typename Row> const Row *rowNamed(const std::vector<Row> &rows, const char *name) {
  const auto found = std::find_if(rows.begin(), rows.end(),
                                  [name](const Row &row) { return row.membername == name; });
  return found == rows.end() ? nullptr : &*found;
}

TEST_F(ContactsDay, BirthdaysAndCardEndsFollowEachMembersContact) {
  // The day is read at 2026-05-03 10:00.
  const uint64_t now = TDateTime(2026, 5, 3, 10, 0, 0).asUInt64();
  // The lunar day that falls on 2026-05-07, as the date of birth of a child
  // born in 2020: its lunar birthday is in four days, its solar one is not.
  int lunarYear = 0, lunarMonth = 0, lunarDay = 0, leap = 0;
  ASSERT_EQ(GDateToPDate(2026, 5, 7, &lunarYear, &lunarMonth, &lunarDay, &leap), 1);
  ASSERT_EQ(leap, 0);
  int bornYear = 0, bornMonth = 0, bornDay = 0;
  ASSERT_EQ(PDateToGDate(2020, lunarMonth, lunarDay, 0, &bornYear, &bornMonth, &bornDay), 1);

  // Born 2019-05-06 with the solar reminder on: the next birthday is 2026-05-06, 3 days ahead, at
  // age 7.
  tcontacts_record solar = birthdayContact(packed(2019, 5, 6), false);
  // The Gregorian date in 2020 of the lunar month and day that fall on 2026-05-07: 4 days ahead,
  // at age 6.
  tcontacts_record lunar = birthdayContact(packed(bornYear, bornMonth, bornDay), true);
  tcontacts_record reminded = quietContact(true);
  tcontacts_record unreminded = quietContact(false);
  ASSERT_GT(addMemberWith("阳阳", "2001", packed(2027, 1, 1), solar), 0) << getLastErrorText();
  ASSERT_GT(addMemberWith("月月", "2002", packed(2027, 1, 1), lunar), 0) << getLastErrorText();
  // Both card ends fall on 2026-05-08, 5 days after now; only the first has its reminder on.
  ASSERT_GT(addMemberWith("提醒", "2003", packed(2026, 5, 8), reminded), 0) << getLastErrorText();
  ASSERT_GT(addMemberWith("不提醒", "2004", packed(2026, 5, 8), unreminded), 0)
      << getLastErrorText();

  tlibrarian_day_query query;
  query.now = now;
  tlibrarian_day day;
  ASSERT_GE(librarian_day_read(&query, &day), 0) << getLastErrorText();

  // The two quiet contacts have both birthday reminders off, so only two birthday rows appear.
  ASSERT_EQ(day.birthdays.size(), 2u);
  const tday_birthday_row *solarRow = rowNamed(day.birthdays, "阳阳");
  ASSERT_NE(solarRow, nullptr);
  EXPECT_EQ(solarRow->lunar, 0);
  EXPECT_EQ(solarRow->daysUntil, 3);
  EXPECT_EQ(solarRow->age, 7);
  EXPECT_EQ(solarRow->nextDate, packed(2026, 5, 6));
  const tday_birthday_row *lunarRow = rowNamed(day.birthdays, "月月");
  ASSERT_NE(lunarRow, nullptr);
  EXPECT_EQ(lunarRow->lunar, 1);
  EXPECT_EQ(lunarRow->lunarMonth, lunarMonth);
  EXPECT_EQ(lunarRow->lunarDay, lunarDay);
  EXPECT_EQ(lunarRow->daysUntil, 4);
  EXPECT_EQ(lunarRow->age, 6);
  EXPECT_EQ(lunarRow->nextDate, packed(2026, 5, 7));

  const tday_card_row *ending = rowNamed(day.cardsEnding, "提醒");
  ASSERT_NE(ending, nullptr);
  EXPECT_EQ(ending->daysLeft, 5);
  // A card ending soon is not listed when its contact's card-end reminder is off.
  EXPECT_EQ(rowNamed(day.cardsEnding, "不提醒"), nullptr);
}

} // namespace
