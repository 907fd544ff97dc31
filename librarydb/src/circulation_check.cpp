/*
 * Decides whether a member's card allows an action on a day, checking in order: the card's end
 * time against the day, then the card type's book limit against books kept plus books to take,
 * then each requested product quantity against the totals read from the deposit table. The first
 * failing check sets the error and returns its own result; passing all of them answers
 * CARD_CHECK_ALLOWED.
 */
#include "circulation_check.h"

#include <cstdio>

#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/deposit.h"
#include "orlix_db/members.h"

namespace orlix_internal {

namespace {
// The product types a member may hold allowances of at once.
constexpr int kProductTotalsCapacity = 64;

// A product type missing from the totals has 0 left, so any positive request for it fails.
int quantityLeft(const tproduct_consumeitem *totals, int totalCount, int producttypeid) {
  for (int i = 0; i < totalCount; ++i)
    if (totals[i].producttypeid == producttypeid) return totals[i].instorage;
  return 0;
}
} // namespace

int member_account_check_valid(const tmember_record *member, const char *cardid, int64_t cardtype,
                               uint64_t day, int booksToTake, const tproduct_consumeitem *items,
                               int itemCount) {
  TKELLogAutoTicks ticks("member_account_check_valid");
  clearLastError();
  if (member == nullptr) return refuseArguments(CARD_CHECK_NO_MEMBER);
  // Only an end strictly before the day refuses; a card ending on the day itself passes.
  if (TDateTime(member->cardendtime) < TDateTime(day)) {
    setLastError(KEL_ERROR_CARD_EXPIRED, "card expired");
    return CARD_CHECK_EXPIRED;
  }
  if (booksToTake > 0) {
    const tcardtype_record *type = cardtypes_record(cardtype);
    // An unknown card type sets no limit. With maxbookskeep 5, 3 books kept and 3 to take, 5 < 6
    // refuses.
    if (type != nullptr && type->maxbookskeep < booksToTake + member->borrowbooks) {
      setLastError(KEL_ERROR_TOO_MANY_BOOKS, "books keeped has reach maximum number");
      return CARD_CHECK_TOO_MANY_BOOKS;
    }
  }
  if (items == nullptr || itemCount <= 0) return CARD_CHECK_ALLOWED;

  tproduct_consumeitem totals[kProductTotalsCapacity] = {};
  int totalCount = 0;
  // Without a deposit table totalCount stays 0, so every item with a positive quantity is refused
  // as used up.
  if (DepositTable deposit{create_com_deposittable_obj()}) {
    totalCount = static_cast<tdepositTable *>(deposit.get())
                     ->getProductTotals(member->IID, cardid, day, totals, kProductTotalsCapacity);
  }
  for (int i = 0; i < itemCount; ++i) {
    if (quantityLeft(totals, totalCount, items[i].producttypeid) < items[i].quantity) {
      char text[64];
      std::snprintf(text, sizeof text, "product:%d run out!", items[i].producttypeid);
      setLastError(KEL_ERROR_PRODUCT_USED_UP, text);
      return CARD_CHECK_PRODUCT_USED_UP;
    }
  }
  return CARD_CHECK_ALLOWED;
}

} // namespace orlix_internal
