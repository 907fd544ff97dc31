// The product settings window (TfrmproductsettingsF, "会员卡关联活动配置管理"):
// which activity products each card type includes and how many uses one
// unit of the card gives, with the editor "编辑产品配置记录"
// (tfrmEditProductSettings). Opened for all card types from the main
// window's menu, or for one card type from the card type window.
#pragma once

#include "config_editor.h"
#include "config_list_window.h"

#include <orlix_db/productsettings.h>

class QComboBox;

namespace desk {

class tfrmEditProductSettings : public ConfigEditor {
  Q_OBJECT
public:
  explicit tfrmEditProductSettings(DeskContext &context, QWidget *parent = nullptr);

  // Lists the card types and products from their records (each item holds
  // the type's IID, so deleted types leave no gap) and selects the record's;
  // a value that no type has selects the first.
  void setrecord(const tproductsetting_record &record);
  const tproductsetting_record &resultrecord() const { return m_record; }
  // Stores the record on OK; the editor stays open when it is refused.
  void setSave(SaveFunction<tproductsetting_record> save) { m_save = std::move(save); }

  QComboBox *cardTypeList() const { return m_cardType; }
  QComboBox *productList() const { return m_product; }
  QLineEdit *quantityEdit() const { return m_quantity; }

private:
  void confirm() override;

  tproductsetting_record m_record;
  SaveFunction<tproductsetting_record> m_save;
  QComboBox *m_cardType;
  QComboBox *m_product;
  QLineEdit *m_quantity;
};

// "年卡-中文故事会活动配置已经存在！"
QString settingExistsText(const QString &cardType, const QString &product);

class TfrmproductsettingsF : public ConfigListWindow {
  Q_OBJECT
public:
  explicit TfrmproductsettingsF(DeskContext &context, QWidget *parent = nullptr);

  // Lists only that card type's settings (0: every card type's).
  void setcardtypeid(std::int64_t cardType);
  std::int64_t cardtypeFilter() const { return m_filter_cardtypeid; }

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;
  void addRecord() override;
  void editRecord(const trecordobject &record) override;

private:
  SaveFunction<tproductsetting_record> settingSave(const tfrmEditProductSettings &editor,
                                                   bool adding);

  std::int64_t m_filter_cardtypeid = 0;
};

} // namespace desk
