// Deleting books, members, card types, product types and product settings,
// each refused while other rows still rely on the record: a lent book (its
// member's count of books kept and the open loan would be left behind), a
// member holding books (returning starts from the member, so the books would
// stay lent for good), a card type held by members or settings, a product
// type named by settings, allowances or consumption rows, a product setting
// that open allowances were bought under.
//
// Each function clears the error state on entry and runs the check and the
// deletion in one transaction of the shared connection, so a record cannot
// come into use between them (the outermost transaction takes the write lock
// before the check reads). A refusal deletes nothing at all and answers
// RECORDS_DELETE_IN_USE with the records at fault and their counts; other
// results are those of RecordsDeleteResult (operation_results.h).
#pragma once

#include <cstdint>

#include "kel_common/strings_types.h"
#include "orlix_db/export.h"
#include "orlix_db/operation_results.h"

// What a record of the configuration is used by: counts[] by the kind's
// ConfigUsageCount indexes, the unused ones 0.
struct tconfig_usage {
  int64_t IID;
  int64_t counts[3];
};

// The counts of tconfig_usage of each kind of configuration record.
enum ConfigUsageCount : int {
  CARDTYPE_USED_BY_MEMBERS = 0,
  CARDTYPE_USED_BY_SETTINGS = 1,
  PRODUCTTYPE_USED_BY_SETTINGS = 0,
  PRODUCTTYPE_USED_BY_ALLOWANCES = 1,
  PRODUCTTYPE_USED_BY_CONSUMES = 2, // consumption rows of the product (131072|IID)
  PRODUCTSETTING_USED_BY_ALLOWANCES = 0,
};

// What the deletion of a book category took with it, or why it was refused.
struct tcategory_deletion {
  int64_t books;         // books of the category and its sub-categories
  int64_t subcategories; // categories below it
  int64_t lentBooks;     // of those books, the ones lent out
};

// The kinds of configuration_usage.
enum ConfigRecordKind : int {
  CONFIG_CARDTYPE = 0,
  CONFIG_PRODUCTTYPE = 1,
  CONFIG_PRODUCTSETTING = 2,
};

extern "C" {

// Deletes the books with their tags and pictures unless one of them is lent
// out. lentIIDs (room for count IIDs, may be null) receives the lent ones in
// the order given and *lentCount (may be null) their number. The number of
// books named (all of them are gone now, also those that no longer existed),
// or RECORDS_DELETE_IN_USE, or a failure.
ORLIX_DB_API int books_delete_records(const int64_t *bookIIDs, int count, int64_t *lentIIDs,
                                      int *lentCount);

// Deletes the members unless one of them holds books; holderIIDs and
// *holderCount as lentIIDs and *lentCount above. The number of members
// deleted, or RECORDS_DELETE_IN_USE, or a failure (also when none of them
// existed).
ORLIX_DB_API int members_delete_records(const int64_t *memberIIDs, int count, int64_t *holderIIDs,
                                        int *holderCount);

// Deletes the book category of folderGUID with every category below it and
// the books filed in them (with their tags and pictures), unless one of those
// books is lent out. *report (may be null) tells how many books and
// sub-categories the category held and how many of its books are lent. 1, or
// RECORDS_DELETE_IN_USE, or a failure (RECORDS_DELETE_BAD_ARGUMENTS also for
// an unknown folder or a tag folder, error 15).
ORLIX_DB_API int books_delete_category(const GUID *folderGUID, tcategory_deletion *report);

// Where the record of that kind is used; allowances count for a product
// setting while they hold uses and have not expired at now. 1 when it is used
// somewhere, 0 when nowhere, a failure otherwise.
ORLIX_DB_API int configuration_usage(int kind, int64_t iid, uint64_t now, tconfig_usage *usage);

// Delete the records unless one of them is used. inUse (room for count
// entries, may be null) receives each record in use with its counts, and
// *inUseCount (may be null) their number. The number of records deleted, or
// RECORDS_DELETE_IN_USE, or a failure (also when none of them existed).
ORLIX_DB_API int cardtypes_delete_records(const int64_t *iids, int count, tconfig_usage *inUse,
                                          int *inUseCount);
ORLIX_DB_API int producttypes_delete_records(const int64_t *iids, int count, tconfig_usage *inUse,
                                             int *inUseCount);
// now: the time at which allowances are open.
ORLIX_DB_API int productsettings_delete_records(const int64_t *iids, int count, uint64_t now,
                                                tconfig_usage *inUse, int *inUseCount);
}
