// The lists of a member's products: the products a member can still use
// (product selection window) and the member product records (deposit
// window).
#pragma once

#include "table_list_model.h"

#include <orlix_db/deposit.h>

#include <kel_db/record.h>

#include <memory>
#include <vector>

namespace desk {

struct DeskContext;

// One product of a member's card summary as a list row; its IID is the
// product type.
class ProductItemRecord : public trecordobject {
public:
  explicit ProductItemRecord(const tproduct_consumeitem &value) : item(value) {
    IID = value.producttypeid;
  }
  tproduct_consumeitem item;
};

// "名称" and "状态" ("剩余：%d 次").
std::vector<ListColumn> productColumns();
std::unique_ptr<RowPresenter> makeProductPresenter(const DeskContext &context);

// "序号", "姓名", "卡编号", "产品类型", "过期时间", "总数", "剩余".
std::vector<ListColumn> depositColumns();
std::unique_ptr<RowPresenter> makeDepositPresenter(const DeskContext &context);

} // namespace desk
