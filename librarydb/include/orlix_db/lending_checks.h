// The questions the lending and account operations ask before they change
// anything, for callers that want the answer before they commit (a window
// that shows what would be refused). Each gives the same answer the operation
// will give for the same data and time, and changes nothing.
#pragma once

#include <cstdint>

#include "orlix_db/books_record.h"
#include "orlix_db/export.h"
#include "orlix_db/operation_results.h"

class tmember_record;
struct tproduct_consumeitem;

extern "C" {

// 1 when the copy is on the shelf and lent to nobody (book_borrow lends only
// such a copy), otherwise 0.
ORLIX_DB_API int book_on_shelf(const tbook_record *book);

} // extern "C"

namespace orlix_internal {

// Clears the error state; 1 when allowed, or: -1 no member (error 1); -2 the
// card ended before day (error 37 "card expired"); -3 booksToTake more books
// than the card type lets the member keep (error 38); -4 an item needs more
// than the allowances of its product valid after day hold (error 39
// "product:<type> run out!"). Reads producttypeid and quantity of the items.
ORLIX_DB_API int member_account_check_valid(const tmember_record *member, const char *cardid,
                                            int64_t cardtype, uint64_t day, int booksToTake,
                                            const tproduct_consumeitem *items, int itemCount);

// Clears the error state; true when units of the member's card type cost
// payment + discount and newEndTime is the end time the card reaches with
// them (card period arithmetic with now). Otherwise false with error 45
// "invalid cardtype", 33 (units below 1, a negative amount, or the price
// "<units>x<price> not equal (<payment> + <discount>)") or 34 "Expired time
// is incorrect:<given>,expected:<computed>".
ORLIX_DB_API bool account_charge_check(const tmember_record *member, int payment, int units,
                                       uint64_t newEndTime, int discount, uint64_t now);

} // namespace orlix_internal
