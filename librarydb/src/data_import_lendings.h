// The lending state after an import. Merging records one by one cannot keep
// it whole: a book replaced by an older copy comes back on the shelf while
// its newer lending stays open, a member's count of books kept comes from
// another moment than his books. So, once every section is merged, the
// lending state is settled for the whole library by one rule, whatever the
// answers to the conflict questions were:
//
//   the newest history row of a book (by event time, then by row) stands;
//   when it is an open lending (action 0, status 0) to a member who exists,
//   the book is lent to that member, otherwise it is on the shelf; every
//   other open lending is marked returned; each member's count of books kept
//   is the number of books lent to him.
//
// Live lendings newer than the file are kept (they are the newest rows); a
// file restored into a library that lacks its lendings brings them in; a
// file whose own lending state contradicts itself is read by the same rule.
#pragma once

#include "kel_db/connection.h"

// Added to the conflict question of books, members and lendings, where the
// librarian decides.
inline constexpr const char *kLendingRuleQuestion =
    "\n\n注意：借阅状态不随本次选择改变。导入后每本书以它最新的一条借阅记录为准："
    "是未还的借出且借书会员存在时，书借出给该会员，否则书在库；其余未还的借出记录标为已还；"
    "会员手中持有书本数按借给他的书重新计算。";

// What settling changed.
struct tsettledlendings {
  int books = 0;   // marked lent or put back on the shelf
  int loans = 0;   // open lendings marked returned
  int members = 0; // counts of books kept corrected
  bool any() const { return books + loans + members > 0; }
};

// Settles the lending state by the rule above, inside the caller's
// transaction. False (error state set) when a statement fails.
bool settleLendings(CppSQLite3DB *db, tsettledlendings &settled);
