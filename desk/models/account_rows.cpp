/*
 * Row presenters for a member's products and product records: each copies records into the model,
 * gives cell and hint texts, and colours rows alternately from the settings. The column lists and
 * factories pair a presenter with its columns for a TableListModel.
 */
#include "account_rows.h"

#include "app_settings.h"
#include "desk_context.h"
#include "library_access.h"
#include "record_texts.h"
#include "text_format.h"

namespace desk {
namespace {

// Even rows take m_interc1 and odd rows m_interc2, e.g. row 3 gets m_interc2; the foreground stays
// 0.
RowColors alternating(const DeskContext &context, int row) {
  return {row % 2 == 0 ? context.settings.m_interc1 : context.settings.m_interc2, 0};
}

class ProductPresenter : public RowPresenter {
public:
  explicit ProductPresenter(const DeskContext &context) : m_context(context) {}
  // The copy rebuilds a ProductItemRecord, so only such records may be given to this presenter.
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<ProductItemRecord>(static_cast<const ProductItemRecord &>(record));
  }
  QString text(const trecordobject &record, int column) const override {
    const tproduct_consumeitem &item = static_cast<const ProductItemRecord &>(record).item;
    // Column 0 looks up the product type's name and stays empty when the lookup finds none; column
    // 1 shows the remaining count, e.g. 剩余：5 次.
    if (column == 0) return library::product_getname(item.producttypeid).value_or(QString());
    if (column == 1) return formatText("剩余：%d 次", item.instorage);
    return {};
  }
  // The hint is the product name alone.
  QString hint(const trecordobject &record) const override { return text(record, 0); }
  RowColors colors(const trecordobject &, int row) const override {
    return alternating(m_context, row);
  }

private:
  const DeskContext &m_context;
};

class DepositPresenter : public RowPresenter {
public:
  explicit DepositPresenter(const DeskContext &context) : m_context(context) {}
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<tdeposit_record>(static_cast<const tdeposit_record &>(record));
  }
  QString text(const trecordobject &record, int column) const override {
    const auto &deposit = static_cast<const tdeposit_record &>(record);
    switch (column) {
    case 0:
      return QString::number(deposit.IID);
    case 1:
      return QString::fromStdString(deposit.membername);
    case 2:
      return QString::fromStdString(deposit.cardid);
    case 3:
      return QString::fromStdString(deposit.producttypeName);
    case 4:
      return dateTimeText(deposit.expiredtime);
    case 5:
      return QString::number(deposit.totalquantity);
    case 6:
      return QString::number(deposit.instorage);
    default:
      return {};
    }
  }
  QString hint(const trecordobject &record) const override {
    // The hint puts the member's name over the product type's name, on two lines.
    const auto &deposit = static_cast<const tdeposit_record &>(record);
    return QString::fromStdString(deposit.membername) + QLatin1Char('\n') +
           QString::fromStdString(deposit.producttypeName);
  }
  RowColors colors(const trecordobject &, int row) const override {
    return alternating(m_context, row);
  }

private:
  const DeskContext &m_context;
};

} // namespace

std::vector<ListColumn> productColumns() {
  // The order value 0 matches the product type columns, where every column but 序号 is marked as not
  // sorting.
  return {{QStringLiteral("名称"), 0, 0}, {QStringLiteral("状态"), 160, 0}};
}

std::unique_ptr<RowPresenter> makeProductPresenter(const DeskContext &context) {
  return std::make_unique<ProductPresenter>(context);
}

// The deposit table orders only by IID: every header sorts by it.
std::vector<ListColumn> depositColumns() {
  return {{QStringLiteral("序号"), 60, 1},      {QStringLiteral("姓名"), 100, 1},
          {QStringLiteral("卡编号"), 80, 1},    {QStringLiteral("产品类型"), 120, 1},
          {QStringLiteral("过期时间"), 150, 1}, {QStringLiteral("总数"), 60, 1},
          {QStringLiteral("剩余"), 60, 1}};
}

std::unique_ptr<RowPresenter> makeDepositPresenter(const DeskContext &context) {
  return std::make_unique<DepositPresenter>(context);
}

} // namespace desk
