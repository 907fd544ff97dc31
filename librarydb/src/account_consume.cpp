// Consuming activity products: the allowances are drawn down, a card counted
// by uses loses one use (at most once a day), and each item gets its
// consumption row, all in one nested transaction.
#include <algorithm>
#include <cstdio>

#include "account_support.h"
#include "card_period.h"
#include "circulation_check.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "kel_db/sql_text.h"
#include "orlix_db/account.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/shared_connection.h"

#include <sqlcipher/sqlite3.h>

#include <string>
#include <vector>

using namespace orlix_internal;

namespace {

// One of the member's allowances as the draw reads it.
struct Allowance {
  int64_t IID;
  int producttypeid;
  int instorage;
};

int onAllowanceRow(void *argument, int, sqlite3_stmt *row) {
  static_cast<std::vector<Allowance> *>(argument)->push_back(
      {kel_db::columnInt64(row, 0), kel_db::columnInt(row, 1), kel_db::columnInt(row, 2)});
  return 0;
}

// The member's allowances on the card that are valid after time, oldest row
// (lowest IID) first; rows whose member or product type is gone are left
// out, as the deposit table's own list leaves them. The statement and the
// update below keep the same text whatever the values, so the connection
// prepares each once.
//
// The rows are selected by member, card and time only, and other products'
// rows are skipped by the caller: with a product filter too, the engine may
// read the rows through the product type index, i.e. every member's
// allowances of that product, instead of the member's few rows.
bool readAllowances(CppSQLite3DB &db, const tmember_record &member, const char *cardid,
                    uint64_t time, std::vector<Allowance> &rows) {
  const std::string number = cardid;
  kel_db::BoundSql sql;
  sql.text("SELECT deposit.IID,deposit.producttypeid,deposit.instorage FROM deposit JOIN members "
           "ON members.IID=deposit.memberid JOIN producttypes ON "
           "producttypes.IID=deposit.producttypeid WHERE deposit.memberid=")
      .value(member.IID)
      .text(" AND deposit.cardid=")
      .param(kel_db::textParam(number))
      .text(" AND deposit.expiredtime>")
      .unsignedValue(time)
      .text(" ORDER BY deposit.IID");
  return db.execRowsCached(sql, onAllowanceRow, &rows) >= 0;
}

// Writes the units left of one allowance: the one column that changed.
bool storeUnitsLeft(CppSQLite3DB &db, int64_t allowanceIID, int unitsLeft) {
  kel_db::BoundSql sql;
  sql.text("UPDATE deposit SET instorage=")
      .value(unitsLeft)
      .text(" WHERE iid=")
      .value(allowanceIID);
  return db.execUpdateCached(sql) == 1;
}

// Draws quantity of the item's product from the member's allowances on the
// card that are valid after time, oldest row first, each down to 0 before
// the next: a row driven below 0 while a newer one kept its units would hand
// the member free uses once the older row expired.
int drawAllowances(const tmember_record &member, const char *cardid,
                   const tproduct_consumeitem &item, uint64_t time) {
  CppSQLite3DB *db = orlix_current_db();
  std::vector<Allowance> rows;
  if (db == nullptr || !readAllowances(*db, member, cardid, time, rows)) {
    KEL_Error(0, kSourceName, __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, "read deposit record failed");
    return CONSUME_ALLOWANCE_UNREADABLE;
  }
  int remaining = item.quantity;
  bool productFound = false;
  for (const Allowance &row : rows) {
    if (remaining <= 0) break;
    if (row.producttypeid != item.producttypeid) continue;
    productFound = true;
    if (row.instorage <= 0) continue;
    const int taken = std::min(row.instorage, remaining);
    if (!storeUnitsLeft(*db, row.IID, row.instorage - taken)) {
      setLastError(KEL_ERROR_UPDATE_FAILED, "update deposit recorde failed");
      return CONSUME_ALLOWANCE_NOT_STORED;
    }
    remaining -= taken;
  }
  if (!productFound) {
    KEL_Error(0, kSourceName, __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, "product is not found in database");
    return CONSUME_NO_ALLOWANCE;
  }
  if (remaining > 0) {
    // Rows that ran out between midnight and the time of the consumption.
    char text[64];
    std::snprintf(text, sizeof text, "product:%d run out!", item.producttypeid);
    setLastError(KEL_ERROR_PRODUCT_USED_UP, text);
    return CONSUME_CARD_REFUSED;
  }
  return CONSUME_DONE;
}

class Consumption {
public:
  Consumption(const tmember_record &member, const char *cardid, uint64_t time,
              const char *description)
      : member_(member), cardid_(cardid), time_(time), description_(description) {}

  int run(const tproduct_consumeitem *items, int count, int64_t cardtype) {
    if (member_account_check_valid(&member_, cardid_, cardtype, withTimeOfDay(time_, 0, 0, 0), 0,
                                   items, count) < 1)
      return CONSUME_CARD_REFUSED;
    const tcardtype_record *type = knownCardType(cardtype);
    if (type == nullptr) return CONSUME_NOT_RECORDED;
    countedByUses_ = isCountedByUses(*type);

    consumes_.reset(create_com_consumestable_obj());
    if (!consumes_) {
      KEL_Error(0, kSourceName, __LINE__);
      setLastError(KEL_ERROR_CREATE_TABLE, "create consume table failed");
      return CONSUME_NO_CONSUMES_TABLE;
    }
    uint64_t last =
        static_cast<tconsumesTable *>(consumes_.get())->getLastConsumeTime(member_.IID, cardid_);
    KEL_Log_Info("lastconsumetime:%s", TDateTime(last).asDateTimeString().p());

    for (int i = 0; i < count; ++i) {
      const int result = consumeItem(items[i], last);
      if (result < 1) return result;
      last = time_;
    }
    return CONSUME_DONE;
  }

private:
  int consumeItem(const tproduct_consumeitem &item, uint64_t last) {
    TKELLogAutoTicks ticks("consume producttypeid", ":%d", item.producttypeid);
    int remainingUses = member_.cardRemainTimes;
    // A card counted by uses pays one use per day of visits, whatever is
    // consumed that day. The day is that of the consumption being recorded.
    if (countedByUses_ && last != 0 && TDateTime(time_).dateEqual(last)) {
      KEL_Log_Info("timecard and consume day is same as last time,so ignore.");
    } else {
      const int drawn = drawAllowances(member_, cardid_, item, time_);
      if (drawn < 1) return drawn;
      if (countedByUses_) {
        const int counted = countUse(remainingUses);
        if (counted < 1) return counted;
      }
    }

    const unsigned kind = CONSUME_TYPE_PRODUCT |
                          (static_cast<unsigned>(item.producttypeid) & CONSUME_TYPE_PRODUCT_MASK);
    tconsume_record row = ledgerRow(member_.IID, cardid_, kind, description_);
    row.account = item.payment;
    row.discount = item.discount;
    row.productquantity = item.quantity;
    row.consumetime = time_;
    row.producstarttime = time_;
    row.productendtime = withTimeOfDay(time_, 23, 59, 59);
    row.cardRemainTimes = remainingUses;
    if (consumes_->append(&row, 0) < 1) {
      setLastError(KEL_ERROR_CONSUME_NOT_ADDED, nullptr);
      return CONSUME_NOT_RECORDED;
    }
    return CONSUME_DONE;
  }

  // One use off the card: the uses left go to remainingUses. 1 or the failure.
  int countUse(int &remainingUses) {
    if (!members_) {
      members_.reset(create_com_memberstable_obj());
      if (!members_) {
        setLastError(KEL_ERROR_CREATE_TABLE, "create membertable failed");
        return CONSUME_NO_MEMBERS_TABLE;
      }
    }
    tmember_record counted = member_;
    counted.cardRemainTimes -= 1;
    remainingUses = counted.cardRemainTimes;
    KEL_Log_Info("%s cardRemainTimes dec to %d", counted.membername.c_str(), remainingUses);
    if (remainingUses < 0) {
      setLastError(KEL_ERROR_UPDATE_FAILED, "invalid borrow books number");
      return CONSUME_NO_USE_LEFT;
    }
    if (static_cast<tmembersTable *>(members_.get())
            ->updateChangedColumns(counted.IID, member_, counted) < 1) {
      setLastError(KEL_ERROR_UPDATE_FAILED, "update member record failed");
      return CONSUME_MEMBER_NOT_STORED;
    }
    return CONSUME_DONE;
  }

  const tmember_record &member_;
  const char *cardid_;
  uint64_t time_;
  const char *description_;
  bool countedByUses_ = false;
  ConsumesTable consumes_;
  MembersTable members_;
};

} // namespace

extern "C" ORLIX_DB_API int product_consume(const tproduct_consumeitem *items, int count,
                                            const tmember_record *member, int64_t cardtype,
                                            const char *cardid, uint64_t time,
                                            const char *description) {
  TKELLogAutoTicks ticks("product_consume");
  clearLastError();
  if (items == nullptr || count <= 0 || member == nullptr || isEmptyText(cardid))
    return refuseArguments(CONSUME_BAD_ARGUMENTS);
  KEL_Log_Info("name:%s,memberid:%lld,cartype:%d,cardid:%s", member->membername.c_str(),
               static_cast<long long>(member->IID), static_cast<int>(cardtype), cardid);
  for (int i = 0; i < count; ++i)
    KEL_Log_Info("producttypeid:%d,quantity:%d", items[i].producttypeid, items[i].quantity);

  const uint64_t consumeTime = time != 0 ? time : currentLocalTime();
  // The table objects end after the scope, as the transaction they wrote in.
  Consumption consumption(*member, cardid, consumeTime, description);
  return inOperationTransaction(CONSUME_NOT_RECORDED,
                                [&] { return consumption.run(items, count, cardtype); });
}
