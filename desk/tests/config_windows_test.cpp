// The card type, product type and product setting windows and their editors
// over a real library: lists without gaps after a delete, records in use
// refused, duplicate settings refused, edits that reach the table and the
// caches, the typed prices, and the "查看" menu items.
#include "desk_test_main.h"

#include "card_type_windows.h"
#include "config_deletion.h"
#include "database_move.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "product_setting_windows.h"
#include "product_type_windows.h"
#include "scripted_windows.h"
#include "table_list_model.h"

#include <kel_db/ref.h>
#include <orlix_db/card_caches.h>
#include <orlix_db/consumes.h>
#include <orlix_db/deposit.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

// Stores one deposit (an activity allowance) for the member and product, with 10 in total,
// inStorage still left and the given expiry. recordsInUseAreRefused passes 0 left ("used") or a
// past expiry ("expired") to build allowances that the setting deletion no longer treats as in
// use.
void addAllowance(const tmember_record &member, int product, int inStorage, std::uint64_t expires) {
  tdeposit_record deposit;
  deposit.memberid = member.IID;
  deposit.cardid = member.cardid;
  deposit.producttypeid = product;
  deposit.totalquantity = 10;
  deposit.instorage = inStorage;
  deposit.expiredtime = expires;
  // The Ref holds the deposit table object only for this scope. An append result above zero is
  // taken as success; on failure QVERIFY marks the test failed and returns from this helper only.
  kel::db::Ref<tdepositTable_interface> deposits(create_com_deposittable_obj());
  QVERIFY(deposits->append(&deposit, 1) > 0);
}

// Records one consumption of the product by the member at kNow. The consume type is the product id
// OR'd with 0x20000, and the row "product with an allowance and a consumption" expects it to be
// counted as one consumption record.
void addConsumption(const tmember_record &member, int product) {
  tconsume_record consume;
  consume.memberid = member.IID;
  consume.cardid = member.cardid;
  consume.consumetype = 0x20000 | product;
  consume.productquantity = 1;
  consume.consumetime = kNow;
  kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
  QVERIFY(consumes->append(&consume, 1) > 0);
}

// Collects the display text of one column for every row of the window's list model, in row order,
// so a whole column can be compared with a single QCOMPARE.
QStringList cells(const ConfigListWindow &window, int column) {
  const TableListModel *model = window.frame()->model();
  QStringList texts;
  for (int row = 0; row < model->rowCount(); ++row)
    texts << model->data(model->index(row, column), Qt::DisplayRole).toString();
  return texts;
}

// Moves the focus to the row that holds iid; the delete and edit buttons in these tests act on the
// focused row. A rowOfIID result below zero means the record is not listed, and the test fails
// there.
void focusIID(ConfigListWindow &window, std::int64_t iid) {
  const int row = window.frame()->model()->rowOfIID(iid);
  QVERIFY(row >= 0);
  window.frame()->list()->focusRow(row);
}

// Returns the IID stored as item data behind each combo entry, in list order. Checking IIDs rather
// than indexes shows whether a gap left by a delete has shifted the entries.
QList<std::int64_t> itemIIDs(const QComboBox *list) {
  QList<std::int64_t> iids;
  for (int index = 0; index < list->count(); ++index)
    iids << list->itemData(index).toLongLong();
  return iids;
}

// Selects the entry whose item data equals iid, and fails if no entry carries it. Choosing by data
// keeps the choice right when the IIDs have gaps; choosing by index would not.
void choose(QComboBox *list, std::int64_t iid) {
  const int index = list->findData(QVariant::fromValue(iid));
  QVERIFY(index >= 0);
  list->setCurrentIndex(index);
}

// Answers every dialog with the editor of type Editor: fill, then "确定"
// (answer stays Rejected when the editor refuses and stays open).
template <typename Editor> DialogResponder editorAnswer(std::function<void(Editor &)> fill) {
  // Dialogs of any other type are answered Rejected without being touched. After the OK click the
  // dialog's own result is returned, so an editor that refuses its input and stays open reports
  // Rejected.
  return [fill](QDialog &dialog) {
    auto *editor = qobject_cast<Editor *>(&dialog);
    if (!editor) return int(QDialog::Rejected);
    fill(*editor);
    editor->okButton()->click();
    return dialog.result();
  };
}

} // namespace

class ConfigWindowsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    answerBoxes(m_messages, QMessageBox::Yes);
  }
  void cleanup() {
    stopAnswering();
    m_library.reset();
  }

  // Deleting card type 2 of three leaves 1 and 3; the setting editor lists
  // exactly those by IID and a setting for card type 3 is stored as 3.
  void cardTypeGapAfterDeleteNeverShiftsTheTypes() {
    // The fixture starts with card type 1, named 年卡. The two added types take whatever IIDs the
    // table assigns, so the later checks compare against month and uses rather than fixed numbers.
    const std::int64_t month = LibraryFixture::addCardType("月卡", 0, 1, 1, 1, 300);
    const std::int64_t uses = LibraryFixture::addCardType("次卡", 1, 1, 10, 3, 500);
    TfrmCardTypesF types(m_library->context());
    QCOMPARE(cells(types, 1), (QStringList{"年卡", "月卡", "次卡"}));
    focusIID(types, month);
    types.deleteButton()->click();
    // After month is deleted, the IID column reads 1 and uses with nothing renumbered, and the
    // cache has dropped the record and counts two types.
    QCOMPARE(cells(types, 0), (QStringList{"1", QString::number(uses)}));
    QVERIFY(cardtypes_record(month) == nullptr);
    QCOMPARE(cardtypes_recordcount(), 2);

    QList<std::int64_t> listed;
    // The fill records the card type IIDs the new-setting editor offers before it picks uses, so
    // the check on listed sees the list exactly as the editor opened it.
    setDialogResponder(editorAnswer<tfrmEditProductSettings>([&](tfrmEditProductSettings &editor) {
      listed = itemIIDs(editor.cardTypeList());
      choose(editor.cardTypeList(), uses);
      editor.quantityEdit()->setText(QStringLiteral("10"));
    }));
    TfrmproductsettingsF settings(m_library->context());
    settings.addButton()->click();
    QCOMPARE(listed, (QList<std::int64_t>{1, uses}));
    // The lookup takes the card type and then the product. Product 1 is the fixture's product,
    // which the fill left as the editor showed it.
    const tproductsetting_record *stored = productsettings_record(uses, 1);
    QVERIFY(stored != nullptr);
    QCOMPARE(stored->quantity, 10);
    QCOMPARE(cells(settings, 1), (QStringList{"年卡", "次卡"}));
    // Only the question before the deletion was asked.
    QCOMPARE(m_messages,
             QStringList{QStringLiteral("警告：删除后，所有涉及到对应删除的卡类型显示可能会"
                                        "异常，确认要删除所选记录吗?")});
  }

  // Records still used are refused with where they are used, before any
  // question; unused records go.
  void recordsInUseAreRefused_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("refusal");
    // The kinds travel through the QTest data as ints and are turned back into ConfigKind at the
    // switch in the test body.
    const int card = int(ConfigKind::CardType);
    const int product = int(ConfigKind::ProductType);
    const int setting = int(ConfigKind::ProductSetting);
    // The use column holds words that the body matches with contains. member gives the member the
    // card type, allowance adds an open allowance, used adds one with nothing left, expired adds
    // one past its expiry, consumption adds a consumption, and nosetting skips the setting. An
    // empty refusal means the delete is expected to succeed.
    QTest::newRow("card type held by a member and set up")
        << card << "member" << QStringLiteral("绘本卡：会员 1 人，活动配置 1 条");
    QTest::newRow("card type set up only") << card << "" << QStringLiteral("绘本卡：活动配置 1 条");
    QTest::newRow("product with an allowance and a consumption")
        << product << "allowance consumption"
        << QStringLiteral("故事会：活动配置 1 条，会员活动余量 1 条，消费记录 1 条");
    QTest::newRow("card type nobody uses") << card << "nosetting" << QString();
    QTest::newRow("product nobody uses") << product << "nosetting" << QString();
    QTest::newRow("product set up only")
        << product << "" << QStringLiteral("故事会：活动配置 1 条");
    QTest::newRow("setting with an open allowance")
        << setting << "member allowance" << QStringLiteral("绘本卡-故事会：会员活动余量 1 条");
    QTest::newRow("setting whose allowance is used up") << setting << "member used" << QString();
    QTest::newRow("setting whose allowance expired") << setting << "member expired" << QString();
  }
  void recordsInUseAreRefused() {
    QFETCH(int, kind);
    QFETCH(QString, use);
    QFETCH(QString, refusal);
    const std::int64_t card = LibraryFixture::addCardType("绘本卡", 1, 1, 10, 3, 500);
    const std::int64_t product = LibraryFixture::addProduct("故事会", 200);
    // With nosetting the setting stays -1. None of the ProductSetting rows contains nosetting, so
    // -1 is never the record being deleted.
    const std::int64_t setting = use.contains(QLatin1String("nosetting"))
                                     ? -1
                                     : LibraryFixture::addSetting(product, card, 8);
    tmember_record member = LibraryFixture::addMember(31, "小明");
    // Passing member.cardendtime keeps the member's end time and changes only the card type.
    if (use.contains(QLatin1String("member")))
      QVERIFY(LibraryFixture::setCard(member, card, member.cardendtime));
    if (use.contains(QLatin1String("allowance")))
      addAllowance(member, int(product), 4, at(2027, 1, 1));
    if (use.contains(QLatin1String("used"))) addAllowance(member, int(product), 0, at(2027, 1, 1));
    if (use.contains(QLatin1String("expired")))
      addAllowance(member, int(product), 4, at(2026, 1, 1));
    if (use.contains(QLatin1String("consumption"))) addConsumption(member, int(product));

    std::unique_ptr<ConfigListWindow> window;
    std::int64_t target = 0;
    const char *table = "";
    // Each kind picks its window, the record to delete and a count query on its own table, so one
    // body serves every data row.
    switch (ConfigKind(kind)) {
    case ConfigKind::CardType:
      window = std::make_unique<TfrmCardTypesF>(m_library->context());
      target = card;
      table = "SELECT count(*) FROM cardtypes";
      break;
    case ConfigKind::ProductType:
      window = std::make_unique<TfrmProductTypesF>(m_library->context());
      target = product;
      table = "SELECT count(*) FROM producttypes";
      break;
    case ConfigKind::ProductSetting:
      window = std::make_unique<TfrmproductsettingsF>(m_library->context());
      target = setting;
      table = "SELECT count(*) FROM productsettings";
      break;
    }
    // The count is taken after all records are added, so a successful delete shows as exactly one
    // row fewer.
    const std::int64_t before = LibraryFixture::scalar(table);
    focusIID(*window, target);
    window->deleteButton()->click();
    // A record in use is named before the question, which is then not asked.
    QCOMPARE(m_messages.size(), 1);
    if (refusal.isEmpty()) {
      QCOMPARE(LibraryFixture::scalar(table), before - 1);
    } else {
      QCOMPARE(m_messages.last(),
               QStringLiteral("以下记录仍在使用中，没有删除任何记录：\n") + refusal);
      QCOMPARE(LibraryFixture::scalar(table), before);
    }
    // After the delete the window's list must hold as many rows as the table, whether or not
    // anything was removed.
    QCOMPARE(window->frame()->rowCount(), LibraryFixture::scalar(table));
  }

  // A card type taken into use while the question is open is still refused,
  // with the counts of the moment of the deletion.
  void cardTypeTakenIntoUseDuringTheQuestionIsKept() {
    const std::int64_t card = LibraryFixture::addCardType("绘本卡", 1, 1, 10, 3, 500);
    tmember_record member = LibraryFixture::addMember(31, "小明");
    // The member gets the card type only while the first message, the confirmation question, is
    // open. The check made before the question therefore finds nothing. The refusal that follows
    // shows the use is checked again after Yes and counts the member added in the meantime.
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      m_messages << request.text;
      if (m_messages.size() == 1) LibraryFixture::setCard(member, card, member.cardendtime);
      return QMessageBox::Yes;
    });
    TfrmCardTypesF types(m_library->context());
    focusIID(types, card);
    types.deleteButton()->click();
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages.first().startsWith(QStringLiteral("警告：")));
    QCOMPARE(m_messages.last(),
             QStringLiteral("以下记录仍在使用中，没有删除任何记录：\n绘本卡：会员 1 人"));
    QVERIFY(cardtypes_record(card) != nullptr);
  }

  // A delete that the database refuses is reported with a Chinese reason; the
  // operation log keeps the engine's own text.
  void failedDeleteIsReported() {
    const std::int64_t product = LibraryFixture::addProduct("故事会", 200);
    // A temporary trigger that aborts every delete on producttypes makes the database itself
    // refuse. An execUpdate result of 1 is taken as the trigger being created. The first message
    // is the confirmation question; the second is the failure report.
    QCOMPARE(
        orlix_current_db()->execUpdate("CREATE TEMP TRIGGER refuse BEFORE DELETE ON producttypes "
                                       "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END"),
        1);
    TfrmProductTypesF products(m_library->context());
    focusIID(products, product);
    products.deleteButton()->click();
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.last(),
             QStringLiteral("删除活动产品类型记录失败：数据库没有接受这次修改（详情已写入日志）"));
    const QStringList log = LibraryFixture::logLines();
    QVERIFY(!log.isEmpty());
    QVERIFY2(log.last().startsWith(QStringLiteral("删除活动产品类型记录失败 : ")) &&
                 log.last().contains(QLatin1String("refused by trigger")),
             qPrintable(log.last()));
    // Two rows remain, the fixture's product and the one added here, so the refused delete changed
    // nothing in the list.
    QCOMPARE(products.frame()->rowCount(), 2);
  }

  // An add that the table refuses (product names are unique) is reported
  // with the reason in Chinese, and nothing is added.
  void failedAddIsReported() {
    // The fixture's product already has this name, so the add collides with the unique product
    // name. Only one message appears because adding asks no question first.
    setDialogResponder(editorAnswer<tfrmEditProductTypes>([](tfrmEditProductTypes &editor) {
      editor.nameEdit()->setText(QStringLiteral("中文故事会"));
    }));
    TfrmProductTypesF products(m_library->context());
    products.addButton()->click();
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages.first(),
             QStringLiteral("添加活动产品类型 \"中文故事会\" 记录失败：已有名为“"
                            "中文故事会”的活动产品，请换一个名称"));
    QCOMPARE(products.frame()->rowCount(), 1);
  }

  // "反选" turns the selection round, "全选" selects every row.
  void selectionButtons() {
    // Together with the fixture's card type 1, these give IIDs 1, 2 and 3, as the selection checks
    // show. With 1 focused, 反选 leaves 2 and 3.
    LibraryFixture::addCardType("月卡", 0, 1, 1, 1, 300);
    LibraryFixture::addCardType("次卡", 1, 1, 10, 3, 500);
    TfrmCardTypesF types(m_library->context());
    focusIID(types, 1);
    types.invertButton()->click();
    QCOMPARE(types.frame()->getselectedIIDs(), (std::vector<std::int64_t>{2, 3}));
    types.selectAllButton()->click();
    QCOMPARE(types.frame()->getselectedIIDs(), (std::vector<std::int64_t>{1, 2, 3}));
  }

  // A second setting for the same card type and product is refused, when
  // added and when an edit would make one.
  void duplicateSettingIsRefused() {
    // second is a setting for card type 1 and the new product, beside the fixture's setting for
    // card type 1 and product 1. Both the add and the edit pick card type 1 with product 1, which
    // that setting already holds.
    const std::int64_t product = LibraryFixture::addProduct("故事会", 200);
    const std::int64_t second = LibraryFixture::addSetting(product, 1, 6);
    TfrmproductsettingsF settings(m_library->context());
    setDialogResponder(editorAnswer<tfrmEditProductSettings>([](tfrmEditProductSettings &editor) {
      choose(editor.cardTypeList(), 1);
      choose(editor.productList(), 1);
    }));
    settings.addButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("年卡-中文故事会活动配置已经存在！")});
    QCOMPARE(LibraryFixture::scalar("SELECT count(*) FROM productsettings"), 2);

    m_messages.clear();
    focusIID(settings, second);
    settings.editButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("年卡-中文故事会活动配置已经存在！")});
    // After the refused edit, second still points at the new product, so nothing was written.
    QCOMPARE(LibraryFixture::scalar("SELECT producttypeid FROM productsettings WHERE IID=" +
                                    QByteArray::number(second)),
             product);
  }

  // Edits reach the table and the caches the other windows read.
  void editsRoundTrip() {
    // The price is typed in yuan and stored in tenths: 1800 becomes account 18000, and list column
    // 6 shows it again as 1800.0.
    setDialogResponder(editorAnswer<tfrmEditCardTypes>([](tfrmEditCardTypes &editor) {
      QCOMPARE(editor.nameEdit()->text(), QStringLiteral("年卡"));
      editor.nameEdit()->setText(QStringLiteral("亲子年卡"));
      editor.priceEdit()->setText(QStringLiteral("1800"));
      editor.maxBooksEdit()->setText(QStringLiteral("8"));
      editor.descriptionEdit()->setPlainText(QStringLiteral("含故事会"));
    }));
    TfrmCardTypesF types(m_library->context());
    focusIID(types, 1);
    types.editButton()->click();
    const tcardtype_record *card = cardtypes_record(1);
    QVERIFY(card != nullptr);
    QCOMPARE(QString::fromStdString(card->typeName), QStringLiteral("亲子年卡"));
    QCOMPARE(card->account, 18000);
    QCOMPARE(card->maxbookskeep, 8);
    QCOMPARE(QString::fromStdString(card->description), QStringLiteral("含故事会"));
    QCOMPARE(cells(types, 6), QStringList{QStringLiteral("1800.0")});

    setDialogResponder(editorAnswer<tfrmEditProductTypes>([](tfrmEditProductTypes &editor) {
      // The product's price cannot be changed here. The stored 300 is shown as 30.0, and after the
      // rename it still reads 300.
      QVERIFY(!editor.priceEdit()->isEnabled());
      QCOMPARE(editor.priceEdit()->text(), QStringLiteral("30.0"));
      editor.nameEdit()->setText(QStringLiteral("英文故事会"));
    }));
    TfrmProductTypesF products(m_library->context());
    focusIID(products, 1);
    products.editButton()->click();
    // The new name is read through library::product_getname, which shows the edit reached the
    // cache the other windows read, not only the table.
    QCOMPARE(library::product_getname(1).value_or(QString()), QStringLiteral("英文故事会"));
    QCOMPARE(prodcuttypes_record(1)->price, 300);

    setDialogResponder(editorAnswer<tfrmEditProductSettings>([](tfrmEditProductSettings &editor) {
      QCOMPARE(editor.quantityEdit()->text(), QStringLiteral("48"));
      editor.quantityEdit()->setText(QStringLiteral("12"));
    }));
    TfrmproductsettingsF settings(m_library->context());
    // The settings window opened after the rename already shows the new product name in its
    // product column.
    QCOMPARE(cells(settings, 2), QStringList{QStringLiteral("英文故事会")});
    focusIID(settings, 1);
    settings.editButton()->click();
    QCOMPARE(productsettings_record(1, 1)->quantity, 12);
    QCOMPARE(cells(settings, 3), QStringList{QStringLiteral("12")});
  }

  // A new card type added through the window, counted by uses.
  void addedCardTypeIsListedAndCached() {
    // Unit index 1 gives a per-use card: column 2 shows 次 and consumeType is 1. Time type 1 with
    // duration 3 is listed as 3个月, and 35.5 yuan is stored as 355 tenths.
    setDialogResponder(editorAnswer<tfrmEditCardTypes>([](tfrmEditCardTypes &editor) {
      editor.nameEdit()->setText(QStringLiteral("十次卡"));
      editor.unitTypeList()->setCurrentIndex(1);
      editor.timeTypeList()->setCurrentIndex(1);
      editor.defaultNumberEdit()->setText(QStringLiteral("10"));
      editor.durationEdit()->setText(QStringLiteral("3"));
      editor.priceEdit()->setText(QStringLiteral("35.5"));
      editor.maxBooksEdit()->setText(QStringLiteral("2"));
    }));
    TfrmCardTypesF types(m_library->context());
    types.addButton()->click();
    QCOMPARE(cells(types, 1), (QStringList{"年卡", "十次卡"}));
    QCOMPARE(cells(types, 2).last(), QStringLiteral("次"));
    QCOMPARE(cells(types, 5).last(), QStringLiteral("3个月"));
    QCOMPARE(cardtypes_recordcount(), 2);
    // iidAt(1) is the second row, the card type added after 年卡.
    const tcardtype_record *added = cardtypes_record(types.frame()->model()->iidAt(1));
    QVERIFY(added != nullptr);
    QCOMPARE(added->consumeType, 1);
    QCOMPARE(added->defaultNumber, 10);
    QCOMPARE(added->defaultDuration, 3);
    QCOMPARE(added->account, 355);
    QCOMPARE(m_messages, QStringList{});
  }

  // The unit controls of the card type editor follow the lists.
  void cardEditorUnitControls() {
    // A blank record with zero defaults, so the label texts depend only on the lists and the
    // number typed below.
    tfrmEditCardTypes editor(m_library->context());
    tcardtype_record blank;
    blank.defaultNumber = 0;
    blank.defaultDuration = 0;
    editor.setrecord(blank);
    // In per-use mode (unit index 1) the duration box is enabled. With unit 0 and time type 1, the
    // duration box is disabled and follows the default number: typing 3 makes it 3, with unit
    // label 月 and price label 每3个月价格.
    editor.unitTypeList()->setCurrentIndex(1);
    QVERIFY(editor.durationEdit()->isEnabled());
    QCOMPARE(editor.priceLabel()->text(), QStringLiteral("每次价格"));
    editor.unitTypeList()->setCurrentIndex(0);
    editor.timeTypeList()->setCurrentIndex(1);
    editor.defaultNumberEdit()->setText(QStringLiteral("3"));
    QVERIFY(!editor.durationEdit()->isEnabled());
    QCOMPARE(editor.priceLabel()->text(), QStringLiteral("每3个月价格"));
    QCOMPARE(editor.durationEdit()->text(), QStringLiteral("3"));
    QCOMPARE(editor.durationUnitLabel()->text(), QStringLiteral("月"));
    // Called directly, the free function gives the generic 单位价格 label for the arguments 2, 0, 1.
    QCOMPARE(cardPriceLabel(2, 0, 1), QStringLiteral("单位价格"));
  }

  // The price box reads a fixed decimal point whatever the locale, rounds
  // hundredths to the even tenth and refuses what is no amount.
  void typedPrices_data() {
    QTest::addColumn<QString>("typed");
    // Prices are kept in tenths. "2.36" is 23.6 tenths and rounds to 24. "2.25" is exactly halfway
    // between 22 and 23 and goes to the even 22. "2.35" lies between 23 and 24 and goes to 24. An
    // empty box stores 0.
    QTest::addColumn<int>("stored"); // -1: refused
    QTest::newRow("whole yuan") << "1800" << 18000;
    QTest::newRow("tenths") << "50.8" << 508;
    QTest::newRow("blanks around") << " 23.2 " << 232;
    QTest::newRow("rounded up") << "2.36" << 24;
    QTest::newRow("half to even, down") << "2.25" << 22;
    QTest::newRow("half to even, up") << "2.35" << 24;
    QTest::newRow("empty is nothing") << "" << 0;
    QTest::newRow("decimal comma") << "50,8" << -1;
    QTest::newRow("negative") << "-3" << -1;
    QTest::newRow("exponent") << "1e3" << -1;
    QTest::newRow("infinity") << "inf" << -1;
    QTest::newRow("not a number") << "nan" << -1;
    QTest::newRow("too large") << "999999999" << -1;
  }
  void typedPrices() {
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QString error;
    // The error text is read after setText and before OK, so it is the editor's live check of the
    // typed text.
    setDialogResponder(editorAnswer<tfrmEditCardTypes>([&](tfrmEditCardTypes &editor) {
      editor.priceEdit()->setText(typed);
      error = editor.errorLabel()->text();
    }));
    TfrmCardTypesF types(m_library->context());
    focusIID(types, 1);
    types.editButton()->click();
    // A refused price keeps the editor open after the prompt, and the fixture card's account of 0
    // stays unchanged.
    if (stored < 0) {
      QCOMPARE(error, QStringLiteral("无效价格(参考:23.2)"));
      QCOMPARE(m_messages, QStringList{QStringLiteral("请根据提示修改后再重试!")});
      QCOMPARE(cardtypes_record(1)->account, 0);
    } else {
      QCOMPARE(error, QString());
      QCOMPARE(cardtypes_record(1)->account, stored);
    }
  }

  // "配置选定卡的活动" lists that card type's settings only, and a new
  // setting there starts with that card type.
  void settingsOfTheFocusedCardType() {
    const std::int64_t uses = LibraryFixture::addCardType("次卡", 1, 1, 10, 3, 500);
    const std::int64_t product = LibraryFixture::addProduct("故事会", 200);
    // The only setting is for uses. The fixture's setting belongs to card type 1, so a list
    // showing only 故事会 proves the window is filtered by the focused card type.
    LibraryFixture::addSetting(product, uses, 4);
    QStringList listed;
    std::int64_t proposed = 0;
    // One responder serves both nested dialogs. The settings window opened by settingsButton
    // clicks 添加, which opens the editor from inside it. The editor's proposed card type is
    // recorded before OK is clicked.
    setDialogResponder([&](QDialog &dialog) {
      if (auto *settings = qobject_cast<TfrmproductsettingsF *>(&dialog)) {
        listed = cells(*settings, 2);
        settings->addButton()->click();
        return int(QDialog::Accepted);
      }
      if (auto *editor = qobject_cast<tfrmEditProductSettings *>(&dialog)) {
        proposed = editor->cardTypeList()->currentData().toLongLong();
        editor->quantityEdit()->setText(QStringLiteral("2"));
        editor->okButton()->click();
        return dialog.result();
      }
      return int(QDialog::Rejected);
    });
    TfrmCardTypesF types(m_library->context());
    focusIID(types, uses);
    types.settingsButton()->click();
    QCOMPARE(listed, QStringList{QStringLiteral("故事会")});
    QCOMPARE(proposed, uses);
    QVERIFY(productsettings_record(uses, 1) != nullptr);
  }

  // Only "序号" sorts the product list; every column sorts the card types.
  void headerClicks() {
    // For product types only the 序号 header sorts: clickHeader(1) returns false and the order stays
    // 0. Clicking header 0 sets the order to 1, and a second click flips sortType.
    TfrmProductTypesF products(m_library->context());
    TableListModel *model = products.frame()->model();
    QVERIFY(!model->clickHeader(1));
    QCOMPARE(products.orderValue(), 0);
    QVERIFY(model->clickHeader(0));
    QCOMPARE(products.orderValue(), 1);
    const int first = products.sortType();
    QVERIFY(model->clickHeader(0));
    QVERIFY(products.sortType() != first);
    TfrmCardTypesF types(m_library->context());
    QVERIFY(types.frame()->model()->clickHeader(1));
    QCOMPARE(types.orderValue(), 1);
  }

  // The "查看" menu opens the three windows.
  void viewMenuOpensTheWindows() {
    // The main window is built over default settings and a fresh OpenDatabase. The responder
    // records each dialog's title and accepts it without any other interaction.
    TAppSettings settings;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    QStringList opened;
    setDialogResponder([&](QDialog &dialog) {
      opened << dialog.windowTitle();
      return int(QDialog::Accepted);
    });
    // Each action must be enabled. Triggering each one opens exactly one dialog, and the titles
    // must appear in the order of the actions.
    for (const char *name : {"actCardTypes", "actProductTypes", "actProductSettings"}) {
      QVERIFY(window.action(name)->isEnabled());
      window.action(name)->trigger();
    }
    QCOMPARE(opened, (QStringList{"会员卡类型管理", "活动产品管理", "会员卡关联活动配置管理"}));
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  QStringList m_messages;
};

DESK_TEST_MAIN(ConfigWindowsTest)
#include "config_windows_test.moc"
