// The rules that tie the lending state together, as counts of the rows that
// break each: a book on the shelf names no borrower; a lent book names an
// existing member and has exactly one open lending (action 0, status 0), to
// that member; every open lending's book is lent to its member; each
// member's count of books kept is the number of books lent to him.
#pragma once

#include "orlix_db/shared_connection.h"

#include <cstdint>
#include <ostream>

namespace orlix_test {

struct tlendingviolations {
  int64_t shelvedWithBorrower = -1;
  int64_t lentToNobody = -1;
  int64_t lentWithoutOneOpenLoan = -1;
  int64_t openLoanOfAnotherState = -1;
  int64_t wrongBookCount = -1;
  bool operator==(const tlendingviolations &) const = default;
  static tlendingviolations none() { return {0, 0, 0, 0, 0}; }
};

inline tlendingviolations lendingViolations() {
  const auto count = [](const char *sql) {
    int64_t value = -1;
    return orlix_current_db()->execScalar64(sql, &value) == 1 ? value : -1;
  };
  tlendingviolations found;
  found.shelvedWithBorrower =
      count("SELECT count(*) FROM books WHERE (bookstatus&1)=1 AND borrower<>zeroblob(16)");
  found.lentToNobody = count("SELECT count(*) FROM books WHERE (bookstatus&1)=0 AND borrower NOT "
                             "IN (SELECT personid FROM members)");
  found.lentWithoutOneOpenLoan =
      count("SELECT count(*) FROM books b WHERE (b.bookstatus&1)=0 AND (SELECT count(*) FROM his h "
            "WHERE h.bookid=b.IID AND h.action=0 AND h.status=0 AND h.borrower=b.borrower)<>1");
  found.openLoanOfAnotherState =
      count("SELECT count(*) FROM his h WHERE h.action=0 AND h.status=0 AND NOT EXISTS (SELECT 1 "
            "FROM books b WHERE b.IID=h.bookid AND (b.bookstatus&1)=0 AND b.borrower=h.borrower)");
  found.wrongBookCount =
      count("SELECT count(*) FROM members m WHERE m.borrowbooks<>(SELECT count(*) FROM books b "
            "WHERE (b.bookstatus&1)=0 AND b.borrower=m.personid)");
  return found;
}

inline void PrintTo(const tlendingviolations &v, std::ostream *out) {
  *out << "shelvedWithBorrower " << v.shelvedWithBorrower << ", lentToNobody " << v.lentToNobody
       << ", lentWithoutOneOpenLoan " << v.lentWithoutOneOpenLoan << ", openLoanOfAnotherState "
       << v.openLoanOfAnotherState << ", wrongBookCount " << v.wrongBookCount;
}

} // namespace orlix_test
