// Rows of the record-keeping tables as the ledger and the lending tests file
// them: consumes rows and the allowances (deposit rows) of a card.
#pragma once

#include "orlix_db/consumes.h"
#include "orlix_db/deposit.h"

#include <cstdint>
#include <string>

namespace ledger_test {

// A consumes row of member on card: 12.0 yuan less 1.0 discount for two of
// the product, its period from time to a second later, 7 uses left.
inline tconsume_record consumeRow(int64_t member, const std::string &card, unsigned type,
                                  uint64_t time) {
  tconsume_record record;
  record.memberid = member;
  record.cardid = card;
  record.consumetype = static_cast<int>(type);
  record.consumetime = time;
  record.account = 120;
  record.discount = 10;
  record.productquantity = 2;
  record.producstarttime = time;
  record.productendtime = time + 1;
  record.cardRemainTimes = 7;
  record.description = "周一的故事会";
  return record;
}

// An allowance of member's card: total units of the product bought, left of
// them still unused, valid until expiry.
inline tdeposit_record allowanceRow(int64_t member, const std::string &card, int product, int total,
                                    int left, uint64_t expiry) {
  tdeposit_record record;
  record.memberid = member;
  record.cardid = card;
  record.producttypeid = product;
  record.totalquantity = total;
  record.instorage = left;
  record.expiredtime = expiry;
  return record;
}

} // namespace ledger_test
