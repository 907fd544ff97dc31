// A member's card account: charging (topping up) the card, the values the
// charge window proposes, consuming the activity products the card includes,
// and the card summary of the desk.
//
// The card type of the member decides the arithmetic: consumeType 1 is a card
// counted by uses, any other a card running for a period of cycleUnitType
// units (0 years, 1 months, 2 days); account is the price of one unit.
// Money in tenths of a yuan, times packed date-time values, texts UTF-8.
//
// account_charge and product_consume each run as one unit of work on the
// shared connection: on failure they return a value below 1, leave the code
// and text of the failure in the error state and change nothing. Main thread
// only.
#pragma once

#include <cstdint>

#include "kel_common/strings_types.h"
#include "kel_datetime/datetime.h"
#include "orlix_db/export.h"
#include "orlix_db/members.h"
#include "orlix_db/operation_results.h"

struct tproduct_consumeitem;

extern "C" {

// Sells units of the member's card: checks units x price == payment +
// discount and that newEndTime is the end time the card reaches (as
// account_charge_recommendvalues proposes it), then extends the card (and
// adds the uses of a card counted by uses), adds the product allowances the
// card type includes and writes the charge row. 1 done; -1 member not found
// or no card number (error 35 or 1); -2 the check failed (error 33 price,
// 34 end time, 45 card type); -3 card type missing (45), an allowance (40),
// the member (41) or the charge row (31) not stored.
ORLIX_DB_API int account_charge(const GUID *personGUID, const char *cardid, int payment, int units,
                                uint64_t newEndTime, int discount, const char *description);

// What the charge window proposes for the member: *units (kept when
// keepUnits is non-zero, else the card type's default purchase), the
// payment, the uses after the charge (0 for a card running for a period) and
// the new end time. 1, or 0 with nothing written when the card type is
// unknown.
ORLIX_DB_API int account_charge_recommendvalues(const tmember_record *member, int *payment,
                                                int *units, int *uses, TDateTime *endTime,
                                                int keepUnits);

// Records that the member used the products of items (producttypeid,
// quantity, payment, discount each): draws the allowances down (oldest row
// first), counts one use of a card counted by uses (at most once a day) and
// writes one consumption row per item. time 0 means now. 1, or:
// -1 no items or member or card number (error 1); -2 the card does not
// allow it (37 expired, 39 run out); -3 unknown card type (45) or a row not
// written (31); -4, -5, -9 no consumes, deposit or members table (29);
// -6 no allowance of the product (1); -7 allowance unreadable (1); -8
// allowance not stored (41); -11 no use left (41); -12 member not stored (41).
ORLIX_DB_API int product_consume(const tproduct_consumeitem *items, int count,
                                 const tmember_record *member, int64_t cardtype, const char *cardid,
                                 uint64_t time, const char *description);

// The card summary on day (0: now): *booksLeft (when given) the books the
// member may still borrow, and in items (up to capacity) per product type the
// quantity bought and left on allowances valid after day. The number of items
// filled; 0 when the card does not allow use on that day (books left not
// written); -1 no member record or unknown card type (error 1 or 45).
ORLIX_DB_API int member_account_statics(const tmember_record *member, int64_t cardtype,
                                        const char *cardid, int *booksLeft,
                                        tproduct_consumeitem *items, int capacity, uint64_t day);

// 64: the number of items a caller of member_account_statics provides.
ORLIX_DB_API int member_account_statics_consumelistsize(void);
}
