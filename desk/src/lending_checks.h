// What the library would refuse, asked before the librarian confirms: the
// lending, charge and consumption windows show each problem in red and keep
// "确定" disabled while one stands. The questions are the library's own
// (orlix_db/lending_checks.h, the same card and book rules its operations
// apply at commit), so a window never offers what the commit then refuses.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class tmember_record;
struct tproduct_consumeitem;

namespace desk {

// One thing the library would refuse, in Chinese with what to do next.
// bookIID names the book at fault (0: the member's card).
struct ChainProblem {
  std::int64_t bookIID = 0;
  QString text;
};

// Why book_borrow would refuse lending these books to the member on the day
// of now: the card (expired, or more books than it lets the member keep),
// then each book that is not on the shelf or no longer exists. Empty when
// the lending would be made.
std::vector<ChainProblem> lendingProblems(const tmember_record &member,
                                          const std::vector<std::int64_t> &bookIIDs,
                                          std::uint64_t now);

// Why product_consume would refuse the member one use of the product on the
// day of now (expired card, no uses left); empty when it would be recorded.
QString consumeProblem(const tmember_record &member, const tproduct_consumeitem &item,
                       std::uint64_t now);

// Why the member's card does not allow its use on the day of now (expired
// card); empty when it does.
QString cardProblem(const tmember_record &member, std::uint64_t now);

// Why account_charge would refuse these values at now; empty when it would
// be made.
QString chargeProblem(const tmember_record &member, int payment, int units,
                      std::uint64_t newEndTime, int discount, std::uint64_t now);

} // namespace desk
