/*
 * Presenters and cell texts for the configuration lists of card types, product types and product
 * settings. One ConfigPresenter template serves all three: its arguments pick the record type and
 * the functions for cell and hint texts, and each factory instantiates it with its list's
 * functions. The column lists give each list's headers, widths and order values for
 * TableListModel.
 */
#include "config_rows.h"

#include "app_settings.h"
#include "desk_context.h"
#include "library_access.h"
#include "text_helpers.h"

#include <orlix_db/cardtypes.h>
#include <orlix_db/productsettings.h>
#include <orlix_db/producttypes.h>

namespace desk {
namespace {

QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

// Alternating row colours; cellText says how a record reads and hintText
// what its hint says.
template <typename Record, QString (*cellText)(const Record &, int),
          QString (*hintText)(const Record &)>
class ConfigPresenter : public RowPresenter {
public:
  explicit ConfigPresenter(const DeskContext &context) : m_context(context) {}
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<Record>(static_cast<const Record &>(record));
  }
  QString text(const trecordobject &record, int column) const override {
    return cellText(static_cast<const Record &>(record), column);
  }
  QString hint(const trecordobject &record) const override {
    return hintText(static_cast<const Record &>(record));
  }
  RowColors colors(const trecordobject &, int row) const override {
    // Even rows take m_interc1 and odd rows m_interc2; the foreground stays 0.
    return {row % 2 == 0 ? m_context.settings.m_interc1 : m_context.settings.m_interc2, 0};
  }

private:
  const DeskContext &m_context;
};

// Card types and product types both hint with their typeName.
template <typename Type> QString typeHint(const Type &type) {
  return utf8(type.typeName);
}

// A setting's hint reuses its own cells: the card type name, a dash, then the product name.
QString settingHint(const tproductsetting_record &setting) {
  return productSettingCellText(setting, 1) + QLatin1Char('-') + productSettingCellText(setting, 2);
}

} // namespace

// consumeType 1 sells by uses and 0 by time, with the cycle's period word as the unit; any other
// value reads 未知.
QString cardUnitKindText(int consumeType, int cycleUnitType) {
  if (consumeType == 1) return QStringLiteral("次");
  if (consumeType == 0) return periodWord(cycleUnitType);
  return QStringLiteral("未知");
}

std::vector<ListColumn> cardTypeColumns() {
  // Every column orders by IID: the table knows no other order.
  return {{QStringLiteral("序号"), 50, 1},     {QStringLiteral("名称"), 120, 1},
          {QStringLiteral("单位类型"), 70, 1}, {QStringLiteral("默认购买量"), 80, 1},
          {QStringLiteral("时间类型"), 70, 1}, {QStringLiteral("有效期"), 70, 1},
          {QStringLiteral("单位价格"), 80, 1}, {QStringLiteral("最多借书"), 70, 1},
          {QStringLiteral("备注"), 150, 1}};
}

QString cardTypeCellText(const tcardtype_record &type, int column) {
  switch (column) {
  case 0:
    return QString::number(type.IID);
  case 1:
    return utf8(type.typeName);
  case 2:
    return cardUnitKindText(type.consumeType, type.cycleUnitType);
  case 3:
    return QString::number(type.defaultNumber);
  case 4:
    return periodWord(type.cycleUnitType);
  case 5:
    // The validity joins the duration and its period word, e.g. 30 followed by the word for the
    // card's cycle unit.
    return QString::number(type.defaultDuration) + periodWord(type.cycleUnitType);
  case 6:
    return moneyText(type.account);
  case 7:
    return QString::number(type.maxbookskeep);
  case 8:
    return utf8(type.description);
  default:
    return {};
  }
}

// The card type presenter shows cardTypeCellText's columns and hints with the type's name.
std::unique_ptr<RowPresenter> makeCardTypePresenter(const DeskContext &context) {
  return std::make_unique<
      ConfigPresenter<tcardtype_record, cardTypeCellText, typeHint<tcardtype_record>>>(context);
}

std::vector<ListColumn> productTypeColumns() {
  // Only "序号" sorts.
  return {{QStringLiteral("序号"), 50, 1},
          {QStringLiteral("名称"), 160, 0},
          {QStringLiteral("价格"), 80, 0, true},
          {QStringLiteral("备注"), 240, 0}};
}

QString productTypeCellText(const tproducttype_record &type, int column) {
  switch (column) {
  case 0:
    return QString::number(type.IID);
  case 1:
    return utf8(type.typeName);
  case 2:
    return moneyText(type.price);
  case 3:
    return utf8(type.description);
  default:
    return {};
  }
}

std::unique_ptr<RowPresenter> makeProductTypePresenter(const DeskContext &context) {
  return std::make_unique<
      ConfigPresenter<tproducttype_record, productTypeCellText, typeHint<tproducttype_record>>>(
      context);
}

std::vector<ListColumn> productSettingColumns() {
  return {{QStringLiteral("序号"), 50, 1},
          {QStringLiteral("会员卡类型"), 120, 1},
          {QStringLiteral("活动名称"), 160, 1},
          {QStringLiteral("单位参加次数"), 100, 1},
          {QStringLiteral("单位有效期(天)"), 100, 1, true}};
}

QString productSettingCellText(const tproductsetting_record &setting, int column) {
  switch (column) {
  case 0:
    return QString::number(setting.IID);
  case 1:
    // The card type shows by name, not by number.
    return cardTypeNameText(setting.cardtype);
  case 2:
    // The product type id is cast to int for the name lookup; no name found gives an empty cell.
    return library::product_getname(int(setting.producttypeid)).value_or(QString());
  case 3:
    return QString::number(setting.quantity);
  case 4:
    return QString::number(setting.duration);
  default:
    return {};
  }
}

std::unique_ptr<RowPresenter> makeProductSettingPresenter(const DeskContext &context) {
  // The setting presenter hints with settingHint rather than a type name, since settings have none
  // of their own.
  return std::make_unique<
      ConfigPresenter<tproductsetting_record, productSettingCellText, settingHint>>(context);
}

} // namespace desk
