/*
 * Lists and edits product settings, each pairing a card type with a product and a quantity. The
 * list window builds its table query from the sort order and an optional card type filter.
 * addRecord and editRecord open an editor, give it a save function from settingSave and seed it
 * with a record. The editor turns the chosen list items back into IIDs and a count, checks the
 * record with the library and hands it to that save function. The save refuses a second setting
 * for the same pair before appending or updating.
 */
#include "product_setting_windows.h"

#include "config_rows.h"
#include "library_access.h"
#include "message_boxes.h"
#include "status_log.h"
#include "text_helpers.h"
#include "type_choices.h"

#include <kel_db/ref.h>
#include <orlix_db/card_caches.h>
#include <orlix_db/cardtypes.h>
#include <orlix_db/producttypes.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace desk {
namespace {

// An IID that no item holds selects the first item, and an empty list gets -1 (no selection). For
// example, with items for IIDs 1 and 3, an iid of 2 selects index 0.
void selectType(QComboBox *list, std::int64_t iid) {
  const int index = list->findData(QVariant::fromValue(iid));
  list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

// With no selection the chosen type is 0.
std::int64_t chosenType(const QComboBox *list) {
  return list->currentIndex() >= 0 ? list->currentData().toLongLong() : 0;
}

// For example, "年卡" and "中文故事会" give "年卡-中文故事会".
QString pairText(const QString &cardType, const QString &product) {
  return cardType + QLatin1Char('-') + product;
}

} // namespace

QString settingExistsText(const QString &cardType, const QString &product) {
  return pairText(cardType, product) + QStringLiteral("活动配置已经存在！");
}

tfrmEditProductSettings::tfrmEditProductSettings(DeskContext &context, QWidget *parent)
    : ConfigEditor(context, QStringLiteral("编辑产品配置记录"), parent),
      m_cardType(new QComboBox(this)), m_product(new QComboBox(this)), m_quantity(countEdit()) {
  auto *note = new QLabel(QStringLiteral("0表示禁止参加对应的活动"), this);
  note->setStyleSheet(QStringLiteral("color: gray"));
  auto *quantityColumn = new QVBoxLayout;
  quantityColumn->addWidget(m_quantity);
  quantityColumn->addWidget(note);
  form()->addRow(QStringLiteral("会员卡类型"), m_cardType);
  form()->addRow(QStringLiteral("活动类型"), m_product);
  form()->addRow(QStringLiteral("默认购买量对应参与次数"), quantityColumn);
  setHoverHint(m_quantity, QStringLiteral("例:月卡，对应的中文故事单位购买量是8次。次卡会员对应的"
                                          "是0次，表示禁止参加对应的活动"));
}

// The lists are filled again on each call, so types added since the last call appear before the
// record's type is selected.
void tfrmEditProductSettings::setrecord(const tproductsetting_record &record) {
  m_record = record;
  clearErrors();
  fillCardTypeChoices(m_cardType);
  fillProductTypeChoices(m_product);
  selectType(m_cardType, record.cardtype);
  selectType(m_product, record.producttypeid);
  m_quantity->setText(QString::number(record.quantity));
}

void tfrmEditProductSettings::confirm() {
  // Input errors stop OK before any record is built.
  if (!checkNoErrors()) return;
  // Starting from the stored record keeps the fields the editor does not show, such as the IID.
  tproductsetting_record edited = m_record;
  edited.cardtype = chosenType(m_cardType);
  edited.producttypeid = chosenType(m_product);
  edited.quantity = countFromText(m_quantity->text());
  // A library check result of 0 or below refuses the record, and refuseInvalidRecord reports the
  // library's reason.
  if (checkProductSettingsRecordValid(&edited) <= 0) {
    refuseInvalidRecord();
    return;
  }
  // m_record takes the edited values only after the save accepted them, so resultrecord still
  // gives the old record after a refusal.
  if (saveAndClose(m_save, edited)) m_record = edited;
}

TfrmproductsettingsF::TfrmproductsettingsF(DeskContext &context, QWidget *parent)
    : ConfigListWindow(
          context, ConfigKind::ProductSetting,
          {QStringLiteral("会员卡关联活动配置管理"), QStringLiteral("添加新配置"),
           QStringLiteral("确认要删除所选记录吗?"), QStringLiteral("删除活动配置记录失败"),
           QStringLiteral("删除活动配置记录%1条"), "TfrmproductsettingsF.updatedb",
           "Tmainf.productsettingsHeaderClick():click column:%d", "productsettingsHeaderClick"},
          productSettingColumns(), makeProductSettingPresenter(context), parent) {
  // The window lists rows on creation, before any filter is set. setcardtypeid changes only the
  // filter and the title, and the rows follow the filter at the next updatedb.
  updatedb();
}

void TfrmproductsettingsF::setcardtypeid(std::int64_t cardType) {
  m_filter_cardtypeid = cardType;
  QString title = QStringLiteral("会员卡关联活动配置管理");
  if (cardType > 0) title += QStringLiteral(" - ") + cardTypeNameText(cardType);
  setWindowTitle(title);
}

ttable_interface *TfrmproductsettingsF::createTable() {
  return create_com_productsettingstable_obj();
}

void TfrmproductsettingsF::applyQuery(ttable_interface *table) {
  auto *settings = static_cast<tproductsettingstable_interface *>(table);
  settings->setOrderBy(orderValue());
  settings->setSortType(listSortType());
  // A filter of 0 or below passes 0 to the table.
  settings->setCardTypeID(m_filter_cardtypeid > 0 ? m_filter_cardtypeid : 0);
}

// Stores the setting (append or update) unless another setting pairs the
// same card type and product.
SaveFunction<tproductsetting_record>
TfrmproductsettingsF::settingSave(const tfrmEditProductSettings &editor, bool adding) {
  // The function holds this and a reference to the editor, so it must not run after either is
  // gone. addRecord and editRecord keep the editor on the stack while its chain runs.
  return [this, &editor, adding](const tproductsetting_record &setting) {
    const QString cardType = editor.cardTypeList()->currentText();
    const QString product = editor.productList()->currentText();
    const tproductsetting_record *existing =
        productsettings_record(setting.cardtype, setting.producttypeid);
    // When adding, any stored setting for the pair refuses. When editing, only a setting with
    // another IID refuses, so a setting saved with its own pair unchanged passes. For example,
    // editing IID 7 while IID 7 is the stored setting for that pair saves.
    if (existing != nullptr && (adding || existing->IID != setting.IID))
      return SaveAnswer{false, settingExistsText(cardType, product), FaultField::None};
    const QString pair = pairText(cardType, product);
    if (adding) {
      // The append goes through the window's table object from closedTable. Updates use a new
      // table object instead.
      auto *settings = static_cast<tproductsettingstable_interface *>(closedTable());
      const bool appended = settings->append(&setting, 0) > 0;
      // The failure is taken right after the append and before updatedb, so the reported reason
      // belongs to the append.
      const LibraryFailure failure = lastLibraryFailure(-1);
      // The list reads its rows again, also while the editor stays open.
      updatedb();
      if (appended) {
        app_status_log(QStringLiteral("修改活动类型配置记录(%1)记录成功!").arg(pair), false, 0);
        return SaveAnswer::done();
      }
      return refusedSave(QStringLiteral("修改活动类型配置记录(%1)记录失败!").arg(pair), failure,
                         {});
    }
    // A null table object counts as a failed update. An update succeeds at 0 or above, while an
    // append needs a result above 0.
    kel::db::Ref<tproductsettingstable_interface> settings(create_com_productsettingstable_obj());
    if (settings && settings->updateRecord(setting.IID, &setting) >= 0) {
      app_status_log(QStringLiteral("修改活动类型配置记录(%1)成功").arg(pair), false, 0);
      return SaveAnswer::done();
    }
    return refusedSave(QStringLiteral("修改活动类型配置记录(%1)失败").arg(pair),
                       lastLibraryFailure(-1), {});
  };
}

void TfrmproductsettingsF::addRecord() {
  tfrmEditProductSettings editor(m_context, this);
  editor.setSave(settingSave(editor, true));
  tproductsetting_record blank;
  // A new setting starts on the filtered card type, or IID 1 without a filter, and on product IID
  // 1. setrecord falls back to the first item when no type has that IID.
  blank.cardtype = m_filter_cardtypeid > 0 ? m_filter_cardtypeid : 1;
  blank.producttypeid = 1;
  editor.setrecord(blank);
  editor.runChain();
  // The list is read again after adding. editRecord does not read it here.
  updatedb();
}

void TfrmproductsettingsF::editRecord(const trecordobject &record) {
  tfrmEditProductSettings editor(m_context, this);
  editor.setSave(settingSave(editor, false));
  editor.setrecord(static_cast<const tproductsetting_record &>(record));
  editor.runChain();
}

} // namespace desk
