// The card account windows over a real library: the charge window's
// proposal and recalculation, the consumption editor's checks and rounding,
// the product selection list and the member product window with its editor.
// Every message box and window is answered by a script.
#include "desk_test_main.h"

#include "account_charge_form.h"
#include "consume_editor.h"
#include "deposit_editor.h"
#include "deposit_view_form.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "library_access.h"
#include "library_fixture.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "product_list_frame.h"
#include "record_saves.h"
#include "record_texts.h"
#include "scripted_windows.h"
#include "search_frame.h"
#include "select_product_form.h"
#include "table_list_model.h"

#include <kel_db/ref.h>
#include <orlix_db/account.h>
#include <orlix_db/consumes.h>
#include <orlix_db/deposit.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

// Card ends far ahead, so the library's own clock never finds them expired.
constexpr std::uint64_t kCardEnd = at(2090, 1, 10);

// Selecting all and deleting empties the box, then the text is typed key by key, so the window's
// checks run on every intermediate text, as the comma case relies on.
void typeInto(QLineEdit *edit, const QString &text) {
  edit->selectAll();
  edit->del();
  QTest::keyClicks(edit, text);
}

// The column name is pasted into the SQL as it is, so only fixed names are passed.
std::int64_t consumeColumn(const char *column, std::int64_t iid) {
  return LibraryFixture::scalar(
      (std::string("SELECT ") + column + " FROM consumes WHERE IID = " + std::to_string(iid))
          .c_str());
}

} // namespace

class AccountWindowsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // The fixture must give the uses card type 2 and the monthly card type 3, with the craft product
  // created after the story product. Every message box is answered Yes and its text recorded in
  // m_messages.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_library->context().scannerEnterGuardMs = 0;
    const LibraryFixture::CardShop shop = LibraryFixture::addCardShop();
    m_usesCard = shop.usesCard;
    m_monthCard = shop.monthCard;
    m_story = shop.story;
    m_craft = shop.craft;
    QVERIFY(m_usesCard == 2 && m_monthCard == 3 && m_story > 1 && m_craft > m_story);
    m_member = LibraryFixture::addMember(9, "小红");
    m_messages.clear();
    m_steps.clear();
    answerBoxes(m_messages, QMessageBox::Yes);
    m_steps.install();
  }
  void cleanup() {
    // Answering stops before the library goes. finish() then returns problems from the scripted
    // steps, such as steps left unused, and any of them fail the case.
    stopAnswering();
    m_library.reset();
    const QString problems = m_steps.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }

  // Each case: the card, the discounts typed one after the other, the units
  // chosen afterwards (0 keeps the proposal), and what the window shows.
  void chargeRecalculation_data() {
    // Amounts are in tenths of a yuan. The due text shows the amount with one decimal, followed by
    // the amount in Chinese capital numerals.
    QTest::addColumn<bool>("byUses");
    QTest::addColumn<QStringList>("discounts");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("payment");
    QTest::addColumn<int>("discount");
    QTest::addColumn<QString>("unitText");
    QTest::addColumn<QString>("endDate");
    QTest::addColumn<int>("usesAfter");
    QTest::addColumn<QString>("due");
    QTest::addColumn<bool>("refused");
    // The uses card proposes 10 uses for 3000, ending three months on from 01-10. The card already
    // holds 2 uses, so 12 are left afterwards.
    QTest::newRow("uses: the proposal")
        << true << QStringList() << 0 << 3000 << 0 << QStringLiteral("10次")
        << QStringLiteral("20900410") << 12 << QStringLiteral("300.0 (叁佰元整)") << false;
    // 25 units cost 25 × 300 = 7500 and count as two periods, so the end moves six months on, to
    // 07-10. The uses become 2 + 25 = 27.
    QTest::newRow("uses: 25 units make two periods")
        << true << QStringList() << 25 << 7500 << 0 << QStringLiteral("25次")
        << QStringLiteral("20900710") << 27 << QStringLiteral("750.0 (柒佰伍拾元整)") << false;
    // The discount is typed before the units and survives the change of units: 5 × 300 − 508 =
    // 992.
    QTest::newRow("uses: discount 50.8, then 5 units")
        << true << QStringList{QStringLiteral("50.8")} << 5 << 992 << 508 << QStringLiteral("5次")
        << QStringLiteral("20900410") << 7 << QStringLiteral("99.2 (玖拾玖元贰角)") << false;
    QTest::newRow("period: the proposal")
        << false << QStringList() << 0 << 1000 << 0 << QStringLiteral("1个月")
        << QStringLiteral("20900210") << 0 << QStringLiteral("100.0 (壹佰元整)") << false;
    QTest::newRow("period: 3 units")
        << false << QStringList() << 3 << 3000 << 0 << QStringLiteral("3个月")
        << QStringLiteral("20900410") << 0 << QStringLiteral("300.0 (叁佰元整)") << false;
    // Hundredths are dropped, not rounded: 2.36 becomes 23 tenths, and 1000 − 23 = 977.
    QTest::newRow("period: 2.36 is truncated to 23")
        << false << QStringList{QStringLiteral("2.36")} << 0 << 977 << 23 << QStringLiteral("1个月")
        << QStringLiteral("20900210") << 0 << QStringLiteral("97.7 (玖拾柒元柒角)") << false;
    // "50.80" parses to the same 508 as "50.8", so the payment stays at 1000 − 508 = 492.
    QTest::newRow("period: the same discount typed again")
        << false << QStringList{QStringLiteral("50.8"), QStringLiteral("50.80")} << 0 << 492 << 508
        << QStringLiteral("1个月") << QStringLiteral("20900210") << 0
        << QStringLiteral("49.2 (肆拾玖元贰角)") << false;
    // 1000 − 1001 gives a payment of −1, shown as −0.1, and the window refuses it.
    QTest::newRow("period: a discount above the price")
        << false << QStringList{QStringLiteral("100.1")} << 0 << -1 << 1001
        << QStringLiteral("1个月") << QStringLiteral("20900210") << 0
        << QStringLiteral("-0.1 (负壹角)") << true;
    // Typed key by key: "2" still reads, "2," no longer does.
    QTest::newRow("period: a locale comma is refused")
        << false << QStringList{QStringLiteral("2,5")} << 0 << 980 << 20 << QStringLiteral("1个月")
        << QStringLiteral("20900210") << 0 << QStringLiteral("98.0 (玖拾捌元整)") << true;
    // The negative discount is not taken: the discount stays 0 and the payment 1000, but the error
    // shows.
    QTest::newRow("period: a negative discount is refused")
        << false << QStringList{QStringLiteral("-5")} << 0 << 1000 << 0 << QStringLiteral("1个月")
        << QStringLiteral("20900210") << 0 << QStringLiteral("100.0 (壹佰元整)") << true;
  }
  void chargeRecalculation() {
    QFETCH(bool, byUses);
    QFETCH(QStringList, discounts);
    QFETCH(int, units);
    QFETCH(int, payment);
    QFETCH(int, discount);
    QFETCH(QString, unitText);
    QFETCH(QString, endDate);
    QFETCH(int, usesAfter);
    QFETCH(QString, due);
    QFETCH(bool, refused);
    // The uses card starts with 2 uses left. The period card gets 0.
    QVERIFY(LibraryFixture::setCard(m_member, byUses ? m_usesCard : m_monthCard, kCardEnd,
                                    byUses ? 2 : 0));
    TfrmAccountCharge charge(m_library->context());
    // Setting the member computes the proposal that the checks below read.
    charge.setmemberrecord(&m_member);
    // Shown for information only: what the charge computes itself.
    QVERIFY(!charge.priceEdit()->isEnabled());
    QVERIFY(charge.endDateEdit()->isReadOnly());
    QVERIFY(charge.remainSpin()->isReadOnly());
    QCOMPARE(charge.discountEdit()->text(), QStringLiteral("0.0"));
    // Each typed text replaces the one before, so only the last discount counts.
    for (const QString &typed : discounts)
      typeInto(charge.discountEdit(), typed);
    if (units > 0) charge.unitsSpin()->setValue(units);

    QCOMPARE(charge.m_paymentvalue, payment);
    QCOMPARE(charge.m_discount, discount);
    QCOMPARE(charge.unitLabel()->text(), unitText);
    QCOMPARE(charge.endDateEdit()->text(), endDate);
    // The end date is at midnight, with no time of day.
    QCOMPARE(TDateTime(charge.m_enddatetime).hour(), 0u);
    // isVisibleTo is used because the window is never shown in this test.
    QCOMPARE(charge.remainLabel()->isVisibleTo(&charge), byUses);
    if (byUses) QCOMPARE(charge.remainSpin()->value(), usesAfter);
    QCOMPARE(charge.m_cardremaintimes, usesAfter);
    QCOMPARE(charge.dueLabel()->text(), due);
    QCOMPARE(charge.errors().isEmpty(), !refused);
    QCOMPARE(charge.errorLabel()->isVisibleTo(&charge), refused);
    if (refused)
      QVERIFY(charge.errors().join(QLatin1Char(' ')).startsWith(QStringLiteral("折扣(元)")));

    // 确定: disabled while an error shows; otherwise the remark is taken.
    charge.memo()->setPlainText(QStringLiteral("生日优惠"));
    // The result is reset to Rejected, so result() afterwards shows whether the click actually
    // accepted the window.
    charge.setResult(QDialog::Rejected);
    QCOMPARE(charge.okButton()->isEnabled(), !refused);
    charge.okButton()->click();
    QCOMPARE(charge.result(), int(refused ? QDialog::Rejected : QDialog::Accepted));
    QVERIFY(m_messages.isEmpty());
    if (!refused) QCOMPARE(charge.m_description, QStringLiteral("生日优惠"));
  }

  // A card type the library does not know proposes nothing and cannot be charged.
  void chargeOfAnUnknownCardTypeIsRefused() {
    QVERIFY(LibraryFixture::setCard(m_member, m_monthCard, kCardEnd));
    TfrmAccountCharge charge(m_library->context());
    charge.setmemberrecord(&m_member);
    // The known monthly card proposes 1000 first. The zeros below therefore come from the second
    // call clearing the proposal, not from an untouched window.
    QCOMPARE(charge.m_paymentvalue, 1000);
    tmember_record unknown = m_member;
    unknown.cardtype = 99;
    charge.setmemberrecord(&unknown);
    QCOMPARE(charge.m_paymentvalue, 0);
    QCOMPARE(charge.m_consumeNumber, 0);
    QCOMPARE(charge.m_enddatetime, std::uint64_t(0));
    QVERIFY(!charge.errors().isEmpty());
    QVERIFY(!charge.okButton()->isEnabled());
    charge.okButton()->click();
    QCOMPARE(charge.result(), int(QDialog::Rejected));
    QVERIFY(m_messages.isEmpty());
  }

  // Uses left are shown for any card type counted by uses, whatever its IID
  // (the card counted by uses here is type 2, the monthly card type 3).
  void usesLeftFollowTheCardTypesKind() {
    for (const bool byUses : {true, false}) {
      // Both cards get 4 uses left, so only the kind of card type decides what is shown.
      QVERIFY(LibraryFixture::setCard(m_member, byUses ? m_usesCard : m_monthCard, kCardEnd, 4));
      TframeMemberStatics summary(m_library->context());
      summary.setmemberrecord(&m_member);
      summary.updatectrls();
      QCOMPARE(summary.summaryLine()->text().startsWith(QStringLiteral("次卡剩余次数：4 ")),
               byUses);
      // The validity text ends with the uses left only when cardCountedByUses says the card type
      // counts uses.
      QCOMPARE(validityText(0x20000 | int(m_story), 1, 2,
                            library::cardCountedByUses(m_member.cardtype), 4, 1)
                   .endsWith(QStringLiteral("(消费时卡剩余次数:4)")),
               byUses);
    }
  }

  // A scanner's Enter right after the card number must not confirm the charge.
  void scannerEnterDoesNotConfirmTheCharge() {
    QVERIFY(LibraryFixture::setCard(m_member, m_monthCard, kCardEnd));
    // The guard is on for this case only. init sets it to 0 for all the others.
    m_library->context().scannerEnterGuardMs = 300;
    TfrmAccountCharge charge(m_library->context());
    // With no default or auto-default button, Return cannot confirm the window through a default
    // button.
    for (QPushButton *button : charge.findChildren<QPushButton *>())
      QVERIFY(!button->autoDefault() && !button->isDefault());
    charge.setmemberrecord(&m_member);
    charge.setResult(QDialog::Rejected);
    // The window is shown so that the key events reach it. The guard must already be active right
    // after the member is set.
    charge.show();
    QVERIFY(charge.enterGuarded());
    charge.okButton()->setFocus();
    // Both Return on 确定 and Enter in the discount box fall inside the guard, so the window stays
    // open and Rejected.
    QTest::keyClick(charge.okButton(), Qt::Key_Return);
    QTest::keyClick(charge.discountEdit(), Qt::Key_Enter);
    QVERIFY(charge.isVisible());
    QCOMPARE(charge.result(), int(QDialog::Rejected));
    charge.hide();
  }

  // Each case: "box=text" entries typed in order, the message box expected
  // on OK (empty: saved), and the stored column with its value afterwards.
  void consumeEditor_data() {
    QTest::addColumn<QStringList>("typing");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("stored");
    // This is the box that refused input raises on OK. Its text also marks the refused cases
    // below.
    const QString refusedBox = QStringLiteral("请根据提示修改后再重试!");
    // 2.36 is 23.6 tenths, rounded to 24.
    QTest::newRow("payment 2.36 is rounded to 24")
        << QStringList{QStringLiteral("payment=2.36")} << QString() << QStringLiteral("account")
        << qint64(24);
    // 2.25 is 22.5 tenths. The tie goes to the even 22, not up to 23.
    QTest::newRow("payment 2.25 goes to the even 22")
        << QStringList{QStringLiteral("payment=2.25")} << QString() << QStringLiteral("account")
        << qint64(22);
    QTest::newRow("a refund may be negative")
        << QStringList{QStringLiteral("payment=-3")} << QString() << QStringLiteral("account")
        << qint64(-30);
    // 0.05 is 0.5 tenths. The tie goes to the even 0.
    QTest::newRow("discount 0.05 goes to the even 0")
        << QStringList{QStringLiteral("discount=0.05")} << QString() << QStringLiteral("discount")
        << qint64(0);
    // A refused edit leaves the stored 300 in place.
    QTest::newRow("a locale comma is refused")
        << QStringList{QStringLiteral("payment=2,5")} << refusedBox << QStringLiteral("account")
        << qint64(300);
    // Only the first bad box counts: the valid discount typed after the bad payment does not clear
    // its error.
    QTest::newRow("a good discount does not hide a bad payment")
        << QStringList{QStringLiteral("payment=abc"), QStringLiteral("discount=1")} << refusedBox
        << QStringLiteral("account") << qint64(300);
    // Seven digits are too short for the 14-digit time, and the stored 10:00 time stays.
    QTest::newRow("a consume time too short")
        << QStringList{QStringLiteral("consumeTime=2026031")} << refusedBox
        << QStringLiteral("consumetime") << qint64(at(2026, 3, 1, 10, 0, 0));
    // Month 13 makes no date, so the stored time stays.
    QTest::newRow("a consume time that is no date")
        << QStringList{QStringLiteral("consumeTime=20261340100000")} << refusedBox
        << QStringLiteral("consumetime") << qint64(at(2026, 3, 1, 10, 0, 0));
    // An empty consume time is not an error. It saves, with the uses left changed, and keeps the
    // stored time.
    QTest::newRow("an emptied consume time keeps the stored one")
        << QStringList{QStringLiteral("consumeTime="), QStringLiteral("remain=3")} << QString()
        << QStringLiteral("consumetime") << qint64(at(2026, 3, 1, 10, 0, 0));
    // Spaces around the time are accepted, and the full 23:59:59 is stored.
    QTest::newRow("an end time is set")
        << QStringList{QStringLiteral("endTime= 20260301235959 ")} << QString()
        << QStringLiteral("productendtime") << qint64(at(2026, 3, 1, 23, 59, 59));
    QTest::newRow("a quantity in letters")
        << QStringList{QStringLiteral("quantity=两")} << refusedBox
        << QStringLiteral("productquantity") << qint64(1);
    QTest::newRow("uses left corrected") << QStringList{QStringLiteral("remain=4")} << QString()
                                         << QStringLiteral("cardRemainTimes") << qint64(4);
  }
  void consumeEditor() {
    QFETCH(QStringList, typing);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(qint64, stored);
    // The row is a story consumption of 30.0 at 2026-03-01 10:00, with quantity 1 and 5 uses left.
    tconsume_record row;
    row.memberid = m_member.IID;
    row.cardid = m_member.cardid;
    row.consumetype = int(CONSUME_TYPE_PRODUCT) | int(m_story);
    row.account = 300;
    row.productquantity = 1;
    row.consumetime = row.producstarttime = at(2026, 3, 1, 10, 0, 0);
    row.cardRemainTimes = 5;
    kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
    // The row is appended, then reopened by its IID alone. The record read back carries the
    // member's name and card, which the labels below show, and it is copied before the table
    // closes.
    const std::int64_t iid = consumes->append(&row, 1);
    QVERIFY(iid > 0);
    consumes->close();
    consumes->reset();
    consumes->setIID(iid);
    QCOMPARE(consumes->open(), 1);
    const tconsume_record joined =
        *static_cast<const tconsume_record *>(consumes->getRecordByIndex(0));
    consumes->close();

    Tfrmeditconsume editor(m_library->context());
    // OK writes through saveConsumeRecord, so the stored columns can be checked afterwards.
    editor.setSave(saveConsumeRecord);
    editor.setrecord(joined);
    QCOMPARE(editor.memberLabel()->text(), QStringLiteral("小红"));
    QCOMPARE(editor.cardLabel()->text(), QStringLiteral("C9"));
    QCOMPARE(editor.consumeTimeEdit()->text(), QStringLiteral("20260301100000"));
    // A zero end time shows an empty box.
    QCOMPARE(editor.endTimeEdit()->text(), QString());
    QCOMPARE(editor.paymentEdit()->text(), QStringLiteral("30.0"));
    QVERIFY(!editor.errorLabel()->isVisibleTo(&editor));
    const std::map<QString, QLineEdit *> boxes = {
        {QStringLiteral("payment"), editor.paymentEdit()},
        {QStringLiteral("discount"), editor.discountEdit()},
        {QStringLiteral("quantity"), editor.quantityEdit()},
        {QStringLiteral("remain"), editor.remainEdit()},
        {QStringLiteral("consumeTime"), editor.consumeTimeEdit()},
        {QStringLiteral("endTime"), editor.endTimeEdit()}};
    for (const QString &entry : typing) {
      // Each entry splits at its first '=': the box name on the left, the text on the right.
      const qsizetype split = entry.indexOf(QLatin1Char('='));
      QLineEdit *edit = boxes.at(entry.left(split));
      edit->clear();
      const QString text = entry.mid(split + 1);
      // Text containing 两 is inserted in one step. Any other text is typed key by key with
      // keyClicks.
      if (text.contains(QStringLiteral("两")))
        edit->insert(text);
      else
        QTest::keyClicks(edit, text);
    }
    const bool inputRefused = box == QStringLiteral("请根据提示修改后再重试!");
    QCOMPARE(editor.errorLabel()->isVisibleTo(&editor), inputRefused);
    if (inputRefused) {
      // The error names the box that is wrong.
      const QString first = typing.front().left(typing.front().indexOf(QLatin1Char('=')));
      const QString name = first == QStringLiteral("payment")       ? QStringLiteral("实付")
                           : first == QStringLiteral("consumeTime") ? QStringLiteral("消费时间")
                                                                    : QStringLiteral("产品数量");
      QVERIFY2(editor.errors().join(QLatin1Char('|')).contains(name),
               qPrintable(editor.errors().join(QLatin1Char('|'))));
    }
    editor.okButton()->click();
    // A refused edit keeps the window open as Rejected, shows the refusal box and stores nothing.
    QCOMPARE(editor.result(), int(box.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(m_messages, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(consumeColumn(column.toLatin1().constData(), iid), std::int64_t(stored));
  }

  // The products a member holds after a charge, with the uses left; a
  // member without products gets an empty list, and OK then does nothing.
  void productSelection() {
    QVERIFY(LibraryFixture::setCard(m_member, m_monthCard, kCardEnd));
    TfrmAccountCharge charge(m_library->context());
    charge.setmemberrecord(&m_member);
    // A one-month charge gives the member 8 uses of 故事会 and 2 of 手工课, listed in that order.
    QCOMPARE(account_charge(&m_member.personid, "C9", charge.m_paymentvalue, 1,
                            charge.m_enddatetime, 0, nullptr),
             1);
    TfrmSelectProduct chooser(m_library->context());
    chooser.setmemberrecord(&m_member);
    chooser.updatedb();
    Tproductlistviewframe *products = chooser.products();
    QCOMPARE(products->rowCount(), 2);
    QVERIFY(products->list()->horizontalHeader()->isHidden());
    QCOMPARE(products->list()->rowHeight(0), Tproductlistviewframe::kRowHeight);
    TableListModel *model = products->model();
    QCOMPARE(model->data(model->index(0, 0), Qt::DisplayRole).toString(), QStringLiteral("故事会"));
    QCOMPARE(model->data(model->index(0, 1), Qt::DisplayRole).toString(),
             QStringLiteral("剩余：8 次"));
    QCOMPARE(model->data(model->index(1, 1), Qt::DisplayRole).toString(),
             QStringLiteral("剩余：2 次"));
    // The focused row decides what OK returns: row 1 is the craft deposit with its 2 left.
    products->list()->focusRow(1);
    chooser.okButton()->click();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(chooser.m_result_rec.producttypeid, int(m_craft));
    QCOMPARE(chooser.m_result_rec.instorage, 2);

    const tmember_record other = LibraryFixture::addMember(10, "小明");
    // The same chooser is reused for a member without deposits. The list empties and OK keeps the
    // result Rejected.
    chooser.setmemberrecord(&other);
    chooser.updatedb();
    QCOMPARE(products->rowCount(), 0);
    chooser.setResult(QDialog::Rejected);
    chooser.okButton()->click();
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
  }

  // The member product window lists, searches, edits (with the editor's
  // checks) and deletes the selected records, reporting each.
  void memberProducts() {
    QVERIFY(LibraryFixture::setCard(m_member, m_monthCard, kCardEnd));
    TfrmAccountCharge charge(m_library->context());
    charge.setmemberrecord(&m_member);
    QCOMPARE(account_charge(&m_member.personid, "C9", charge.m_paymentvalue, 1,
                            charge.m_enddatetime, 0, nullptr),
             1);
    const QString expiry = dateTimeText(charge.m_enddatetime);
    TfrmdepositViewf window(m_library->context());
    TableListModel *model = window.deposits()->model();
    QCOMPARE(model->rowCount(), 2);
    // Column 4 shows the deposit's expiry, which equals the end date of the charge.
    QCOMPARE(model->data(model->index(0, 4), Qt::DisplayRole).toString(), expiry);

    // Search by product name.
    window.search()->edit()->setText(QStringLiteral("手工"));
    // The search filter waits for its timer, so ticks are driven by hand, at most three, until the
    // filter text is set.
    for (int tick = 0; tick < 3 && window.search()->filterText().isEmpty(); ++tick)
      window.search()->onTimerTick();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("手工课"));

    // The editor: a bad date, then more left than bought, then a good edit.
    window.deposits()->list()->focusRow(0);
    // The step answers the editor that editFocused opens. The bad date "2090" and then 3 left out
    // of a total of 2 each raise a box and keep the editor open, and the final edit to 1 saves.
    m_steps.push_back([this](QDialog &dialog) {
      auto &editor = static_cast<tfrmEditDeposit &>(dialog);
      QCOMPARE(editor.productLabel()->text(), QStringLiteral("手工课"));
      QCOMPARE(editor.totalEdit()->text(), QStringLiteral("2"));
      typeInto(editor.expiredEdit(), QStringLiteral("2090"));
      QCOMPARE(editor.errorLabel()->text(), QStringLiteral("无效日期"));
      editor.okButton()->click();
      typeInto(editor.expiredEdit(), QStringLiteral("20900301"));
      QVERIFY(editor.errors().isEmpty());
      typeInto(editor.instorageEdit(), QStringLiteral("3"));
      editor.okButton()->click();
      QCOMPARE(editor.result(), int(QDialog::Rejected));
      typeInto(editor.instorageEdit(), QStringLiteral("1"));
      editor.okButton()->click();
    });
    window.editFocused();
    QCOMPARE(
        m_messages,
        (QStringList{QStringLiteral("请根据提示修改后再重试!"),
                     QStringLiteral("数据输入错误 : 剩余不能多于总数，请改小剩余或改大总数")}));
    QCOMPARE(LibraryFixture::scalar("SELECT instorage FROM deposit WHERE producttypeid = 3"), 1);
    // The date typed as 20900301 is stored as the last second of that day.
    QCOMPARE(LibraryFixture::scalar("SELECT expiredtime FROM deposit WHERE producttypeid = 3"),
             std::int64_t(at(2090, 3, 1, 23, 59, 59)));
    QCOMPARE(
        LibraryFixture::logLines().last(),
        QStringLiteral("修改会员活动产品记录(小红 - 手工课)成功,总数:2,剩余:1,过期时间:20900301"));
    // Column 6 shows the remaining count, now 1.
    QCOMPARE(model->data(model->index(0, 6), Qt::DisplayRole).toString(), QStringLiteral("1"));

    // Every record, selected by 全选 after the search is emptied, then 删除所选.
    window.search()->edit()->clear();
    // The ticks are driven until the cleared search has actually removed the filter.
    for (int tick = 0; tick < 3 && !window.search()->filterText().isEmpty(); ++tick)
      window.search()->onTimerTick();
    QCOMPARE(model->rowCount(), 2);
    window.deposits()->list()->focusRow(0);
    // With row 0 focused, inverting the selection leaves exactly one record selected. 全选 then
    // selects both.
    window.invertSelection();
    QCOMPARE(window.deposits()->getselectedIIDs().size(), std::size_t(1));
    window.selectAll();
    m_messages.clear();
    // The confirmation box is answered Yes by init's answerBoxes, so both records are deleted.
    window.deleteSelected();
    QCOMPARE(m_messages, QStringList{QStringLiteral("确认要删除所选记录吗?")});
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM deposit"), 0);
    QCOMPARE(model->rowCount(), 0);
    // Only the last two log lines are compared, one for each deleted record.
    const QStringList log = LibraryFixture::logLines().mid(LibraryFixture::logLines().size() - 2);
    // In list order: the newest record first.
    QCOMPARE(log, (QStringList{
                      QStringLiteral("删除会员活动产品记录:小红,手工课 总数:2 剩余:1 过期时间:") +
                          dateTimeText(at(2090, 3, 1, 23, 59, 59)),
                      QStringLiteral("删除会员活动产品记录:小红,故事会 总数:8 剩余:8 过期时间:") +
                          expiry}));
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  tmember_record m_member;
  std::int64_t m_usesCard = 0;
  std::int64_t m_monthCard = 0;
  std::int64_t m_story = 0;
  std::int64_t m_craft = 0;
  QStringList m_messages;
  ScriptedWindows m_steps;
};

DESK_TEST_MAIN(AccountWindowsTest)
#include "account_windows_test.moc"
