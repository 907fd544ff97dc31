// The members page (list, expiry colours and filter, sorting, side panel,
// delete) and the member editor over a real library at a fixed "now".
#include "desk_test_main.h"

#include "app_settings.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "member_editor.h"
#include "member_list_frame.h"
#include "member_rows.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "record_views.h"
#include "scripted_windows.h"
#include "table_list_model.h"

#include <kel_db/ref.h>
#include <orlix_db/cardtypes.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace desk;
using namespace desk_test;

namespace {

// Adds a member, then overwrites only its card end time and writes it back by IID and card ID; the
// returned copy holds the new end.
tmember_record memberEnding(unsigned char seed, const char *name, std::uint64_t end) {
  tmember_record member = LibraryFixture::addMember(seed, name);
  member.cardendtime = end;
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  members->updateRecord(member.IID, &member, member.cardid.c_str());
  return member;
}

// Searches the display text of column 3 for the card ID and returns -1 when no row has it.
int rowOfCard(const TFrameMemberList &frame, const char *card) {
  const TableListModel *model = frame.model();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->data(model->index(row, 3), Qt::DisplayRole).toString() == QLatin1String(card))
      return row;
  return -1;
}

} // namespace

class MemberViewsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    // Every box in these tests is recorded in m_messages and answered Yes.
    answerBoxes(m_messages, QMessageBox::Yes);
  }
  void cleanup() {
    stopAnswering();
    m_library.reset();
  }

  // A card ending at the current minute is still valid; a minute earlier,
  // or a zero end, has expired (colours, cell and the summary's label).
  void expiryColoursAndSummary_data() {
    // kNow is at 2026-03-10 10:00 by these rows: an end at that minute still counts as valid,
    // 09:59 has expired, a zero end shows an empty cell and 2026-02-30 shows "时间无效".
    QTest::addColumn<std::uint64_t>("end");
    QTest::addColumn<bool>("expired");
    QTest::addColumn<QString>("endCell");
    QTest::newRow("ends at the current minute")
        << at(2026, 3, 10, 10, 0, 0) << false << QStringLiteral("2026/03/10");
    QTest::newRow("ended a minute ago")
        << at(2026, 3, 10, 9, 59, 0) << true << QStringLiteral("2026/03/10");
    QTest::newRow("zero end") << std::uint64_t(0) << true << QString();
    QTest::newRow("no calendar date") << at(2026, 2, 30) << true << QStringLiteral("时间无效");
  }
  void expiryColoursAndSummary() {
    QFETCH(std::uint64_t, end);
    QFETCH(bool, expired);
    QFETCH(QString, endCell);
    memberEnding(20, "小兰", end);
    TFrameMemberList frame(m_library->context());
    frame.doinit();
    QCOMPARE(frame.rowCount(), 1);
    const TableListModel *model = frame.model();
    QCOMPARE(model->data(model->index(0, 6), Qt::DisplayRole).toString(), endCell);
    QCOMPARE(model->data(model->index(0, 1), Qt::ToolTipRole).toString(), QStringLiteral("小兰"));
    const TAppSettings &settings = m_library->context().settings;
    // The colour is packed as red in the low byte, green next and blue in bits 16 to 23, the
    // layout of the stored setting; red 0x12, green 0x34, blue 0x56 gives 0x563412.
    const QColor background = model->data(model->index(0, 0), Qt::BackgroundRole).value<QColor>();
    const std::uint32_t stored = std::uint32_t(background.red()) |
                                 (std::uint32_t(background.green()) << 8) |
                                 (std::uint32_t(background.blue()) << 16);
    QCOMPARE(stored == settings.m_memberexpiredBackColor, expired);
    // Focusing a row fills the side panel with that member's name and picture.
    frame.list()->focusRow(0);
    QCOMPARE(frame.statics()->nameLine()->text(), QStringLiteral("小兰"));
    // A member without a picture of its own shows the desk's default picture.
    QVERIFY(!frame.statics()->picture()->pixmap().isNull());
    // Visibility is checked against the panel itself because the frame is never shown on screen.
    QCOMPARE(frame.statics()->expiredLabel()->isVisibleTo(frame.statics()), expired);
  }

  void expiryFilterListsValidCardsAndSurvivesRestart() {
    memberEnding(21, "有效", at(2026, 6, 1));
    memberEnding(22, "过期", at(2026, 1, 1));
    {
      TFrameMemberList frame(m_library->context());
      frame.doinit();
      QCOMPARE(frame.rowCount(), 2);
      // Index 1 keeps only the card ending 2026-06-01, after now; the one ending 2026-01-01 is
      // dropped.
      frame.expiryFilter()->setCurrentIndex(1);
      QCOMPARE(frame.rowCount(), 1);
      QCOMPARE(rowOfCard(frame, "C21"), 0);
    }
    // Settings read afresh still hold index 1, so the choice outlives the frame, and a new frame
    // starts already filtered.
    TAppSettings restarted;
    restarted.ReadFromRegistry();
    QCOMPARE(restarted.m_memberlist_filter_cardendtime_Index, 1);
    DeskContext context(restarted);
    // The rebuilt context is pinned to the same now, so the same card still counts as valid.
    context.now = [] { return kNow; };
    TFrameMemberList frame(context);
    frame.doinit();
    QCOMPARE(frame.expiryFilter()->currentIndex(), 1);
    QCOMPARE(frame.rowCount(), 1);
    // Puts the stored choice back to 0, since the restart above shows it outlives the frame.
    frame.expiryFilter()->setCurrentIndex(0);
  }

  void headerClicksSortByTheColumnsOrderValue() {
    LibraryFixture::addMember(31, "甲");
    LibraryFixture::addMember(32, "乙");
    TFrameMemberList frame(m_library->context());
    frame.doinit();
    // A new frame starts at order value 4 with sort type 2.
    QCOMPARE(frame.orderValue(), 4);
    QCOMPARE(frame.sortType(), 2);
    // The first click on column 3 switches to order value 7 with sort type 2 and puts C31 first; a
    // second click gives sort type 1 and puts C32 first.
    frame.model()->clickHeader(3);
    QCOMPARE(frame.orderValue(), 7);
    QCOMPARE(frame.sortType(), 2);
    QCOMPARE(rowOfCard(frame, "C31"), 0);
    frame.model()->clickHeader(3);
    QCOMPARE(frame.sortType(), 1);
    QCOMPARE(rowOfCard(frame, "C32"), 0);
    frame.model()->clickHeader(7); // "电话" sorts by IID
    QCOMPARE(frame.orderValue(), 1);
  }

  void sidePanelListsTheFocusedMembersLendings() {
    // Each member borrows a different book, so the side panel shows one lending only when it is
    // filtered to the focused member.
    const tmember_record reader = LibraryFixture::addMember(40, "读者");
    const tmember_record other = LibraryFixture::addMember(41, "别人");
    const std::int64_t bear = LibraryFixture::addBook("小熊", 0);
    const std::int64_t cat = LibraryFixture::addBook("小猫", 0);
    QCOMPARE(LibraryFixture::lend(bear, reader, at(2026, 4, 1)), 1);
    QCOMPARE(LibraryFixture::lend(cat, other, at(2026, 4, 1)), 1);
    TFrameMemberList frame(m_library->context());
    frame.doinit();
    frame.list()->focusRow(rowOfCard(frame, "C40"));
    QCOMPARE(frame.borrowFrame()->rowCount(), 1);
    const TableListModel *lendings = frame.borrowFrame()->model();
    // Column 5 of the lending list holds the book's title.
    QCOMPARE(lendings->data(lendings->index(0, 5), Qt::DisplayRole).toString(),
             QStringLiteral("小熊"));
    QCOMPARE(
        frame.statics()->booksRemainLine()->text().startsWith(QStringLiteral("还可借阅书籍：")),
        true);
  }

  // Members holding books are refused as a whole, named in the box.
  void deleteIsRefusedWhileBooksAreOut() {
    const tmember_record holder = LibraryFixture::addMember(50, "借书人");
    LibraryFixture::addMember(51, "空手");
    const std::int64_t bear = LibraryFixture::addBook("小熊", 0);
    QCOMPARE(LibraryFixture::lend(bear, holder, at(2026, 4, 1)), 1);
    TFrameMemberList frame(m_library->context());
    frame.doinit();
    frame.list()->focusRow(0);
    frame.list()->selectAll();
    // Two boxes appear, the question and the refusal; the refusal names only the holder as name
    // and card, and both members remain because the whole selection is refused.
    frame.deleteSelected();
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages.at(1).contains(QStringLiteral("借书人 - C50")));
    QVERIFY(!m_messages.at(1).contains(QStringLiteral("空手")));
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM members"), 2);

    // Once the book is returned and the list reloaded, the same delete asks only the question and
    // removes both members.
    QCOMPARE(book_return(&bear, 1, &holder.personid, "C50", ""), RETURN_DONE);
    m_messages.clear();
    frame.updatedb();
    frame.list()->focusRow(0);
    frame.list()->selectAll();
    frame.deleteSelected();
    QCOMPARE(m_messages.size(), 1); // the question only
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM members"), 0);
    QCOMPARE(frame.rowCount(), 0);
  }

  void depositTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("tenths");
    // Text becomes tenths: "20.5" gives 205, "0.3" gives 3, " 12 " is trimmed to 120, and "abc"
    // gives 0.
    QTest::newRow("20.5") << QStringLiteral("20.5") << 205;
    QTest::newRow("abc") << QStringLiteral("abc") << 0;
    QTest::newRow("0.3") << QStringLiteral("0.3") << 3;
    QTest::newRow("12") << QStringLiteral(" 12 ") << 120;
  }
  void depositTexts() {
    QFETCH(QString, text);
    QFETCH(int, tenths);
    QCOMPARE(depositTenths(text), tenths);
  }

  // Bad date boxes show the input error; OK then refuses and keeps the stored dates.
  void editorRefusesBadDates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // The field takes 14 digits as year, month, day, hour, minute and second; 13 digits, month 13
    // or a letter is refused.
    QTest::newRow("13 digits") << QStringLiteral("2013040506070") << false;
    QTest::newRow("month 13") << QStringLiteral("20131340060708") << false;
    QTest::newRow("letters") << QStringLiteral("2013040506070x") << false;
    QTest::newRow("good") << QStringLiteral("20130405060708") << true;
  }
  void editorRefusesBadDates() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const tmember_record member = LibraryFixture::addMember(60, "改日期");
    Tfrmeditmember editor(m_library->context());
    editor.setrecord(member);
    // The field starts from the stored 2025-01-01 registration.
    QCOMPARE(editor.regdateEdit()->text(), QStringLiteral("20250101000000"));
    editor.regdateEdit()->setText(text);
    // The error label shows as soon as the text is bad, before OK is pressed.
    QCOMPARE(editor.errorLabel()->isVisibleTo(&editor), !accepted);
    editor.okButton()->click();
    QCOMPARE(editor.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (accepted) {
      QCOMPARE(editor.resultrecord().regdatetime, at(2013, 4, 5, 6, 7, 8));
    } else {
      QCOMPARE(m_messages, QStringList{QStringLiteral("请根据提示修改后再重试!")});
      // After a refused OK the result record still holds the stored registration time.
      QCOMPARE(editor.resultrecord().regdatetime, member.regdatetime);
    }
  }

  // Card types come with their IIDs: after a deletion the list has a gap.
  void editorListsCardTypesByIID() {
    kel::db::Ref<tcardtypestable_interface> types(create_com_cardtypestable_obj());
    tcardtype_record extra;
    extra.typeName = "临时卡";
    // Two types are added and the first deleted, so the list must skip its IID and still find the
    // second by its IID.
    const std::int64_t first = types->append(&extra, 1);
    extra.typeName = "新年卡";
    const std::int64_t second = types->append(&extra, 1);
    QVERIFY(first > 0 && second > first);
    QCOMPARE(types->deleteByIID(first), 1);
    tmember_record member = LibraryFixture::addMember(61, "换卡");
    Tfrmeditmember editor(m_library->context());
    editor.setrecord(member);
    QComboBox *list = editor.cardTypeList();
    const int index = list->findData(QVariant::fromValue(second));
    QVERIFY(index >= 0);
    QCOMPARE(list->findData(QVariant::fromValue(first)), -1);
    QCOMPARE(list->itemText(index), QStringLiteral("新年卡"));
    list->setCurrentIndex(index);
    editor.okButton()->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // The chosen entry's data, not its row, becomes the member's card type.
    QCOMPARE(editor.resultrecord().cardtype, second);
  }

  // Without the contacts component the editor takes the member's telephone,
  // offers no new picture (there is nowhere to keep it), and saving asks no
  // question about a contact.
  void editorWithoutContactsComponent() {
    // This test file never registers the contacts component, so no contacts object exists.
    QVERIFY(library::contactsObject() == nullptr);
    tmember_record member = LibraryFixture::addMember(62, "无联系人");
    member.telnumber = "13700000000";
    {
      kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
      // The member's telephone is written to the table directly, since the editor reads it from
      // there when there is no contact.
      QCOMPARE(members->updateRecord(member.IID, &member, nullptr), 1);
    }
    QWidget window;
    LendingDesk desk(m_library->context(), &window);
    QString shownTel;
    bool photoOffered = true;
    bool pictureShown = true;
    bool male = false;
    // The responder records what the editor shows on opening, then changes the telephone and
    // presses OK.
    setDialogResponder([&](QDialog &dialog) {
      auto *editor = qobject_cast<Tfrmeditmember *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      shownTel = editor->telnumberEdit()->text();
      photoOffered = editor->photoButton()->isEnabled();
      pictureShown = !editor->photoBox()->pixmap().isNull();
      male = editor->maleButton()->isChecked();
      editor->telnumberEdit()->setText(QStringLiteral("13700000001"));
      editor->okButton()->click();
      return editor->result();
    });
    QVERIFY(desk.showeditrecord(member.IID));
    QCOMPARE(shownTel, QStringLiteral("13700000000"));
    QVERIFY(!photoOffered);
    QVERIFY(!pictureShown);
    // Without a contact the editor shows male.
    QVERIFY(male);
    // Saving asks no contact question, so no box appears at all.
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM members WHERE telnumber='13700000001'"),
             1);
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  // Texts of every box shown, each answered Yes by init.
  QStringList m_messages;
};

DESK_TEST_MAIN(MemberViewsTest)
#include "member_views_test.moc"
