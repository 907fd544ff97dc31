// Pictures of a book or photos of a member, stored with their owner.
#pragma once

#include <cstdint>

#include "orlix_db/attachs_table.h"

namespace orlix_internal {

// Appends copies of the count attachments with ownerIID as owner, in order:
// 1, or -1 with error 22 (and failureText) when one could not be stored.
int appendOwnedAttachs(tattachs_table_interface *table, int64_t ownerIID,
                       const tattachs_record *attachs, int count, const char *failureText);

// Appends the attachments given (none: nothing to do) through a table object
// of its own: 1, 0 with error 29 when there is no attachments table, or -1 as
// appendOwnedAttachs.
int storeOwnedAttachs(int64_t ownerIID, const tattachs_record *attachs, int count,
                      const char *failureText);

} // namespace orlix_internal
