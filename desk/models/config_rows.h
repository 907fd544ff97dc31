// Columns and row presenters of the configuration lists: card types, product
// types (activity products) and product settings, and the period words their
// cells share with the card type editor (periodWord, text_helpers.h).
#pragma once

#include "table_list_model.h"

#include <QString>

#include <memory>
#include <vector>

class tcardtype_record;
class tproductsetting_record;
class tproducttype_record;

namespace desk {

struct DeskContext;

// How a card type is sold: "次" for a card counted by uses, the period word
// for a card counted by time, "未知" otherwise.
QString cardUnitKindText(int consumeType, int cycleUnitType);

std::vector<ListColumn> cardTypeColumns();
QString cardTypeCellText(const tcardtype_record &type, int column);
std::unique_ptr<RowPresenter> makeCardTypePresenter(const DeskContext &context);

std::vector<ListColumn> productTypeColumns();
QString productTypeCellText(const tproducttype_record &type, int column);
std::unique_ptr<RowPresenter> makeProductTypePresenter(const DeskContext &context);

std::vector<ListColumn> productSettingColumns();
QString productSettingCellText(const tproductsetting_record &setting, int column);
std::unique_ptr<RowPresenter> makeProductSettingPresenter(const DeskContext &context);

} // namespace desk
