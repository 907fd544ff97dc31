// The card summary of the desk: books the member may still borrow and the
// allowances bought and left per product type.
#include "account_support.h"
#include "card_period.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/transaction.h"
#include "orlix_db/account.h"
#include "orlix_db/card_caches.h"

using namespace orlix_internal;

namespace {

constexpr int kConsumeListSize = 64;

// Whether a card counted by uses still shows its allowances on day: it has
// uses left, or its last use was that day. Without a members table the
// question is not asked (true).
int cardUsableOn(const tmember_record &member, const char *cardid, uint64_t day) {
  MembersTable members{create_com_memberstable_obj()};
  if (!members) return 1;
  if (static_cast<tmembersTable *>(members.get())->getCardRemainTimes(&member.personid, cardid) > 0)
    return 1;
  ConsumesTable consumes{create_com_consumestable_obj()};
  if (!consumes) {
    setLastError(KEL_ERROR_CREATE_TABLE, "create consume table failed");
    return 0;
  }
  const uint64_t last =
      static_cast<tconsumesTable *>(consumes.get())->getLastConsumeTime(member.IID, cardid);
  return last != 0 && TDateTime(day).dateEqual(last) ? 1 : 0;
}

} // namespace

extern "C" ORLIX_DB_API int member_account_statics(const tmember_record *member, int64_t cardtype,
                                                   const char *cardid, int *booksLeft,
                                                   tproduct_consumeitem *items, int capacity,
                                                   uint64_t day) {
  clearLastError();
  if (member == nullptr) return refuseArguments(CARD_SUMMARY_NO_MEMBER);
  const uint64_t when = day != 0 ? day : currentLocalTime();
  if (TDateTime(member->cardendtime) < TDateTime(when)) return CARD_SUMMARY_NOT_ALLOWED;
  const tcardtype_record *type = knownCardType(cardtype);
  if (type == nullptr) return CARD_SUMMARY_NO_MEMBER;
  const int maxbookskeep = type->maxbookskeep;
  const bool countedByUses = isCountedByUses(*type);

  ttransactionScope scope(operationsConnection());
  if (countedByUses && cardUsableOn(*member, cardid, when) == 0) return CARD_SUMMARY_NOT_ALLOWED;
  if (booksLeft != nullptr) *booksLeft = maxbookskeep - member->borrowbooks;
  if (capacity <= 0 || items == nullptr) return 0;
  DepositTable deposit{create_com_deposittable_obj()};
  if (!deposit) return 0;
  return static_cast<tdepositTable *>(deposit.get())
      ->getProductTotals(member->IID, cardid, when, items, capacity);
}

extern "C" ORLIX_DB_API int member_account_statics_consumelistsize(void) {
  return kConsumeListSize;
}
