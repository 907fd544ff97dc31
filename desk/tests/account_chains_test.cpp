// The card account chains (会员充值, 消费登记) end to end over a real library,
// every window and message box answered by a script; the members, deposit
// and consumes tables and the operation log are checked afterwards. Then the
// same chains from the main window: coalesced reloads, the change
// notification waiting for the chain, the consumption editor from the
// consumption page and "查看" → "会员活动管理".
#include "desk_test_main.h"

#include "account_charge_form.h"
#include "account_desk.h"
#include "chain_script.h"
#include "change_listener.h"
#include "consume_editor.h"
#include "data_changes.h"
#include "database_move.h"
#include "deposit_view_form.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "member_list_frame.h"
#include "message_boxes.h"
#include "open_database.h"
#include "product_list_frame.h"
#include "record_views.h"
#include "scan_input_form.h"
#include "select_member_form.h"
#include "select_product_form.h"
#include "table_list_model.h"

#include <kel_db/ref.h>
#include <orlix_db/account.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <deque>
#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

// Cards end far ahead, so the library's clock never finds them expired while the chains run.
constexpr std::uint64_t kCardEnd = at(2090, 1, 10);

// The charge window: the units (0 keeps the proposal), the discount typed
// (empty: none) and the remark; then 确定.
Answer charge(int units, const QString &discount, const QString &remark = {}) {
  // The answer applies only to the window whose object name is "frmAccountCharge". Anything it
  // leaves untouched keeps the proposal that the window computed.
  return {QStringLiteral("frmAccountCharge"), [=](QDialog &dialog) {
            auto &window = static_cast<TfrmAccountCharge &>(dialog);
            if (units > 0) window.unitsSpin()->setValue(units);
            if (!discount.isEmpty()) {
              // The discount box starts with text, so it is selected first and the typed discount
              // replaces it.
              window.discountEdit()->selectAll();
              QTest::keyClicks(window.discountEdit(), discount);
            }
            window.memo()->setPlainText(remark);
            click(dialog, "ok");
          }};
}
// The product selection: the row named product, then 确定.
Answer pickProduct(const QString &product) {
  return {QStringLiteral("frmSelectProduct"), [product](QDialog &dialog) {
            auto &chooser = static_cast<TfrmSelectProduct &>(dialog);
            TableListModel *model = chooser.products()->model();
            // The loop runs over every row without stopping, so when names repeat the last
            // matching row is chosen.
            int found = -1;
            for (int row = 0; row < model->rowCount(); ++row)
              if (model->data(model->index(row, 0), Qt::DisplayRole).toString() == product)
                found = row;
            QVERIFY2(found >= 0, qPrintable(product));
            // The empty-list note must be hidden while products are listed.
            QVERIFY(chooser.emptyNote()->isHidden());
            chooser.products()->list()->focusRow(found);
            click(dialog, "ok");
          }};
}

// The column and the card id are pasted into the SQL text as they are, so callers pass only fixed
// names.
std::int64_t memberValue(const char *column, const char *cardid) {
  return LibraryFixture::scalar(
      (std::string("SELECT ") + column + " FROM members WHERE cardid = '" + cardid + "'").c_str());
}

// Charges the member's card by its proposal (no discount), as the desk does.
void chargeDirectly(const tmember_record &member, int units) {
  // The library's proposal fills the payment, units, uses and end date. The charge then books that
  // payment and end date with zero discount and no remark, and each call must return 1.
  int payment = 0, uses = 0;
  TDateTime end;
  QCOMPARE(account_charge_recommendvalues(&member, &payment, &units, &uses, &end, 1), 1);
  QCOMPARE(account_charge(&member.personid, member.cardid.c_str(), payment, units, end.asUInt64(),
                          0, nullptr),
           1);
}

} // namespace

class AccountChainsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each case starts from a fresh library with the two card types and two members: 小红 on the card
  // counted by uses and 小明 on the period card. A scanner guard of 0 ms lets a scripted Enter
  // confirm at once. Message boxes are recorded in m_messages and answered from m_boxAnswers.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_library->context().scannerEnterGuardMs = 0;
    const LibraryFixture::CardShop shop = LibraryFixture::addCardShop();
    QVERIFY(shop.craft > 0);
    m_usesCard = shop.usesCard;
    m_monthCard = shop.monthCard;
    m_uses = LibraryFixture::addMember(9, "小红");
    QVERIFY(LibraryFixture::setCard(m_uses, m_usesCard, kCardEnd));
    m_month = LibraryFixture::addMember(10, "小明");
    QVERIFY(LibraryFixture::setCard(m_month, m_monthCard, kCardEnd));
    m_answers.clear();
    m_boxAnswers.clear();
    answerBoxes(m_messages, m_boxAnswers);
    m_answers.install();
  }
  void cleanup() {
    // Answering stops before the window and the library are destroyed. finish() then returns any
    // problems that the scripted windows collected, and a non-empty result fails the case.
    stopAnswering();
    m_window.reset();
    m_library.reset();
    const QString problems = m_answers.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }

  // Each case: a script, the boxes shown, and afterwards the charge and
  // consumption rows, the allowances left, the uses left on 小红's card
  // (counted by uses) and the last line of the operation log.
  void chains_data() {
    // Amounts are in tenths of a yuan: the 50.8 discount is stored as 508, and 300.0 less 50.8
    // gives the 249.2 in the log.
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<int>("charges");
    QTest::addColumn<int>("consumptions");
    QTest::addColumn<int>("allowancesLeft");
    QTest::addColumn<int>("usesLeft");
    QTest::addColumn<QString>("report");
    // The uses card proposes 10 uses for 300.0 and ends three months later, on 2090-04-10. It
    // starts with no uses, so 10 are left afterwards.
    QTest::newRow("uses card by scan, discount 50.8")
        << 0 << QStringList() << 1 << 0 << 10 << 10
        << QStringLiteral("小红(C9) 充值成功：充值金额为249.2，有效期至：2090年04月10日  新增10次");
    // Two units of the period card cost 2 × 100.0 and move the end two months on, from 01-10 to
    // 03-10.
    QTest::newRow("period card from the member list, 2 units")
        << 1 << QStringList() << 1 << 0 << 20 << 0
        << QStringLiteral("小明(C10) 充值成功：充值金额为200.0，有效期至：2090年03月10日 ");
    QTest::newRow("charge cancelled") << 2 << QStringList() << 0 << 0 << 0 << 0 << QString();
    QTest::newRow("unknown card, then a good one")
        << 3 << QStringList{QStringLiteral("输入的卡号不存在！")} << 1 << 0 << 10 << 10
        << QStringLiteral("小红(C9) 充值成功：充值金额为300.0，有效期至：2090年04月10日  新增10次");
    QTest::newRow("discount above the price: shown, 确定 disabled, then cancelled")
        << 4 << QStringList() << 0 << 0 << 0 << 0 << QString();
    // One monthly charge leaves 10 allowances in all, 8 of them for 故事会. Two story hours take two
    // uses, leaving 6 of 故事会 and 8 in all.
    QTest::newRow("period card: two story hours draw two uses")
        << 5 << QStringList() << 1 << 2 << 8 << 0
        << QStringLiteral("小明 消费 故事会 登记成功！故事会消费后还剩6次");
    // Both consumptions are booked as rows, but on the same day only one use is drawn from the
    // card: 10 become 9, and the allowances go from 10 to 9.
    QTest::newRow("uses card: the same day counts once")
        << 6 << QStringList() << 1 << 2 << 9 << 9
        << QStringLiteral("小红 消费 故事会 登记成功！故事会消费后还剩9次");
    QTest::newRow("member without products: nothing to choose")
        << 7 << QStringList() << 0 << 0 << 0 << 0 << QString();
  }
  void chains() {
    QFETCH(int, scenario);
    QFETCH(QStringList, boxes);
    QFETCH(int, charges);
    QFETCH(int, consumptions);
    QFETCH(int, allowancesLeft);
    QFETCH(int, usesLeft);
    QFETCH(QString, report);
    QWidget window;
    LendingDesk lending(m_library->context(), &window);
    AccountDesk accounts(m_library->context(), lending, &window);
    unsigned views = 0;
    // The listener goes before views does, and takes the connection with it.
    QObject listener;
    connect(&dataChanges(), &DataChanges::changed, &listener,
            [&views](unsigned changed) { views |= changed; });
    const int logBefore = int(LibraryFixture::logLines().size());
    switch (scenario) {
    case 0:
      // The scanner window gets the card number first, then the charge window opens for that
      // member.
      m_answers = {scan(QStringLiteral("C9")),
                   charge(0, QStringLiteral("50.8"), QStringLiteral("首充"))};
      accounts.chargeAccount();
      QCOMPARE(LibraryFixture::scalar("SELECT discount FROM consumes"), 508);
      QCOMPARE(memberValue("cardendtime", "C9"), std::int64_t(at(2090, 4, 10)));
      break;
    case 1:
      // The scanner step is answered by ignoreInput, and the member is then picked from the member
      // list by card C10.
      m_answers = {ignoreInput(), pickMember(QStringLiteral("C10")), charge(2, {})};
      accounts.chargeAccount();
      QCOMPARE(LibraryFixture::scalar("SELECT productquantity FROM consumes"), 2);
      QCOMPARE(memberValue("cardendtime", "C10"), std::int64_t(at(2090, 3, 10)));
      break;
    case 2:
      m_answers = {scan(QStringLiteral("C9")),
                   inWindow("frmAccountCharge", [](QDialog &dialog) { click(dialog, "cancel"); })};
      accounts.chargeAccount();
      break;
    case 3:
      // The unknown card raises "输入的卡号不存在！" and the scan is asked for again, so a second scan
      // answer is needed before the charge window.
      m_answers = {scan(QStringLiteral("C404")), scan(QStringLiteral("C9")), charge(0, {})};
      accounts.chargeAccount();
      break;
    case 4:
      m_answers = {scan(QStringLiteral("C10")), inWindow("frmAccountCharge", [](QDialog &dialog) {
                     auto &window = static_cast<TfrmAccountCharge &>(dialog);
                     window.discountEdit()->selectAll();
                     // 200 is above the one-month price of 100.0, so the window shows the error
                     // and disables 确定 instead of charging.
                     QTest::keyClicks(window.discountEdit(), QStringLiteral("200"));
                     QCOMPARE(window.errorLabel()->text(),
                              QStringLiteral("折扣(元)：折扣不能大于原价"));
                     QVERIFY(!window.okButton()->isEnabled());
                     click(dialog, "cancel");
                   })};
      accounts.chargeAccount();
      break;
    case 5:
      // The card is charged first, so it holds the product allowances that the consumptions draw
      // on.
      chargeDirectly(m_month, 1);
      // Each consumption runs its own chain, so the script is given again on every pass.
      for (int use = 0; use < 2; ++use) {
        m_answers = {scan(QStringLiteral("C10")), pickProduct(QStringLiteral("故事会"))};
        accounts.consumeProduct();
      }
      QCOMPARE(LibraryFixture::scalar(
                   "SELECT instorage FROM deposit WHERE producttypeid = 2 AND cardid = 'C10'"),
               6);
      break;
    case 6:
      chargeDirectly(m_uses, 10);
      for (int use = 0; use < 2; ++use) {
        m_answers = {scan(QStringLiteral("C9")), pickProduct(QStringLiteral("故事会"))};
        accounts.consumeProduct();
      }
      break;
    case 7:
      // This member has no card charge, so no deposit rows exist to choose from.
      LibraryFixture::addMember(11, "小兰");
      m_answers = {scan(QStringLiteral("C11")), inWindow("frmSelectProduct", [](QDialog &dialog) {
                     auto &chooser = static_cast<TfrmSelectProduct &>(dialog);
                     QCOMPARE(chooser.products()->rowCount(), 0);
                     QVERIFY(!chooser.emptyNote()->isHidden());
                     QVERIFY(!chooser.okButton()->isEnabled());
                     // Clicking the disabled 确定 has no effect, and the dialog stays open until 取消.
                     chooser.okButton()->click();
                     QVERIFY(dialog.isVisible());
                     click(dialog, "cancel");
                   })};
      accounts.consumeProduct();
      break;
    }
    // On failure the texts of the boxes actually shown are printed, joined by '|'.
    QVERIFY2(m_messages == boxes, qPrintable(m_messages.join(QLatin1Char('|'))));
    // Charge rows have consumetype exactly 65536. Consumption rows are matched on the 131072 bit
    // alone, because the product type id is or-ed into their low bits.
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM consumes WHERE consumetype = 65536"),
             charges);
    QCOMPARE(LibraryFixture::scalar(
                 "SELECT COUNT(*) FROM consumes WHERE (consumetype & 131072) = 131072"),
             consumptions);
    // IFNULL turns the SUM over an empty deposit table into 0.
    QCOMPARE(LibraryFixture::scalar("SELECT IFNULL(SUM(instorage), 0) FROM deposit"),
             allowancesLeft);
    QCOMPARE(memberValue("cardRemainTimes", "C9"), usesLeft);
    const QStringList log = LibraryFixture::logLines();
    // A chain that books nothing must write no log line and send no change notification.
    if (report.isEmpty()) {
      QCOMPARE(int(log.size()), logBefore);
      QCOMPARE(views, 0u);
    } else {
      QCOMPARE(log.last(), report);
      // views ORs together every changed flag, so a finished chain must report exactly money,
      // members and log.
      QCOMPARE(views, unsigned(dataMoney | dataMembers | dataLog));
    }
  }

  // From the main window: "会员充值" while the consumption page is hidden
  // reloads it once when shown, and the change notification waits for the
  // chain; a double click on the consumption page corrects the charge row;
  // "查看" → "会员活动管理" shows the member's allowances.
  void fromTheMainWindow() {
    // The main window is kept in m_window so that cleanup destroys it before the library.
    TAppSettings settings;
    m_window = std::make_unique<Tfrmmainorx>(settings, m_database);
    m_window->context().scannerEnterGuardMs = 0;
    auto *button = m_window->findChild<QPushButton *>(QStringLiteral("btnCharge"));
    QVERIFY(button && button->isEnabled());
    QVERIFY(m_window->findChild<QPushButton *>(QStringLiteral("btnConsume"))->isEnabled());
    int consumeReloads = 0;
    connect(m_window->consumeFrame(), &RecordViewFrame::OnDBUpdateed, this,
            [&consumeReloads] { ++consumeReloads; });
    int reloadsDuringChain = 0;
    // busy() is counted on each views reload, so any reload that happens while the lending desk is
    // still in the chain adds to reloadsDuringChain.
    connect(m_window.get(), &Tfrmmainorx::viewsReloaded, this,
            [&reloadsDuringChain, this] { reloadsDuringChain += m_window->lending()->busy(); });
    // The listener may be null. In that case no database notification is sent mid-chain, and no
    // reload of the consumption page is expected before it is shown.
    ChangeListener *listener = m_window->changeListener();
    m_answers = {scan(QStringLiteral("C10")),
                 inWindow("frmAccountCharge", [listener](QDialog &dialog) {
                   // The notification arrives while the charge window is still open, which is
                   // inside the chain.
                   if (listener) Q_EMIT listener->databaseChanged();
                   click(dialog, "ok");
                 })};
    // The click runs the whole chain, scan and charge window, before it returns.
    button->click();
    QCOMPARE(reloadsDuringChain, 0);
    QVERIFY(m_window->statusPanel(2)->text().startsWith(QStringLiteral("小明(C10) 充值成功")));
    // The waiting notification reloaded every view once; the chain's own
    // change of the hidden consumption page waits for the page.
    QCOMPARE(consumeReloads, listener ? 1 : 0);
    // Shown now: reloaded once in all, by the notification or by the page.
    m_window->showPage(viewpage_consume);
    // Showing the page leaves exactly one reload in all, whether the notification or the page made
    // it.
    QCOMPARE(consumeReloads, 1);
    QCOMPARE(m_window->consumeFrame()->rowCount(), 1);

    // The consumption editor from the consumption page.
    m_answers = {inWindow("frmeditconsume", [](QDialog &dialog) {
      auto &editor = static_cast<Tfrmeditconsume &>(dialog);
      // The charge row holds the one-month proposal, 100.0.
      QCOMPARE(editor.paymentEdit()->text(), QStringLiteral("100.0"));
      editor.paymentEdit()->clear();
      // 2.36 is stored as 24 tenths, the same rounding that consumeEditor checks.
      QTest::keyClicks(editor.paymentEdit(), QStringLiteral("2.36"));
      click(dialog, "ok");
    })};
    DeskListView *list = m_window->consumeFrame()->list();
    // The signal is emitted directly on a cell of row 0, which opens the editor for that row.
    Q_EMIT list->doubleClicked(list->model()->index(0, 1));
    QCOMPARE(LibraryFixture::scalar("SELECT account FROM consumes"), 24);
    QCOMPARE(LibraryFixture::logLines().last(), QStringLiteral("修改消费记录 小明(C10) 成功！"));
    // The page shows the corrected amount with one decimal, 2.4.
    QCOMPARE(m_window->consumeFrame()->model()->data(list->model()->index(0, 4), Qt::DisplayRole),
             QVariant(QStringLiteral("2.4")));

    // 查看 → 会员活动管理
    QAction *deposits = m_window->action("actDeposits");
    QVERIFY(deposits->isEnabled());
    m_answers = {inWindow("frmdepositViewf", [](QDialog &dialog) {
      auto &window = static_cast<TfrmdepositViewf &>(dialog);
      // The monthly charge gave two deposit rows, 故事会 and 手工课.
      QCOMPARE(window.deposits()->rowCount(), 2);
      click(dialog, "close");
    })};
    deposits->trigger();
    // No message box is shown anywhere along the main-window path.
    QVERIFY(m_messages.isEmpty());
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  // The open database is passed to the main window.
  OpenDatabase m_database;
  std::unique_ptr<Tfrmmainorx> m_window;
  tmember_record m_uses;
  tmember_record m_month;
  std::int64_t m_usesCard = 0;
  std::int64_t m_monthCard = 0;
  // The texts of the message boxes shown, in order.
  QStringList m_messages;
  ScriptedWindows m_answers;
  // The buttons that answer the message boxes, taken in order.
  std::deque<QMessageBox::StandardButton> m_boxAnswers;
};

DESK_TEST_MAIN(AccountChainsTest)
#include "account_chains_test.moc"
