// The receipts of the desk's chains, made from what a chain just stored: a
// charge, a consumption, a lending. The print desk adds the library's name
// and the operator when it keeps or prints them.
#pragma once

#include "receipt.h"

#include <cstdint>
#include <string>
#include <vector>

class tmember_record;

namespace desk {

struct ChargeReceiptValues {
  int paymentTenths = 0; // tenths of a yuan
  int discountTenths = 0;
  int units = 0; // uses added to a card counted by uses
  bool countedByUses = false;
  std::uint64_t newEndTime = 0;
};

Receipt chargeReceipt(const tmember_record &member, const ChargeReceiptValues &values,
                      std::uint64_t now);
Receipt consumeReceipt(const tmember_record &member, const QString &product, int paymentTenths,
                       std::uint64_t now);
Receipt lendingReceipt(const tmember_record &member, const std::vector<std::string> &titles,
                       std::uint64_t dueTime, std::uint64_t now);

} // namespace desk
