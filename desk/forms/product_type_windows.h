// "活动产品管理" (TfrmProductTypesF): the activity products sold to members,
// with the editor "编辑产品类型记录" (tfrmEditProductTypes).
#pragma once

#include "config_editor.h"
#include "config_list_window.h"

#include <orlix_db/producttypes.h>

class QPlainTextEdit;

namespace desk {

class tfrmEditProductTypes : public ConfigEditor {
  Q_OBJECT
public:
  explicit tfrmEditProductTypes(DeskContext &context, QWidget *parent = nullptr);

  void setrecord(const tproducttype_record &record);
  const tproducttype_record &resultrecord() const { return m_record; }
  // Stores the record on OK; the editor stays open when it is refused.
  void setSave(SaveFunction<tproducttype_record> save) { m_save = std::move(save); }

  QLineEdit *nameEdit() const { return m_name; }
  QLineEdit *priceEdit() const { return m_price; }
  QPlainTextEdit *descriptionEdit() const { return m_description; }

private:
  void confirm() override;
  QWidget *faultWidget(FaultField field) const override;

  tproducttype_record m_record;
  SaveFunction<tproducttype_record> m_save;
  QLineEdit *m_name;
  QLineEdit *m_price;
  QPlainTextEdit *m_description;
};

class TfrmProductTypesF : public ConfigListWindow {
  Q_OBJECT
public:
  explicit TfrmProductTypesF(DeskContext &context, QWidget *parent = nullptr);

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;
  void addRecord() override;
  void editRecord(const trecordobject &record) override;
};

} // namespace desk
