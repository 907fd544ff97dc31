// "会员卡类型管理" (TfrmCardTypesF): the membership card types, with the
// editor "编辑会员卡类型记录" (tfrmEditCardTypes) and the way to the product
// settings of one card type ("配置选定卡的活动").
#pragma once

#include "config_editor.h"
#include "config_list_window.h"

#include <orlix_db/cardtypes.h>

class QComboBox;
class QPlainTextEdit;

namespace desk {

class tfrmEditCardTypes : public ConfigEditor {
  Q_OBJECT
public:
  explicit tfrmEditCardTypes(DeskContext &context, QWidget *parent = nullptr);

  void setrecord(const tcardtype_record &record);
  const tcardtype_record &resultrecord() const { return m_record; }
  // Stores the record on OK; the editor stays open when it is refused.
  void setSave(SaveFunction<tcardtype_record> save) { m_save = std::move(save); }

  QLineEdit *nameEdit() const { return m_name; }
  QComboBox *unitTypeList() const { return m_unitType; }
  QComboBox *timeTypeList() const { return m_timeType; }
  QLineEdit *defaultNumberEdit() const { return m_defaultNumber; }
  QLineEdit *durationEdit() const { return m_duration; }
  QLabel *durationUnitLabel() const { return m_durationUnit; }
  QLabel *priceLabel() const { return m_priceLabel; }
  QLineEdit *priceEdit() const { return m_price; }
  QLineEdit *maxBooksEdit() const { return m_maxBooks; }
  QPlainTextEdit *descriptionEdit() const { return m_description; }

private:
  void updateUnitControls();
  void confirm() override;
  QWidget *faultWidget(FaultField field) const override;

  tcardtype_record m_record;
  SaveFunction<tcardtype_record> m_save;
  bool m_filling = false;
  QLineEdit *m_name;
  QComboBox *m_unitType;
  QComboBox *m_timeType;
  QLineEdit *m_defaultNumber;
  QLineEdit *m_duration;
  QLabel *m_durationUnit;
  QLabel *m_priceLabel;
  QLineEdit *m_price;
  QLineEdit *m_maxBooks;
  QPlainTextEdit *m_description;
};

// The price label of a card type: "每次价格", "单位价格" or "每3个月价格".
QString cardPriceLabel(int consumeType, int cycleUnitType, int defaultNumber);

class TfrmCardTypesF : public ConfigListWindow {
  Q_OBJECT
public:
  explicit TfrmCardTypesF(DeskContext &context, QWidget *parent = nullptr);

  QPushButton *settingsButton() const { return m_settings; }

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;
  void addRecord() override;
  void editRecord(const trecordobject &record) override;

private:
  void configureFocused();

  QPushButton *m_settings;
};

} // namespace desk
