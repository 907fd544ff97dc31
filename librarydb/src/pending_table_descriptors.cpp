// Fallbacks for the descriptors of tables whose sources are still being
// written. Each is a weak definition: the table's own source defines the
// function and replaces it at link time, with no change here. While a
// fallback is in use it answers null, and the file set-up names the table and
// fails instead of creating a database without it.
#include "table_descriptors.h"

#define ORLIX_PENDING_DESCRIPTOR(function)                                                         \
  __attribute__((weak)) TTableRes *function() {                                                    \
    return nullptr;                                                                                \
  }

ORLIX_PENDING_DESCRIPTOR(members_table_res)
ORLIX_PENDING_DESCRIPTOR(books_table_res)
ORLIX_PENDING_DESCRIPTOR(consumes_table_res)
ORLIX_PENDING_DESCRIPTOR(cardtypes_table_res)
ORLIX_PENDING_DESCRIPTOR(attachs_table_res)
ORLIX_PENDING_DESCRIPTOR(deposit_table_res)
ORLIX_PENDING_DESCRIPTOR(producttypes_table_res)
ORLIX_PENDING_DESCRIPTOR(productsettings_table_res)
