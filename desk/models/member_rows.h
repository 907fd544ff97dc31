// The member list's columns, row texts, hint and colours, and the expiry test
// that the list, the summary frame and the lending chains share.
#pragma once

#include "table_list_model.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class tmember_record;

namespace desk {

struct DeskContext;

std::vector<ListColumn> memberColumns();
std::unique_ptr<RowPresenter> makeMemberPresenter(const DeskContext &context);

// now with seconds (and milliseconds) cleared.
std::uint64_t nowToMinute(std::uint64_t now);
// A card that ends before the current minute (a zero end included) has expired.
bool cardExpired(std::uint64_t cardendtime, std::uint64_t now);
// "yyyy/mm/dd", empty for zero, "时间无效" for a value that is no calendar date.
QString memberDateText(std::uint64_t packed);
QString memberCellText(const tmember_record &member, int column);

} // namespace desk
