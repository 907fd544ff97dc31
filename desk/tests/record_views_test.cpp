// The borrow-history, consumption, log and operators lists on a real
// library at a fixed "now".
#include "desk_test_main.h"

#include "desk_list_view.h"
#include "library_fixture.h"
#include "message_boxes.h"
#include "record_views.h"
#include "scripted_windows.h"
#include "search_frame.h"
#include "table_list_model.h"
#include "users_form.h"
#include <kel_db/ref.h>

#include <orlix_db/consumes.h>
#include <orlix_db/operators.h>

#include <QLineEdit>

using namespace desk;
using namespace desk_test;

namespace {

// The text a list shows in a cell, read through the frame's own model.
QString cell(const RecordViewFrame &frame, int row, int column) {
  const TableListModel *model = frame.model();
  return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// Writes one consumption row straight into the consumes table and returns what append returns; the
// tests only require it to be above zero.
std::int64_t addConsume(const tmember_record &member, int type, int paid, int quantity,
                        std::uint64_t end, const char *remark) {
  kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
  tconsume_record row;
  row.memberid = member.IID;
  row.cardid = member.cardid;
  row.consumetype = type;
  row.account = paid;
  row.productquantity = quantity;
  // The consumption time and the start of validity are fixed, so every row is dated 2026-03-01.
  row.consumetime = at(2026, 3, 1, 9, 30, 0);
  row.producstarttime = at(2026, 3, 1);
  row.productendtime = end;
  row.description = remark;
  return consumes->append(&row, 1);
}

} // namespace

class RecordViewsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each test function gets a new library and member, and every message box is answered Yes with
  // its text kept in m_messages.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_member = LibraryFixture::addMember(9, "小红");
    answerBoxes(m_messages, QMessageBox::Yes);
  }
  // The message box answers stop first, then the library is dropped, before the next test function
  // builds a new one.
  void cleanup() {
    setMessageBoxResponder({});
    m_library.reset();
  }

  void historyShowsDueTextsAndFiltersOpenLendings() {
    const std::int64_t open = LibraryFixture::addBook("小熊", 0);
    const std::int64_t back = LibraryFixture::addBook("小猫", 0);
    QCOMPARE(LibraryFixture::lend(open, m_member, at(2026, 3, 13, 10, 0, 0)), 1);
    QCOMPARE(LibraryFixture::lend(back, m_member, at(2026, 3, 5, 10, 0, 0)), 1);
    QCOMPARE(book_return(&back, 1, &m_member.personid, m_member.cardid.c_str(), "归还"),
             RETURN_DONE);
    TborrowHisFrame frame(m_library->context());
    frame.doinit();
    QCOMPARE(frame.orderValue(), 5);
    QCOMPARE(frame.sortType(), 1);
    QCOMPARE(frame.rowCount(), 3); // two lendings and one return
    const TableListModel *model = frame.model();
    int openRow = -1;
    for (int row = 0; row < frame.rowCount(); ++row)
      if (cell(frame, row, 5) == QStringLiteral("小熊")) openRow = row;
    QVERIFY(openRow >= 0);
    QCOMPARE(cell(frame, openRow, 1), QStringLiteral("小红"));
    QCOMPARE(cell(frame, openRow, 2), QStringLiteral("借阅"));
    QCOMPARE(cell(frame, openRow, 3), QStringLiteral("出库"));
    QCOMPARE(cell(frame, openRow, 4), QStringLiteral("2026/03/01 09:00:00"));
    // The due date of the book still out shows three days remaining, and its row is painted
    // yellow.
    QCOMPARE(cell(frame, openRow, 6), QStringLiteral("2026/03/13(剩3天)"));
    QCOMPARE(model->data(model->index(openRow, 0), Qt::BackgroundRole).value<QColor>(),
             QColor(0xFF, 0xFF, 0x80));
    // A filter of 0 keeps only the lending that is still open, once updatedb reloads the list.
    frame.setfilterInstorage(0);
    frame.updatedb();
    QCOMPARE(frame.rowCount(), 1);
    QCOMPARE(cell(frame, 0, 5), QStringLiteral("小熊"));
    // Text filtering takes effect on the rows already loaded, with no second updatedb; "小猫" was
    // returned and has already been filtered out.
    frame.setfiltertext(QStringLiteral("小猫"));
    QCOMPARE(frame.rowCount(), 0);
  }

  void consumptionShowsKindsQuantitiesValidityAndDeletes() {
    const std::int64_t charge =
        addConsume(m_member, 0x10000, 3000, 1, at(2026, 4, 24, 10, 0, 0), "年卡充值");
    const std::int64_t used = addConsume(m_member, 0x20001, 0, 1, at(2026, 3, 9), "故事会");
    QVERIFY(charge > 0 && used > 0);
    TconsumeViewFrame frame(m_library->context());
    frame.doinit();
    QCOMPARE(frame.rowCount(), 2);
    const int chargeRow = frame.model()->rowOfIID(charge);
    const int usedRow = frame.model()->rowOfIID(used);
    QCOMPARE(cell(frame, chargeRow, 3), QStringLiteral("充值"));
    // 3000 tenths show as 300.0.
    QCOMPARE(cell(frame, chargeRow, 4), QStringLiteral("300.0"));
    QCOMPARE(cell(frame, chargeRow, 6), QStringLiteral("1年"));
    // The charge's validity ends on 2026-04-24 and shows 45 days remaining; the used row ended on
    // 2026-03-09 and shows "已过期".
    QCOMPARE(cell(frame, chargeRow, 8),
             QStringLiteral("有效期至:2026/04/24 10:00:00 (剩余:1个月(45天))"));
    QCOMPARE(cell(frame, usedRow, 3), QStringLiteral("中文故事会"));
    QCOMPARE(cell(frame, usedRow, 6), QStringLiteral("1次"));
    QCOMPARE(cell(frame, usedRow, 8), QStringLiteral("已过期"));
    // The view's own table is open; the delete still goes through.
    frame.list()->focusRow(usedRow);
    frame.deleteSelected();
    // The table itself is counted by SQL, so the row is gone from the database and not only from
    // the list.
    QCOMPARE(LibraryFixture::scalar("SELECT count(*) FROM consumes"), 1);
    QCOMPARE(frame.rowCount(), 1);
    QVERIFY(m_messages.last().contains(QStringLiteral("删除1条消费记录成功")));
  }

  void logSearchFindsDescriptions() {
    QVERIFY(library::orlix_log(0, QString(), QStringLiteral("借出 月亮")));
    QVERIFY(library::orlix_log(0, QString(), QStringLiteral("归还 星星")));
    TlogViewFrame frame(m_library->context());
    frame.doinit();
    const std::int64_t all = frame.rowCount();
    QVERIFY(all >= 2);
    // The newest entry comes first, so the second entry written heads the list.
    QCOMPARE(cell(frame, 0, 4), QStringLiteral("归还 星星")); // newest first
    frame.search()->edit()->setText(QStringLiteral("月亮"));
    // The timer tick is called directly, so the search runs at once instead of waiting for the
    // timer.
    frame.search()->onTimerTick();
    QCOMPARE(frame.rowCount(), 1);
    QCOMPARE(cell(frame, 0, 4), QStringLiteral("借出 月亮"));
  }

  void operatorsWindowListsOperatorsWithoutPasswords() {
    Tfrmusers window(m_library->context());
    TuserViewFrame *frame = window.frame();
    QCOMPARE(window.windowTitle(), QStringLiteral("用户管理"));
    // The library has two operators; the list shows "user" in the first row and "admin" in the
    // second.
    QCOMPARE(frame->rowCount(), 2);
    QCOMPARE(cell(*frame, 0, 1), QStringLiteral("user"));
    QCOMPARE(cell(*frame, 0, 2), QStringLiteral("1"));
    QCOMPARE(cell(*frame, 1, 1), QStringLiteral("admin"));
    for (int row = 0; row < 2; ++row)
      QVERIFY(frame->model()->recordAs<tuser_record>(row)->password.empty());
    frame->search()->edit()->setText(QStringLiteral("adm"));
    frame->search()->onTimerTick();
    QCOMPARE(frame->rowCount(), 1);
  }

private:
  // Rebuilt in every init, so each test function starts from its own library.
  std::unique_ptr<LibraryFixture> m_library;
  tmember_record m_member;
  // The texts of the message boxes, filled by answerBoxes.
  QStringList m_messages;
};

DESK_TEST_MAIN(RecordViewsTest)
#include "record_views_test.moc"
