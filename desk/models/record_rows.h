// Columns and row presenters of the record lists: the borrow history, the
// charges and consumptions, the operation log and the operators.
#pragma once

#include "table_list_model.h"

#include <memory>
#include <vector>

namespace desk {

struct DeskContext;

std::vector<ListColumn> historyColumns();
std::unique_ptr<RowPresenter> makeHistoryPresenter(const DeskContext &context);

std::vector<ListColumn> consumeColumns();
std::unique_ptr<RowPresenter> makeConsumePresenter(const DeskContext &context);

std::vector<ListColumn> logColumns();
std::unique_ptr<RowPresenter> makeLogPresenter(const DeskContext &context);

// The operators' list never shows (nor copies) password values.
std::vector<ListColumn> userColumns();
std::unique_ptr<RowPresenter> makeUserPresenter(const DeskContext &context);

} // namespace desk
