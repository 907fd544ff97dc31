// The process-wide caches of card types, product types and product settings.
//
// Each cache holds copies of all rows of its table in ascending IID. It is
// made on first use and reloaded on the next read after a committed change of
// its table (and after a transaction in which it was read or written ended,
// so that a rolled-back change never stays in it). The caches belong to the
// shared connection and are freed when it closes.
//
// Pointers into a cache stay valid until the cache reloads: keep a copy
// rather than a pointer across a change of the table. Not locked: one thread
// at a time.
#pragma once

#include <cstdint>

#include "orlix_db/cardtypes.h"
#include "orlix_db/export.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"

extern "C" {
// 1 when the card type cache does not exist yet or will reload on its next read.
ORLIX_DB_API int cardtypes_recordchanged(void);
// Number of card types.
ORLIX_DB_API int cardtypes_recordcount(void);
// The cached card type of that IID, or null.
ORLIX_DB_API tcardtype_record *cardtypes_record(int64_t iid);

ORLIX_DB_API int producttypes_recordchanged(void);
ORLIX_DB_API int producttypes_recordcount(void);
// The cached product type of that IID, or null.
ORLIX_DB_API tproducttype_record *prodcuttypes_record(int64_t iid);
// Its name (owned by the cache), or null.
ORLIX_DB_API const char *product_getname(int iid);
// 1 when a product type of that IID exists, else 0.
ORLIX_DB_API int producttypes_check_producttypeid(int64_t iid);

// The cached setting of that pair, or null (writing
// "productsettings_record(<card type>,<product type>),get record null").
ORLIX_DB_API tproductsetting_record *productsettings_record(int64_t cardtype, int64_t producttype);

// Marks the three caches stale, so that each reloads on its next read. For a
// change made by another connection or program, which this connection's
// change tracking never sees. Pointers into the caches are invalid after the
// next read.
ORLIX_DB_API void cardcaches_dropall(void);
}
