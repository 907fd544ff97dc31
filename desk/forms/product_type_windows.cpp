/*
 * Lists and edits the activity product types. The list window orders its table query by column and
 * sort direction. addRecord and editRecord open an editor with a save function: an added type is
 * appended through the window's table, and an edited one is updated through a new table object.
 * The editor shows the name, price and description, writes back only the name and description,
 * checks the record with the library and calls the save.
 */
#include "product_type_windows.h"

#include "config_rows.h"
#include "library_access.h"
#include "message_boxes.h"
#include "status_log.h"
#include "text_helpers.h"

#include <kel_db/ref.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace desk {
namespace {

// The record's strings are read as UTF-8.
QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

} // namespace

tfrmEditProductTypes::tfrmEditProductTypes(DeskContext &context, QWidget *parent)
    : ConfigEditor(context, QStringLiteral("编辑产品类型记录"), parent),
      m_name(new QLineEdit(this)), m_price(new QLineEdit(this)),
      m_description(new QPlainTextEdit(this)) {
  // The price is kept but not used anywhere yet, so it is shown, not edited:
  // a product keeps the price it has.
  m_price->setEnabled(false);
  auto *note =
      new QLabel(QStringLiteral("此值暂时无意义。单位:元。例：50元8角，则输入“50.8”"), this);
  note->setStyleSheet(QStringLiteral("color: gray"));
  auto *priceColumn = new QVBoxLayout;
  priceColumn->addWidget(m_price);
  priceColumn->addWidget(note);
  // The description box is capped at 80 pixels high so the form stays compact.
  m_description->setMaximumHeight(80);
  form()->addRow(QStringLiteral("名称"), m_name);
  form()->addRow(QStringLiteral("单次价格"), priceColumn);
  form()->addRow(QStringLiteral("备注"), m_description);
}

void tfrmEditProductTypes::setrecord(const tproducttype_record &record) {
  m_record = record;
  clearErrors();
  m_name->setText(utf8(record.typeName));
  // The price is only shown. confirm never reads this box, so the saved record keeps the price
  // already in m_record.
  m_price->setText(moneyText(record.price));
  m_description->setPlainText(utf8(record.description));
}

void tfrmEditProductTypes::confirm() {
  if (!checkNoErrors()) return;
  tproducttype_record edited = m_record;
  // The name is trimmed of surrounding spaces, while the description is kept exactly as typed.
  edited.typeName = m_name->text().trimmed().toStdString();
  edited.description = m_description->toPlainText().toStdString();
  // A library check result of 0 or below refuses the record, and refuseInvalidRecord reports the
  // library's reason.
  if (checkProductTypeRecordValid(&edited) <= 0) {
    refuseInvalidRecord();
    return;
  }
  // m_record changes only after the save accepted the record.
  if (saveAndClose(m_save, edited)) m_record = edited;
}

QWidget *tfrmEditProductTypes::faultWidget(FaultField field) const {
  // Only a refusal that names the type name moves the focus, to the name box. Any other field
  // gives null, so no box is focused.
  return field == FaultField::ProductTypeName ? m_name : nullptr;
}

TfrmProductTypesF::TfrmProductTypesF(DeskContext &context, QWidget *parent)
    : ConfigListWindow(
          context, ConfigKind::ProductType,
          {QStringLiteral("活动产品管理"), QStringLiteral("添加新活动"),
           QStringLiteral(
               "警告：删除后，所有涉及到对应活动型显示可能会异常，确认要删除所选记录吗?"),
           QStringLiteral("删除活动产品类型记录失败"), QStringLiteral("删除活动产品类型记录%1条"),
           "TfrmProductTypesF.updatedb", "Tmainf.producttypesHeaderClick():click column:%d",
           "producttypesHeaderClick"},
          productTypeColumns(), makeProductTypePresenter(context), parent) {
  // The rows are listed once on creation.
  updatedb();
}

ttable_interface *TfrmProductTypesF::createTable() {
  return create_com_producttypestable_obj();
}

void TfrmProductTypesF::applyQuery(ttable_interface *table) {
  // There is no filter: the query sets only the order and sort direction.
  auto *types = static_cast<tproducttypestable_interface *>(table);
  types->setOrderBy(orderValue());
  types->setSortType(listSortType());
}

void TfrmProductTypesF::addRecord() {
  tfrmEditProductTypes editor(m_context, this);
  editor.setSave([this](const tproducttype_record &added) {
    const QString name = utf8(added.typeName);
    auto *types = static_cast<tproducttypestable_interface *>(closedTable());
    const bool appended = types->append(&added, 0) > 0;
    // The failure is read before updatedb, so the reported reason belongs to the append.
    const LibraryFailure failure = lastLibraryFailure(-1);
    // The list reads its rows again, also while the editor stays open.
    updatedb();
    if (appended) {
      app_status_log(QStringLiteral("添加活动产品类型 \"%1\" 记录成功!").arg(name), false, 0);
      return SaveAnswer::done();
    }
    return refusedSave(QStringLiteral("添加活动产品类型 \"%1\" 记录失败!").arg(name), failure,
                       {.typeName = name});
  });
  // A new type starts from a default record.
  editor.setrecord(tproducttype_record{});
  editor.runChain();
  updatedb();
}

void TfrmProductTypesF::editRecord(const trecordobject &record) {
  tfrmEditProductTypes editor(m_context, this);
  // The update captures nothing from the window, and the list is not read again here. Its failure
  // also passes the record's IID, with the name, for the reason text.
  editor.setSave([](const tproducttype_record &edited) {
    const QString name = utf8(edited.typeName);
    kel::db::Ref<tproducttypestable_interface> types(create_com_producttypestable_obj());
    if (types && types->updateRecord(edited.IID, &edited) >= 0) {
      app_status_log(QStringLiteral("修改产品类型记录(%1)成功").arg(name), false, 0);
      return SaveAnswer::done();
    }
    return refusedSave(QStringLiteral("修改产品类型记录(%1)失败").arg(name), lastLibraryFailure(-1),
                       {.typeName = name, .recordIID = edited.IID});
  });
  editor.setrecord(static_cast<const tproducttype_record &>(record));
  editor.runChain();
}

} // namespace desk
