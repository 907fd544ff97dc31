// The member editor's page "联系方式" over the real contacts component,
// registered the way the desk registers it at start: the page shows, a
// birthday is picked in the lunar calendar (leap months, the year's animal)
// and saved as its Gregorian day with the lunar choice, a picture is pasted
// within the photo limits, and a refused save keeps the window open with
// its input.
#include "desk_test_main.h"

#include "component_registration.h"
#include "dialog_runner.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "lunar_date_picker.h"
#include "member_editor.h"
#include "message_boxes.h"
#include "scripted_windows.h"
#include "text_helpers.h"

#include <kel_common/platform/settings_store.h>
#include <kel_datetime/lunar.h>
#include <kel_db/ref.h>
#include <orlix_db/contacts.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace desk;
using namespace desk_test;

namespace {

const unsigned char *bytesOf(const GUID &guid) {
  return reinterpret_cast<const unsigned char *>(&guid);
}

// The member's contact as stored (a copy; empty record when there is none).
tcontacts_record storedContact(const GUID &person) {
  tcontacts_interface *contacts = library::contactsObject();
  tcontacts_record *found = contacts->getContact(bytesOf(person), 0);
  if (!found) return {};
  tcontacts_record copy = *found;
  contacts->releaseContact(found);
  return copy;
}

tmember_record addMember(const char *name, const char *card) {
  tmember_record member;
  member.membername = name;
  member.telnumber = "13700000000";
  member.cardid = card;
  member.cardtype = 1;
  member.regdatetime = at(2025, 1, 1);
  member.cardendtime = at(2027, 1, 1);
  tcontacts_record contact;
  contact.name = tcontacts_record::duplicateText(name);
  contact.telnumbers = tcontacts_record::duplicateText("13700000000");
  const std::int64_t iid = members_add_record(nullptr, &member, 1, 0, &contact, nullptr, 0);
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  const auto *stored = static_cast<const tmember_record *>(members->readRecord(iid));
  return stored ? *stored : tmember_record{};
}

// Picks a lunar day on the picker by its list texts.
bool pickLunar(LunarDatePicker *picker, int year, const QString &month, const QString &day) {
  picker->yearList()->setCurrentIndex(picker->yearList()->findData(year));
  const int monthIndex = picker->monthList()->findText(month);
  if (monthIndex < 0) return false;
  picker->monthList()->setCurrentIndex(monthIndex);
  const int dayIndex = picker->dayList()->findText(day);
  if (dayIndex < 0) return false;
  picker->dayList()->setCurrentIndex(dayIndex);
  return true;
}

QStringList itemsOf(const QComboBox *list) {
  QStringList items;
  for (int index = 0; index < list->count(); ++index)
    items << list->itemText(index);
  return items;
}

} // namespace

class MemberContactPageTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The desk's start registers the component found beside the library
  // database, before the library first loads it.
  void initTestCase() {
    QCOMPARE(contactsLibraryBeside(QStringLiteral("/opt/x/liborlix_db.so.0.2")),
             QStringLiteral("/opt/x/liborlix_contacts.so.0.2"));
    QVERIFY(!registerContactsEntries(QStringLiteral("/nowhere/liborlix_contacts.so.0.2")));
    QVERIFY(
        !kel::platform::SettingsKey::open("SOFTWARE\\talvane\\componets\\appobjects\\contacts"));
    QVERIFY(registerContactsEntries(QStringLiteral(ORLIX_CONTACTS_LIBRARY)));
    for (const char *key : {"SOFTWARE\\talvane\\componets\\appobjects\\contacts",
                            "SOFTWARE\\talvane\\componets\\quorbel_br\\contacts"}) {
      const auto entry = kel::platform::SettingsKey::open(key);
      QVERIFY(entry);
      QCOMPARE(QString::fromStdString(entry->readStringUtf8("dllpath").value_or("")),
               QStringLiteral(ORLIX_CONTACTS_LIBRARY));
    }
  }
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    QVERIFY(library::contactsObject() != nullptr);
    m_window = std::make_unique<QWidget>();
    m_desk = std::make_unique<LendingDesk>(m_library->context(), m_window.get());
    answerBoxes(m_messages, QMessageBox::Ok);
  }
  void cleanup() {
    stopAnswering();
    QGuiApplication::clipboard()->clear();
    m_desk.reset();
    m_window.reset();
    m_library.reset();
  }

  void contactPageIsShownWithTheComponent() {
    const tmember_record member = addMember("小页", "8001");
    Tfrmeditmember editor(m_library->context());
    editor.setrecord(member);
    QVERIFY(editor.pages()->isTabVisible(2));
    QCOMPARE(editor.pages()->tabText(2), QStringLiteral("联系方式"));
    QVERIFY(editor.photoButton()->isEnabled());
    QVERIFY(editor.pastePhotoButton()->isEnabled());
    // A member without birthday: the solar picker is the one shown, disabled.
    QVERIFY(editor.noBirthdayBox()->isChecked());
    QVERIFY(!editor.birthdayPicker()->isHidden());
    QVERIFY(editor.lunarBirthdayPicker()->isHidden());
    // The card-end reminder: as the contact has it (off here), on for a new
    // member.
    QVERIFY(!editor.cardEndNotifyBox()->isChecked());
    editor.setrecord(tmember_record{});
    QVERIFY(editor.cardEndNotifyBox()->isChecked());
  }

  // A lunar day picked across leap months and the lunar new year is kept as
  // its Gregorian day, with the lunar choice and reminder.
  void lunarBirthdayIsSavedAsItsGregorianDay_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QDate>("gregorian");
    QTest::addColumn<QString>("animal");
    QTest::newRow("leap second month 2023") << 2023 << "润二月"
                                            << "初一" << QDate(2023, 3, 22) << "癸卯年(兔)";
    QTest::newRow("day 30 of leap sixth month 2017")
        << 2017 << "润六月"
        << "三十" << QDate(2017, 8, 21) << "丁酉年(鸡)";
    QTest::newRow("lunar new year 2025") << 2025 << "一月"
                                         << "初一" << QDate(2025, 1, 29) << "乙巳年(蛇)";
    QTest::newRow("last day before new year 2024") << 2023 << "十二月"
                                                   << "三十" << QDate(2024, 2, 9) << "癸卯年(兔)";
  }
  void lunarBirthdayIsSavedAsItsGregorianDay() {
    QFETCH(int, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QDate, gregorian);
    QFETCH(QString, animal);
    const tmember_record member = addMember("小月", "8002");
    bool picked = false;
    QString yearText;
    QString dayLabel;
    setDialogResponder([&](QDialog &dialog) {
      auto *editor = qobject_cast<Tfrmeditmember *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->noBirthdayBox()->setChecked(false);
      editor->lunarShowBox()->setChecked(true);
      picked = !editor->lunarBirthdayPicker()->isHidden() && editor->birthdayPicker()->isHidden() &&
               pickLunar(editor->lunarBirthdayPicker(), year, month, day);
      yearText = editor->lunarBirthdayPicker()->yearList()->currentText();
      editor->lunarNotifyBox()->setChecked(true);
      dayLabel = editor->lunarDayLabel()->text();
      editor->okButton()->click();
      return editor->result();
    });
    QVERIFY(m_desk->showeditrecord(member.IID));
    QVERIFY(picked);
    QVERIFY2(yearText.contains(animal), qPrintable(yearText));
    QVERIFY2(dayLabel.contains(month + day) && dayLabel.contains(gregorian.toString(Qt::ISODate)),
             qPrintable(dayLabel));
    const tcontacts_record contact = storedContact(member.personid);
    QCOMPARE(contact.birthday, at(gregorian.year(), gregorian.month(), gregorian.day()));
    QCOMPARE(int(contact.lunarBirthdayShowFirst), 1);
    QCOMPARE(int(contact.needNotifyLunarBirthday), 1);

    // Opened again, the picker shows the same lunar day.
    Tfrmeditmember again(m_library->context());
    kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    again.setrecord(*static_cast<const tmember_record *>(members->readRecord(member.IID)));
    QCOMPARE(again.lunarBirthdayPicker()->monthList()->currentText(), month);
    QCOMPARE(again.lunarBirthdayPicker()->dayList()->currentText(), day);
    QCOMPARE(again.lunarBirthdayPicker()->date(), gregorian);
  }

  // The month list holds a year's leap month after its ordinary month, and
  // the day list as many days as the month has.
  void monthAndDayListsFollowTheYear() {
    LunarDatePicker picker;
    picker.setDate(QDate(2023, 3, 22));
    const QStringList months2023 = itemsOf(picker.monthList());
    QCOMPARE(months2023.size(), 13);
    QCOMPARE(months2023.at(2), QStringLiteral("润二月"));
    QCOMPARE(picker.monthList()->currentText(), QStringLiteral("润二月"));
    QCOMPARE(picker.dayList()->count(), getPMonthDays(2023, 2, 1));
    picker.yearList()->setCurrentIndex(picker.yearList()->findData(2024));
    QCOMPARE(picker.monthList()->count(), 12);
    QCOMPARE(picker.monthList()->currentText(), QStringLiteral("二月"));
    QCOMPARE(picker.dayList()->count(), getPMonthDays(2024, 2, 0));
    QCOMPARE(picker.date(), QDate(2024, 3, 10));
  }

  // A pasted picture is stored as the JPEG of the 96 x 96 picture box; an
  // empty clipboard or a picture over the pixel limit is refused with the
  // reason and the contact keeps no picture.
  void pastedPhoto_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing copied") << QSize() << QStringLiteral("剪贴板里没有图片");
    QTest::newRow("too many pixels") << QSize(600, 10) << QStringLiteral("图片尺寸太大");
    QTest::newRow("good picture") << QSize(120, 80) << QString();
  }
  void pastedPhoto() {
    QFETCH(QSize, size);
    QFETCH(QString, refusal);
    m_library->context().photoLimits = {4096, 500};
    if (size.isValid()) {
      QImage picture(size, QImage::Format_RGB32);
      picture.fill(Qt::green);
      QGuiApplication::clipboard()->setImage(picture);
    }
    const tmember_record member = addMember("小图", "8003");
    setDialogResponder([](QDialog &dialog) {
      auto *editor = qobject_cast<Tfrmeditmember *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->pastePhotoButton()->click();
      editor->okButton()->click();
      return editor->result();
    });
    const bool saved = m_desk->showeditrecord(member.IID);
    const tcontacts_record contact = storedContact(member.personid);
    if (!refusal.isEmpty()) {
      QVERIFY2(!m_messages.isEmpty() && m_messages.constFirst().startsWith(refusal),
               qPrintable(m_messages.join('|')));
      QCOMPARE(contact.iconSize, 0);
      // Nothing else changed, so OK stayed disabled and nothing was saved.
      QVERIFY(!saved);
      return;
    }
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join('|')));
    QVERIFY(saved);
    const QImage stored = QImage::fromData(contact.pIcon, contact.iconSize, "JPEG");
    QCOMPARE(stored.size(), QSize(96, 96));
    QVERIFY(qGreen(stored.pixel(48, 48)) > 200);
  }

  // A save refused for its input leaves the editor open with what was
  // entered, the lunar birthday included; the corrected input saves.
  void refusedSaveKeepsTheWindowOpenWithItsInput() {
    const tmember_record member = addMember("小留", "8004");
    Tfrmeditmember editor(m_library->context());
    editor.setrecord(member);
    editor.show();
    editor.noBirthdayBox()->setChecked(false);
    editor.lunarShowBox()->setChecked(true);
    QVERIFY(pickLunar(editor.lunarBirthdayPicker(), 2023, QStringLiteral("润二月"),
                      QStringLiteral("初五")));
    editor.regdateEdit()->setText(QStringLiteral("2013040506070"));
    editor.okButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("请根据提示修改后再重试!")});
    QVERIFY(editor.isVisible());
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QVERIFY(editor.lunarShowBox()->isChecked());
    QCOMPARE(editor.lunarBirthdayPicker()->dayList()->currentText(), QStringLiteral("初五"));
    QCOMPARE(editor.m_contactssettings.birthday, at(2023, 3, 26));

    editor.regdateEdit()->setText(QStringLiteral("20250101000000"));
    editor.okButton()->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(int(editor.m_contactssettings.lunarBirthdayShowFirst), 1);
  }

  // A member added straight into the members table after the contacts table
  // was made (as a program without the component would) has no contact: it
  // is named by its member record, never by its GUID.
  void memberWithoutContactIsNamedByItsRecord() {
    const tmember_record withContact = addMember("有联系人", "8005");
    QCOMPARE(memberNameText(withContact.personid), QStringLiteral("有联系人"));
    const tmember_record bare = LibraryFixture::addMember(0x61, "无联系人");
    QVERIFY(!library::contactsObject()->getContact(bytesOf(bare.personid), 1));
    QCOMPARE(memberNameText(bare.personid), QStringLiteral("无联系人"));
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<LendingDesk> m_desk;
  QStringList m_messages;
};

DESK_TEST_MAIN(MemberContactPageTest)
#include "member_contact_page_test.moc"
