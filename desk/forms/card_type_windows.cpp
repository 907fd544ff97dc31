/*
 * Edits one membership card type and lists all card types. The editor fills its fields from a
 * record, and updateUnitControls keeps the price label, the duration unit and the duration in step
 * with the unit choices. confirm builds an edited copy, checks it with the library and passes it
 * to the save function set by the list window; m_record takes the copy only when the save
 * succeeds. The list window supplies the table and its query order, an add that appends and
 * reloads, an edit that updates through a new table, and a way to the product settings for the
 * focused card type.
 */
#include "card_type_windows.h"

#include "config_rows.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "library_access.h"
#include "message_boxes.h"
#include "money_input.h"
#include "product_setting_windows.h"
#include "status_log.h"
#include "text_helpers.h"

#include <kel_db/ref.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace desk {
namespace {

// This is shown in error slot 1 while the price text cannot be read.
const QString kPriceError = QStringLiteral("无效价格(参考:23.2)");

std::optional<int> priceTenths(const QString &text) {
  // An empty result means the text is no price, and it drives both the error slot and confirm's
  // fallback.
  return moneyTenthsFromText(text, MoneyRounding::HalfToEven);
}

QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

} // namespace

QString cardPriceLabel(int consumeType, int cycleUnitType, int defaultNumber) {
  if (consumeType == 1) return QStringLiteral("每次价格");
  if (consumeType != 0) return QStringLiteral("单位价格");
  // A period card names its bought amount: with consumeType 0 and defaultNumber 3, the label is
  // "每3", then periodWord's text for the cycle unit, then "价格".
  return QStringLiteral("每%1%2价格").arg(defaultNumber).arg(periodWord(cycleUnitType));
}

tfrmEditCardTypes::tfrmEditCardTypes(DeskContext &context, QWidget *parent)
    : ConfigEditor(context, QStringLiteral("编辑会员卡类型记录"), parent),
      m_name(new QLineEdit(this)), m_unitType(new QComboBox(this)), m_timeType(new QComboBox(this)),
      m_defaultNumber(countEdit()), m_duration(countEdit()), m_durationUnit(new QLabel(this)),
      m_priceLabel(new QLabel(QStringLiteral("单位价格"), this)), m_price(new QLineEdit(this)),
      m_maxBooks(countEdit()), m_description(new QPlainTextEdit(this)) {
  // The item indices are the stored codes, and confirm writes them straight back: consumeType 0 is
  // a time period and 1 is a count, and cycleUnitType 0/1/2 are year/month/day.
  m_unitType->addItems({QStringLiteral("时间周期"), QStringLiteral("次")});
  m_timeType->addItems({QStringLiteral("年"), QStringLiteral("月"), QStringLiteral("日")});
  m_description->setMaximumHeight(80);
  auto *durationRow = new QHBoxLayout;
  durationRow->addWidget(m_duration, 1);
  durationRow->addWidget(m_durationUnit);
  form()->addRow(QStringLiteral("名称"), m_name);
  form()->addRow(QStringLiteral("单位类型"), m_unitType);
  form()->addRow(QStringLiteral("时间类型"), m_timeType);
  form()->addRow(QStringLiteral("默认购买量"), m_defaultNumber);
  form()->addRow(QStringLiteral("有效期"), durationRow);
  form()->addRow(m_priceLabel, m_price);
  form()->addRow(QStringLiteral("最多借书"), m_maxBooks);
  form()->addRow(QStringLiteral("备注"), m_description);
  setHoverHint(m_price, QStringLiteral("例如年卡年费为1800元，则填写1800"));
  setHoverHint(m_defaultNumber,
               QStringLiteral("每次购买多少单位,例如次卡，默认10次对应此值为10，年卡默认购买1年对"
                              "应此属性为1"));
  setHoverHint(m_duration, QStringLiteral("默认购买量对应的有效期周期数。例：次卡默认三个月到期,"
                                          "则此值为3；年卡默认一年到期，则值为1"));
  setHoverHint(m_maxBooks, QStringLiteral("持卡会员最多同时借阅的书本数"));

  connect(m_unitType, &QComboBox::currentIndexChanged, this,
          &tfrmEditCardTypes::updateUnitControls);
  connect(m_timeType, &QComboBox::currentIndexChanged, this,
          &tfrmEditCardTypes::updateUnitControls);
  connect(m_defaultNumber, &QLineEdit::textChanged, this, &tfrmEditCardTypes::updateUnitControls);
  connect(m_price, &QLineEdit::textChanged, this, [this](const QString &text) {
    // Each edit rechecks the price, so a bad price blocks confirm through checkNoErrors.
    setError(1, priceTenths(text) ? QString() : kPriceError);
  });
}

void tfrmEditCardTypes::setrecord(const tcardtype_record &record) {
  m_record = record;
  // Setting the fields fires updateUnitControls through the signals; this flag stops it from
  // overwriting a stored duration while the record is loaded.
  m_filling = true;
  clearErrors();
  m_name->setText(utf8(record.typeName));
  // An unknown code leaves the combo empty (-1), and updateUnitControls and confirm then fall back
  // to the stored value.
  m_unitType->setCurrentIndex(
      record.consumeType == 0 || record.consumeType == 1 ? record.consumeType : -1);
  m_timeType->setCurrentIndex(
      record.cycleUnitType >= 0 && record.cycleUnitType <= 2 ? record.cycleUnitType : -1);
  m_defaultNumber->setText(QString::number(record.defaultNumber));
  m_duration->setText(QString::number(record.defaultDuration));
  m_price->setText(moneyText(record.account));
  m_maxBooks->setText(QString::number(record.maxbookskeep));
  m_description->setPlainText(utf8(record.description));
  m_filling = false;
  updateUnitControls();
}

void tfrmEditCardTypes::updateUnitControls() {
  // When a combo is empty, the stored code is used instead.
  const int consumeType =
      m_unitType->currentIndex() >= 0 ? m_unitType->currentIndex() : m_record.consumeType;
  const int cycleUnitType =
      m_timeType->currentIndex() >= 0 ? m_timeType->currentIndex() : m_record.cycleUnitType;
  m_durationUnit->setText(m_timeType->currentText());
  m_priceLabel->setText(
      cardPriceLabel(consumeType, cycleUnitType, countFromText(m_defaultNumber->text())));
  // The duration can be edited only for count cards (consumeType 1).
  m_duration->setEnabled(consumeType == 1);
  // A card for a period runs exactly as long as the units bought; a stored
  // record is shown as it is until the user changes something.
  if (!m_filling && consumeType == 0 && m_duration->text() != m_defaultNumber->text())
    m_duration->setText(m_defaultNumber->text());
}

void tfrmEditCardTypes::confirm() {
  if (!checkNoErrors()) return;
  tcardtype_record edited = m_record;
  if (m_unitType->currentIndex() >= 0) edited.consumeType = m_unitType->currentIndex();
  if (m_timeType->currentIndex() >= 0) edited.cycleUnitType = m_timeType->currentIndex();
  edited.defaultNumber = countFromText(m_defaultNumber->text());
  edited.defaultDuration = countFromText(m_duration->text());
  edited.maxbookskeep = countFromText(m_maxBooks->text());
  // An unreadable price keeps the stored amount.
  edited.account = priceTenths(m_price->text()).value_or(edited.account);
  edited.typeName = m_name->text().trimmed().toStdString();
  edited.description = m_description->toPlainText().toStdString();
  // A result of 0 or less from the library means the record is refused, and the editor stays open.
  if (checkCardTypeRecordValid(&edited) <= 0) {
    refuseInvalidRecord();
    return;
  }
  // The editor's record follows the save only when it succeeds, so a refused save leaves
  // resultrecord unchanged.
  if (saveAndClose(m_save, edited)) m_record = edited;
}

QWidget *tfrmEditCardTypes::faultWidget(FaultField field) const {
  // Only a fault in the card type name has a field to point at; any other fault gives no widget.
  return field == FaultField::CardTypeName ? m_name : nullptr;
}

TfrmCardTypesF::TfrmCardTypesF(DeskContext &context, QWidget *parent)
    : ConfigListWindow(
          context, ConfigKind::CardType,
          {QStringLiteral("会员卡类型管理"), QStringLiteral("添加卡类型"),
           QStringLiteral("警告：删除后，所有涉及到对应删除的卡类型显示可能会异常，确认要删除所"
                          "选记录吗?"),
           QStringLiteral("删除会员卡类型记录失败"), QStringLiteral("删除会员卡类型记录%1条"),
           "TfrmCardTypesF.updatedb", "Tmainf.cardtypesHeaderClick():click column:%d",
           "cardtypesHeaderClick"},
          cardTypeColumns(), makeCardTypePresenter(context), parent),
      m_settings(new QPushButton(QStringLiteral("配置选定卡的活动"), this)) {
  // Enter in the window does not trigger the settings button.
  m_settings->setAutoDefault(false);
  rightButtons()->addWidget(m_settings);
  connect(m_settings, &QPushButton::clicked, this, &TfrmCardTypesF::configureFocused);
  // The list is filled once, when the window is created.
  updatedb();
}

ttable_interface *TfrmCardTypesF::createTable() {
  return create_com_cardtypestable_obj();
}

void TfrmCardTypesF::applyQuery(ttable_interface *table) {
  auto *types = static_cast<tcardtypestable_interface *>(table);
  // The order and direction come from the list window's column and sort state.
  types->setOrderBy(orderValue());
  types->setSortType(listSortType());
}

void TfrmCardTypesF::addRecord() {
  tfrmEditCardTypes editor(m_context, this);
  editor.setSave([this](const tcardtype_record &added) {
    const QString name = utf8(added.typeName);
    auto *types = static_cast<tcardtypestable_interface *>(closedTable());
    // Here success means a result above 0, while the edit's save accepts 0 and above.
    const bool appended = types->append(&added, 0) > 0;
    // The failure is read right after the append and before updatedb, so it belongs to the append.
    const LibraryFailure failure = lastLibraryFailure(-1);
    // The list reads its rows again, also while the editor stays open.
    updatedb();
    if (appended) {
      app_status_log(QStringLiteral("添加会员卡类型 %1 记录成功!").arg(name), false, 0);
      return SaveAnswer::done();
    }
    return refusedSave(QStringLiteral("添加会员卡类型 %1 记录失败!").arg(name), failure,
                       {.typeName = name});
  });
  tcardtype_record blank;
  // The new record starts with a default amount and duration of 0, and the user fills them in.
  blank.defaultNumber = 0;
  blank.defaultDuration = 0;
  editor.setrecord(blank);
  editor.runChain();
  updatedb();
}

void TfrmCardTypesF::editRecord(const trecordobject &record) {
  tfrmEditCardTypes editor(m_context, this);
  editor.setSave([](const tcardtype_record &edited) {
    const QString name = utf8(edited.typeName);
    // Each save opens its own table instead of using the list's table.
    kel::db::Ref<tcardtypestable_interface> types(create_com_cardtypestable_obj());
    if (types && types->updateRecord(edited.IID, &edited) >= 0) {
      app_status_log(QStringLiteral("修改会员卡类型记录(%1)成功").arg(name), false, 0);
      return SaveAnswer::done();
    }
    return refusedSave(QStringLiteral("修改会员卡类型记录(%1)失败").arg(name),
                       lastLibraryFailure(-1), {.typeName = name, .recordIID = edited.IID});
  });
  editor.setrecord(static_cast<const tcardtype_record &>(record));
  editor.runChain();
}

void TfrmCardTypesF::configureFocused() {
  const int row = frame()->list()->focusedRow();
  // With no focused row, nothing opens.
  if (row < 0) return;
  TfrmproductsettingsF settings(m_context, this);
  settings.setcardtypeid(frame()->model()->iidAt(row));
  settings.updatedb();
  runDialog(settings);
  // The list is read again after the settings window closes.
  updatedb();
}

} // namespace desk
