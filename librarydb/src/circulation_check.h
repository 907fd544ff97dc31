// Whether a member's card allows a lending or a consumption on a day.
#pragma once

#include <cstdint>

#include "orlix_db/export.h"
#include "orlix_db/operation_results.h"

class tmember_record;
struct tproduct_consumeitem;

namespace orlix_internal {

// Clears the error state; 1 when allowed, or: -1 no member (error 1); -2 the
// card ended before day (error 37 "card expired"); -3 booksToTake more books
// than the card type lets the member keep (error 38); -4 an item needs more
// than the allowances of its product valid after day hold (error 39
// "product:<type> run out!"). Reads producttypeid and quantity of the items.
ORLIX_DB_API int member_account_check_valid(const tmember_record *member, const char *cardid,
                                            int64_t cardtype, uint64_t day, int booksToTake,
                                            const tproduct_consumeitem *items, int itemCount);

} // namespace orlix_internal
