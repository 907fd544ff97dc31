// Charging a member's card: the price and end-time check, the proposal of the
// charge window, and the charge itself (card, allowances and charge row in
// one nested transaction).
#include <cstdio>

#include "account_internal.h"
#include "account_support.h"
#include "card_caches_store.h"
#include "card_period.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "orlix_db/account.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/producttypes.h"

#include <vector>

using namespace orlix_internal;

namespace {

// Text longer than the 256-byte buffer is cut off by snprintf rather than written past it, so long
// messages reach setLastError truncated.
template <class... Args> void setErrorFormatted(int code, const char *format, Args... args) {
  char text[256];
  std::snprintf(text, sizeof text, format, args...);
  setLastError(code, text);
}

// Adds the allowances that units of the card type include: one deposit row
// per product type with a setting for the card type. 1, or -3 with error 40
// (29 without a deposit table).
int addAllowances(const tmember_record &member, const char *cardid, int units,
                  uint64_t newEndTime) {
  DepositTable deposit{create_com_deposittable_obj()};
  if (!deposit) {
    setLastError(KEL_ERROR_CREATE_TABLE, "create deposit table failed");
    return CHARGE_NOT_STORED;
  }
  // Every product type in the cache, by IID: a deleted product type leaves a
  // gap, and counting 1 .. number of types would skip the ones after it.
  std::vector<int64_t> productTypes;
  for (const auto &type :
       readRecordCache<tproducttypesTable, tproducttype_record>(tcachedtable::producttypes).records)
    productTypes.push_back(type->IID);
  // Quantity is units times the setting's per-unit quantity: 3 units of a type whose setting gives
  // 2 yields one row of 6. A product type with no setting, or a non-positive result, gets no row.
  for (const int64_t producttype : productTypes) {
    const tproductsetting_record *setting = productsettings_record(member.cardtype, producttype);
    const int quantity = setting != nullptr ? units * setting->quantity : 0;
    if (quantity <= 0) continue;
    tdeposit_record allowance;
    allowance.memberid = member.IID;
    allowance.cardid = cardid;
    allowance.producttypeid = static_cast<int>(producttype);
    allowance.totalquantity = quantity;
    // Units left start equal to the total; consumption later draws instorage down while
    // totalquantity keeps what was bought.
    allowance.instorage = quantity;
    // Each allowance expires together with the card's new end time.
    allowance.expiredtime = newEndTime;
    // The first failing append stops the loop; rows appended for earlier product types are not
    // removed here.
    if (deposit->append(&allowance, 0) < 1) {
      setErrorFormatted(KEL_ERROR_APPEND_FAILED, "failed to add product:%d",
                        static_cast<int>(producttype));
      return CHARGE_NOT_STORED;
    }
  }
  return 1;
}

// The steps run in a fixed order (check, member update, allowances, charge row), and each failure
// returns before any later step runs.
int chargeMember(tmemberstable_interface *members, const GUID *personGUID, const char *cardid,
                 int payment, int units, uint64_t newEndTime, int discount, const char *description,
                 uint64_t now) {
  const tmember_record *found = members->findByPersonID(personGUID);
  KEL_Log_AssertA(found != nullptr, kSourceName, __LINE__);
  if (found == nullptr || found->IID <= 0) {
    setLastError(KEL_ERROR_NO_MEMBER, "member is not exist");
    return CHARGE_NO_MEMBER;
  }
  // stored keeps the row as read so updateChangedColumns can compare it with the edited copy and
  // write only the columns that differ.
  const tmember_record stored = *found;
  tmember_record member = stored;
  // The check must run before cardendtime is overwritten: it computes the expected end from the
  // member's current end time.
  if (!account_charge_check(&member, payment, units, newEndTime, discount, now)) {
    KEL_Log_Error("account_charge_check() failed,so ignore.");
    return CHARGE_CHECK_FAILED;
  }
  const tcardtype_record *cachedType = knownCardType(member.cardtype);
  // knownCardType has already set the invalid-card-type error.
  if (cachedType == nullptr) return CHARGE_NOT_STORED;
  const bool countedByUses = isCountedByUses(*cachedType);

  // The old end is saved before it is replaced, because the charged period starts from it.
  const uint64_t oldEndTime = member.cardendtime;
  // Only cards counted by uses gain uses: 3 left plus a charge of 10 units gives 13.
  if (countedByUses) member.cardRemainTimes += units;
  // Cards not counted by uses record 0 remaining uses in the charge row.
  const int remainingUses = countedByUses ? member.cardRemainTimes : 0;
  member.cardendtime = newEndTime;
  // A card that was not extended must not be paid for.
  if (static_cast<tmembersTable *>(members)->updateChangedColumns(member.IID, stored, member) < 1) {
    setLastError(KEL_ERROR_UPDATE_FAILED, "update member record failed");
    return CHARGE_NOT_STORED;
  }

  const int allowances = addAllowances(member, cardid, units, newEndTime);
  // addAllowances returns 1 or CHARGE_NOT_STORED, which is passed on unchanged.
  if (allowances < 1) return allowances;

  ConsumesTable consumes{create_com_consumestable_obj()};
  // A missing table is only logged here; the charge then stops at the append check below.
  if (!consumes) KEL_Error(0, kSourceName, __LINE__);
  // The charged period starts at 00:00:00 on the day after the old end time, so a card ending at
  // any hour of day D covers from the start of day D+1.
  TDateTime periodStart(oldEndTime);
  periodStart.incDay(1);
  periodStart.setTime(0, 0, 0);
  tconsume_record charge = ledgerRow(member.IID, cardid, CONSUME_TYPE_CHARGE, description);
  charge.account = payment;
  charge.discount = discount;
  charge.productquantity = units;
  charge.consumetime = now;
  charge.producstarttime = periodStart.asUInt64();
  charge.productendtime = newEndTime;
  // The row records the uses left after this charge, or 0 for cards not counted by uses.
  charge.cardRemainTimes = remainingUses;
  // The charge row is the only record of the payment: without it the whole
  // charge is taken back.
  if (!consumes || consumes->append(&charge, 0) < 1) {
    setLastError(KEL_ERROR_CONSUME_NOT_ADDED, nullptr);
    return CHARGE_NOT_STORED;
  }
  return CHARGE_DONE;
}

} // namespace

namespace orlix_internal {

// Clearing the last error first means a true result leaves no stale error behind.
bool account_charge_check(const tmember_record *member, int payment, int units, uint64_t newEndTime,
                          int discount, uint64_t now) {
  clearLastError();
  const tcardtype_record *type = member != nullptr ? cardtypes_record(member->cardtype) : nullptr;
  if (type == nullptr) {
    KEL_Error(0, kSourceName, __LINE__);
    setLastError(KEL_ERROR_INVALID_CARD_TYPE, "invalid cardtype");
    return false;
  }
  // Nothing may be sold for nothing, nor paid back through a negative amount.
  if (units <= 0 || payment < 0 || discount < 0) {
    setErrorFormatted(KEL_ERROR_AMOUNTS_MISMATCH, "invalid charge:units %d,payment %d,discount %d",
                      units, payment, discount);
    return false;
  }
  // Both sides are widened to 64 bits before multiplying. For example, a type costing 100 with 3
  // units needs payment plus discount to equal 300, such as 250 and 50.
  if (static_cast<int64_t>(units) * type->account != static_cast<int64_t>(payment) + discount) {
    setErrorFormatted(KEL_ERROR_AMOUNTS_MISMATCH, "%dx%d not equal (%d + %d)", units, type->account,
                      payment, discount);
    return false;
  }
  // A non-positive default duration is only logged; the end-time check still runs.
  if (type->defaultDuration <= 0) KEL_Error(0, kSourceName, __LINE__);

  // The caller's end time must match the computed one exactly; any difference is reported with
  // both dates.
  const uint64_t expected = cardPeriodEndTime(member->cardendtime, *type, units, now);
  if (expected == newEndTime) return true;
  setErrorFormatted(KEL_ERROR_TIME_ORDER, "Expired time is incorrect:%s,expected:%s",
                    TDateTime(newEndTime).asDateString().p(),
                    TDateTime(expected).asDateString().p());
  return false;
}

int account_charge_at(const GUID *personGUID, const char *cardid, int payment, int units,
                      uint64_t newEndTime, int discount, const char *description, uint64_t now) {
  TKELLogAutoTicks ticks("account_charge");
  clearLastError();
  // end is used only to print the requested end time in the log line.
  const TDateTime end(newEndTime);
  KEL_Log_Info("memberguid:%s,cardid:%s,payment:%d,chargevalue:%d,endtime:%d-%d-%d "
               "%d:%d,discount:%d",
               guidText(personGUID).c_str(), cardid != nullptr ? cardid : "", payment, units,
               end.year(), end.month(), end.day(), end.hour(), end.minute(), discount);
  // Allowances and charge rows are found by card number: a charge without
  // one could never be consumed or listed.
  if (isZeroGUID(personGUID) || isEmptyText(cardid)) {
    KEL_Error(0, kSourceName, __LINE__);
    return refuseArguments(CHARGE_NO_MEMBER);
  }
  MembersTable members{create_com_memberstable_obj()};
  if (!members) {
    KEL_Error(0, kSourceName, __LINE__);
    setLastError(KEL_ERROR_NO_MEMBER, "member is not exist");
    return CHARGE_NO_MEMBER;
  }
  // The lambda captures by reference, so members must outlive the call; it does, since it lives
  // until this function returns.
  return inOperationTransaction(CHARGE_NOT_STORED, [&] {
    return chargeMember(members.get(), personGUID, cardid, payment, units, newEndTime, discount,
                        description, now);
  });
}

// units is required and the other outputs are optional; returns 0 without writing anything if the
// card type is unknown or units is null.
int account_charge_recommendvalues_at(const tmember_record *member, int *payment, int *units,
                                      int *uses, uint64_t *endTime, int keepUnits, uint64_t now) {
  const tcardtype_record *type = member != nullptr ? cardtypes_record(member->cardtype) : nullptr;
  if (type == nullptr || units == nullptr) return 0;
  const bool countedByUses = isCountedByUses(*type);
  // With keepUnits nonzero, the caller's *units is kept as input. Otherwise it becomes the type's
  // default number for cards counted by uses, or 1.
  if (keepUnits == 0) *units = countedByUses ? type->defaultNumber : 1;
  if (payment != nullptr) *payment = type->account * *units;
  if (uses != nullptr) *uses = countedByUses ? member->cardRemainTimes + *units : 0;
  // This uses the same cardPeriodEndTime as account_charge_check, so the proposed payment (with
  // discount 0), units and end time pass the check for the same now. For example, 2 units at 100
  // gives a payment of 200.
  if (endTime != nullptr) *endTime = cardPeriodEndTime(member->cardendtime, *type, *units, now);
  return 1;
}

} // namespace orlix_internal

extern "C" ORLIX_DB_API int account_charge(const GUID *personGUID, const char *cardid, int payment,
                                           int units, uint64_t newEndTime, int discount,
                                           const char *description) {
  // Charges against the current local time.
  return account_charge_at(personGUID, cardid, payment, units, newEndTime, discount, description,
                           currentLocalTime());
}

extern "C" ORLIX_DB_API int account_charge_recommendvalues(const tmember_record *member,
                                                           int *payment, int *units, int *uses,
                                                           TDateTime *endTime, int keepUnits) {
  // The end time is computed as a number and written into the caller's TDateTime only on success;
  // on failure *endTime is left untouched.
  uint64_t end = 0;
  const int result = account_charge_recommendvalues_at(member, payment, units, uses, &end,
                                                       keepUnits, currentLocalTime());
  if (result == 1 && endTime != nullptr) endTime->setUInt64(end);
  return result;
}
