// Renewing a lending: the book stays with the member and its due time moves
// on by one lending period.
//
// The new due time is the end (23:59:59) of the day one lending period after
// the later of the old due date and the renewal day: an early renewal never
// loses days, a late one gets a whole period from the day of the renewal.
//
// The number of renewals of a lending is kept in the "due" column of its
// history row (0 for a lending never renewed, which is what every lending
// is written with), so the data file keeps its format; each renewal also
// writes one entry into the operation log. Main thread only.
#pragma once

#include <cstdint>

#include "kel_common/strings_types.h"
#include "orlix_db/export.h"
#include "orlix_db/operation_results.h"

// The library's rules for renewals, from the desk's settings.
struct ORLIX_DB_API trenewal_rules {
  int loanDays = 30;      // length of one lending period, in days (at least 1)
  int maxRenewals = 2;    // renewals allowed per lending (0: none)
  int maxOverdueDays = 0; // a lending overdue by more calendar days is not renewed
};

extern "C" {

// Renews the open lending of the book by the member of memberGUID holding
// card cardid, at time (0: now). Writes the new due time into *newDue (when
// given). One nested transaction: the lending and its log entry change
// together or not at all. 1, or one of RenewResult with the error state:
// error 1 bad arguments; 35 no such member; 37 the card has expired; 36 the
// member holds no open lending of the book; 44 the lending was renewed as
// often as allowed; 34 the lending is overdue for too long; 41 the lending
// could not be changed; 40 the log entry could not be written.
ORLIX_DB_API int book_renew(int64_t bookIID, const GUID *memberGUID, const char *cardid,
                            const trenewal_rules *rules, uint64_t time, uint64_t *newDue);
}
