// The 今日 page at a fixed "now" on a real library with the test contacts
// component, and renewals from the borrow history and the return window.
#include "desk_list_view.h"
#include "desk_test_main.h"
#include "dialog_runner.h"
#include "library_fixture.h"
#include "list_report.h"
#include "message_boxes.h"
#include "record_views.h"
#include "return_confirm_form.h"
#include "scripted_windows.h"
#include "today_options_page.h"
#include "today_page.h"

#include <kel_common/platform/settings_store.h>
#include <orlix_db/contacts.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

using namespace desk;
using namespace desk_test;

namespace {

// Contact settings for one member; the defaults give a solar birthday of 0 with the card-end
// reminder on.
struct ContactChoice {
  std::uint64_t birthday = 0;
  bool lunar = false;
  bool cardEndReminder = true;
};

// Replaces the member's contact record: any existing one is deleted first, so calling this twice
// for a person leaves one record.
void setContact(const GUID &person, const ContactChoice &choice) {
  tcontacts_interface *contacts = getContactsObject();
  QVERIFY(contacts);
  // The GUID's raw bytes serve as the contact key, the same bytes copied into contactorGUID below.
  const auto *key = reinterpret_cast<const unsigned char *>(&person);
  contacts->deleteContact(key, 0, 0);
  tcontacts_record record;
  std::memcpy(record.contactorGUID, &person, sizeof person);
  record.birthday = choice.birthday;
  // A lunar choice turns the lunar reminder on and puts the lunar date first, and turns the solar
  // reminder off; a solar choice does the reverse.
  record.needNotifySolarBirthday = !choice.lunar;
  record.needNotifyLunarBirthday = choice.lunar;
  record.lunarBirthdayShowFirst = choice.lunar;
  record.needNotifySolarEndTime = choice.cardEndReminder;
  QVERIFY(contacts->addContact(0, &record, 0, 0, 0) > 0);
}

// The texts of one column of a list, top to bottom.
QStringList column(const TableListModel *model, int column) {
  QStringList texts;
  for (int row = 0; row < model->rowCount(); ++row)
    texts << model->data(model->index(row, column), Qt::DisplayRole).toString();
  return texts;
}

} // namespace

// Each case builds a fresh library, adds loans, members and contacts, then opens the 今日 page, the
// borrow history or the return window on it. Dates are worked against the fixture's now, which
// falls on 2026-03-10.
class TodayPageTest : public QObject {
  Q_OBJECT

private:
  std::unique_ptr<LibraryFixture> m_library;
  // Texts of the message boxes shown during a case, in order; the recorder is set up in init.
  QStringList m_messages;

  // Adds a member with the default contact, so the member has a contact record with the card-end
  // reminder on.
  tmember_record reader(unsigned char seed, const char *name) {
    tmember_record member = LibraryFixture::addMember(seed, name);
    setContact(member.personid, {});
    return member;
  }

  // A member holding a new book due at due.
  void lendTo(unsigned char seed, const char *name, std::uint64_t due) {
    const tmember_record member = reader(seed, name);
    // The book is named 书 followed by the member's name, so book columns can be matched to their
    // reader.
    const std::int64_t book = LibraryFixture::addBook(std::string("书") + name, 0);
    QCOMPARE(LibraryFixture::lend(book, member, due), 1);
  }

private Q_SLOTS:
  // The test contacts component is registered once for all cases, before any fixture adds
  // contacts.
  void initTestCase() { QVERIFY(registerContactsModule(ORLIX_TEST_CONTACTS_MODULE)); }

  // A new fixture per case, so each case starts from an empty library; every message box is
  // answered Ok and its text recorded in m_messages.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    answerBoxes(m_messages, QMessageBox::Ok);
  }

  // Answering stops before the library goes, so no box raised during teardown is recorded into the
  // next case.
  void cleanup() {
    stopAnswering();
    m_library.reset();
  }

  void listsLoansOverdueByDaysAndDueSoon() {
    // Due dates measured from 2026-03-10: 03-02 is 8 days overdue, 03-09 one day, 03-10 at 08:00
    // zero days; 03-12 is two days ahead, while 03-20 falls outside the due-soon window.
    lendTo(61, "今天", at(2026, 3, 10, 8, 0, 0));
    lendTo(62, "昨天", at(2026, 3, 9, 23, 59, 59));
    lendTo(63, "八天", at(2026, 3, 2, 23, 59, 59));
    lendTo(64, "后天", at(2026, 3, 12, 23, 59, 59));
    lendTo(65, "下周", at(2026, 3, 20, 23, 59, 59));
    TtodayPage page(m_library->context());
    QVERIFY(page.reload());

    const TableListModel *overdue = page.model(TodayList::overdue);
    // Overdue rows run from most to least overdue, whatever order the loans were made in.
    QCOMPARE(column(overdue, 0), (QStringList{"八天", "昨天", "今天"}));
    QCOMPARE(column(overdue, 3), (QStringList{"书八天", "书昨天", "书今天"}));
    QCOMPARE(column(overdue, 6), (QStringList{"8天", "1天", "0天"}));
    QCOMPARE(column(page.model(TodayList::dueSoon), 0), QStringList{"后天"});
    QCOMPARE(column(page.model(TodayList::dueSoon), 6), QStringList{"2天"});
    // The counts line starts with the overdue and due-soon totals, and the label shows exactly
    // that text.
    QVERIFY(page.countsText().startsWith(QStringLiteral("超期未还 3 · 即将到期 1 · ")));
    QCOMPARE(page.countsLabel()->text(), page.countsText());
  }

  // The loans are made out of order, yet reload lists them by overdue days, 8, 1, 0; the model
  // tester checks the model's signals during each sort.
  void sortsByAHeaderClick() {
    lendTo(61, "今天", at(2026, 3, 10, 8, 0, 0));
    lendTo(63, "八天", at(2026, 3, 2, 23, 59, 59));
    lendTo(62, "昨天", at(2026, 3, 9, 23, 59, 59));
    TtodayPage page(m_library->context());
    page.reload();
    TableListModel *overdue = page.model(TodayList::overdue);
    QAbstractItemModelTester tester(overdue,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Row 2 is 今天 with 0 days; after the first click the column sorts ascending and that record,
    // with its focus, moves to row 0.
    page.list(TodayList::overdue)->focusRow(2);
    QVERIFY(overdue->clickHeader(6));
    // The current row follows its record.
    QCOMPARE(page.list(TodayList::overdue)->focusedRow(), 0);
    QCOMPARE(column(overdue, 6), (QStringList{"0天", "1天", "8天"}));
    // A second click on the same header reverses the order.
    QVERIFY(overdue->clickHeader(6));
    QCOMPARE(column(overdue, 6), (QStringList{"8天", "1天", "0天"}));
    QVERIFY(overdue->clickHeader(0));
    QCOMPARE(column(overdue, 0).size(), 3);
  }

  // Options edited on the page, applied to the settings, written out, and read back into a
  // separate TAppSettings. Untouched fields keep their defaults: cardEndAheadDays stays 14 and the
  // overdue template stays as it was. Template 3 is the birthday template.
  void optionsPageKeepsTheDaysLimitsAndTemplates() {
    TAppSettings &settings = m_library->context().settings;
    TtodayOptionsPage options(settings.today);
    options.dueSoonDaysEdit()->setValue(5);
    options.maxRenewalsEdit()->setValue(3);
    options.renewOverdueDaysEdit()->setValue(0);
    options.templateEdit(3)->setPlainText(QStringLiteral("{姓名}生日快乐"));
    options.apply(settings.today);
    QVERIFY(settings.WriteToRegistry());
    TAppSettings read;
    read.ReadFromRegistry();
    QCOMPARE(read.today.dueSoonDays, 5);
    QCOMPARE(read.today.cardEndAheadDays, 14);
    QCOMPARE(read.today.maxRenewals, 3);
    QCOMPARE(read.today.renewOverdueDays, 0);
    QCOMPARE(read.today.birthdayTemplate, QStringLiteral("{姓名}生日快乐"));
    QCOMPARE(read.today.overdueTemplate, TodaySettings().overdueTemplate);
    // The other cases start from the defaults.
    settings.today = TodaySettings();
    QVERIFY(settings.WriteToRegistry());
  }

  // The card ending on 03-10 shows as 今天 and the one ending on 03-03 as expired 7 days; the member
  // with the reminder off is left out although the card ends 03-11. Rows run from the earliest
  // end.
  void listsCardsEndingWithTheirReminderOn() {
    tmember_record today = reader(71, "今天到期");
    QVERIFY(LibraryFixture::setCard(today, 1, at(2026, 3, 10, 23, 59, 59)));
    tmember_record ended = reader(72, "上周到期");
    QVERIFY(LibraryFixture::setCard(ended, 1, at(2026, 3, 3, 23, 59, 59)));
    tmember_record quiet = LibraryFixture::addMember(73, "不提醒");
    setContact(quiet.personid, {.cardEndReminder = false});
    QVERIFY(LibraryFixture::setCard(quiet, 1, at(2026, 3, 11, 23, 59, 59)));
    TtodayPage page(m_library->context());
    page.reload();
    const TableListModel *cards = page.model(TodayList::cardsEnding);
    QCOMPARE(column(cards, 0), (QStringList{"上周到期", "今天到期"}));
    QCOMPARE(column(cards, 4), (QStringList{"已过期7天", "今天"}));
  }

  void listsLunarBirthdays_data() {
    QTest::addColumn<std::uint64_t>("born");
    QTest::addColumn<std::uint64_t>("now");
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("age");
    // Born 2023-03-22, the first day of the leap second month; 2024 has no
    // leap month, so the day is the ordinary second month's first.
    QTest::newRow("leap month") << at(2023, 3, 22) << at(2024, 3, 5, 9) << "农历闰二月初一"
                                << "2024/03/10"
                                << "1岁";
    // Born on the second day of lunar 2020; on 2025-01-25 lunar 2024 has not
    // ended yet, and the birthday is the second day of lunar 2025.
    QTest::newRow("across the lunar new year")
        << at(2020, 1, 26) << at(2025, 1, 25, 9) << "农历正月初二"
        << "2025/01/30"
        << "5岁";
  }

  // The now override is installed before the page is built, so the page reckons birthdays and age
  // from the row's date; exactly one birthday row is expected.
  void listsLunarBirthdays() {
    QFETCH(std::uint64_t, born);
    QFETCH(std::uint64_t, now);
    const tmember_record member = LibraryFixture::addMember(81, "小寿星");
    setContact(member.personid, {.birthday = born, .lunar = true});
    m_library->context().now = [now] { return now; };
    TtodayPage page(m_library->context());
    page.reload();
    const TableListModel *birthdays = page.model(TodayList::birthdays);
    QCOMPARE(birthdays->rowCount(), 1);
    QTEST(column(birthdays, 3).value(0), "birthday");
    QTEST(column(birthdays, 4).value(0), "date");
    QTEST(column(birthdays, 6).value(0), "age");
  }

  // Each selected row fills the template's name, title and days placeholders; the texts are joined
  // by newlines in list order, most overdue first.
  void copiesRemindersOfTheSelectedRows() {
    lendTo(63, "小明", at(2026, 3, 2, 23, 59, 59));
    lendTo(62, "小红", at(2026, 3, 9, 23, 59, 59));
    m_library->context().settings.today.overdueTemplate =
        QStringLiteral("{姓名}小朋友，你借的《{书名}》已超期{天数}天");
    TtodayPage page(m_library->context());
    page.reload();
    page.list(TodayList::overdue)->focusRow(0);
    page.list(TodayList::overdue)->selectAll();
    QCOMPARE(page.reminderTexts(TodayList::overdue),
             QStringLiteral("小明小朋友，你借的《书小明》已超期8天\n"
                            "小红小朋友，你借的《书小红》已超期1天"));
    // With nothing selected in the due-soon list, copying raises one message box instead of
    // copying.
    page.list(TodayList::dueSoon)->clearSelection();
    page.copyReminders(TodayList::dueSoon);
    QCOMPARE(m_messages.size(), 1);
  }

  // Export goes through a file dialog answered with the chosen path; the CSV starts with a byte
  // order mark and a CRLF-ended header, and the member's row carries card id C63 and an empty
  // phone.
  void exportsAndPrintsAList() {
    lendTo(63, "小明", at(2026, 3, 2, 23, 59, 59));
    TtodayPage page(m_library->context());
    page.reload();
    const QString csv = m_library->filePath(QStringLiteral("超期.csv"));
    setDialogResponder([&](QDialog &dialog) {
      auto *files = qobject_cast<QFileDialog *>(&dialog);
      if (!files) return int(QDialog::Rejected);
      files->selectFile(csv);
      return int(QDialog::Accepted);
    });
    QVERIFY(page.exportCsv(TodayList::overdue));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A byte order mark, so that spreadsheet programs read UTF-8.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    QVERIFY(text.startsWith(
        QStringLiteral("姓名,卡号,电话,书名,编号,应还日期,超期天数,续借,提醒\r\n")));
    QVERIFY(text.contains(QStringLiteral("小明,C63,,书小明,")));

    const QString pdf = m_library->filePath(QStringLiteral("超期.pdf"));
    int pages = 0;
    bool exported = false;
    // Printing first asks for the PDF path, then opens the preview; the responder renders it,
    // counts pages, exports the PDF, and rejects the preview so nothing is sent to a printer.
    setDialogResponder([&](QDialog &dialog) {
      if (chooseInFileDialog(dialog, pdf)) return int(QDialog::Accepted);
      auto *preview = qobject_cast<TreportPreview *>(&dialog);
      if (!preview) return int(QDialog::Rejected);
      preview->preview()->updatePreview();
      pages = preview->preview()->pageCount();
      exported = preview->exportPdf();
      return int(QDialog::Rejected);
    });
    page.print(TodayList::overdue);
    QCOMPARE(pages, 1);
    QVERIFY(exported);
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(printed.read(5) == "%PDF-");
  }

  // With the limit at one renewal, the first renewal moves the due date and logs it; the second
  // returns 0, shows one message naming the limit, and logs a failure.
  void renewsFromTheBorrowHistoryWithinTheLimits() {
    lendTo(61, "续借", at(2026, 3, 12, 23, 59, 59));
    m_library->context().settings.today.maxRenewals = 1;
    TborrowHisFrame history(m_library->context());
    history.doinit();
    QCOMPARE(history.model()->rowCount(), 1);
    history.list()->focusRow(0);
    QCOMPARE(history.renewSelected(), 1);
    // Renewed by the lending period (30 days) from the old due date.
    QCOMPARE(
        history.model()->data(history.model()->index(0, 6), Qt::DisplayRole).toString().left(10),
        QStringLiteral("2026/04/11"));
    QCOMPARE(history.model()->data(history.model()->index(0, 9), Qt::DisplayRole).toString(),
             QStringLiteral("1次"));
    QVERIFY(LibraryFixture::logLines().last().contains(QStringLiteral("第1次续借")));

    history.list()->focusRow(0);
    QCOMPARE(history.renewSelected(), 0);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(QStringLiteral("最多续借1次")));
    QVERIFY(LibraryFixture::logLines().last().contains(QStringLiteral("未成功")));
  }

  void refusesRenewalsOfAnExpiredCardOrALongOverdueLoan_data() {
    QTest::addColumn<std::uint64_t>("cardEnd");
    QTest::addColumn<std::uint64_t>("due");
    QTest::addColumn<QString>("reason");
    QTest::newRow("expired card") << at(2026, 3, 9, 23, 59, 59) << at(2026, 3, 12, 23, 59, 59)
                                  << "会员卡已过期";
    QTest::newRow("overdue too long")
        << at(2027, 1, 1) << at(2026, 3, 2, 23, 59, 59) << "已超期7天以上";
  }

  // The card is set after the loan is made. A card that ended on 03-09, or a loan due on 03-02 (8
  // days overdue), is refused. The window shows one message with the reason, leaves the his due
  // column at 0 and adds exactly one log line.
  void refusesRenewalsOfAnExpiredCardOrALongOverdueLoan() {
    QFETCH(std::uint64_t, cardEnd);
    QFETCH(std::uint64_t, due);
    tmember_record member = reader(61, "会员");
    const std::int64_t book = LibraryFixture::addBook("书", 0);
    QCOMPARE(LibraryFixture::lend(book, member, due), 1);
    QVERIFY(LibraryFixture::setCard(member, 1, cardEnd));
    const QStringList logBefore = LibraryFixture::logLines();
    ReturnWindowRenewal renewal(m_library->context(), member);
    QCOMPARE(renewal.renew(), 0);
    QCOMPARE(m_messages.size(), 1);
    QFETCH(QString, reason);
    QVERIFY2(m_messages.first().contains(reason), qPrintable(m_messages.first()));
    QCOMPARE(LibraryFixture::scalar("SELECT due FROM his"), 0);
    QCOMPARE(LibraryFixture::logLines().size(), logBefore.size() + 1);
  }

  // A successful renewal sets his.due to 1 and moves rtime from 03-12 to 04-11, 30 days later,
  // keeping 23:59:59; no message is shown.
  void renewsFromTheReturnWindow() {
    const tmember_record member = reader(61, "会员");
    const std::int64_t book = LibraryFixture::addBook("书", 0);
    QCOMPARE(LibraryFixture::lend(book, member, at(2026, 3, 12, 23, 59, 59)), 1);
    ReturnWindowRenewal renewal(m_library->context(), member);
    QCOMPARE(renewal.renew(), 1);
    QCOMPARE(LibraryFixture::scalar("SELECT due FROM his"), 1);
    QCOMPARE(std::uint64_t(LibraryFixture::scalar("SELECT rtime FROM his")),
             at(2026, 4, 11, 23, 59, 59));
    QVERIFY(m_messages.isEmpty());
  }

private:
  // The return window on the member's books with the one book ticked.
  struct ReturnWindowRenewal {
    // m_member is declared before m_window, so it is copied in first; the window keeps a pointer
    // to this copy, which lives as long as the window.
    ReturnWindowRenewal(DeskContext &context, const tmember_record &member)
        : m_member(member), m_window(context) {
      m_window.setmemberrecord(&m_member);
      m_window.updatectrls();
      m_window.checkAll(true);
    }
    // Returns -1 when the renew button is disabled, so that case stays apart from a refusal, which
    // returns 0.
    int renew() {
      if (!m_window.renewButton()->isEnabled()) return -1;
      return m_window.renewChecked();
    }
    tmember_record m_member;
    TfrmBookReturnConfrim m_window;
  };
};

DESK_TEST_MAIN(TodayPageTest)
#include "today_page_test.moc"
