/*
 * Stores attachment records under one owner: each given record is copied, its assigniid set to the
 * owner's IID, and appended in order. storeOwnedAttachs opens its own attachments table object and
 * passes it to appendOwnedAttachs, which callers already holding a table call directly.
 */
#include "circulation_attachs.h"

#include "circulation_tables.h"
#include "kel_common/log.h"

namespace orlix_internal {

int appendOwnedAttachs(tattachs_table_interface *table, int64_t ownerIID,
                       const tattachs_record *attachs, int count, const char *failureText) {
  for (int i = 0; i < count; ++i) {
    tattachs_record owned = attachs[i];
    owned.assigniid = ownerIID;
    // Rows appended before a failing one are not removed here.
    if (table->append(&owned, 0) < 1) {
      setLastError(KEL_ERROR_ATTACHS_NOT_ADDED, failureText);
      return -1;
    }
  }
  return 1;
}

int storeOwnedAttachs(int64_t ownerIID, const tattachs_record *attachs, int count,
                      const char *failureText) {
  if (attachs == nullptr || count <= 0) return 1;
  AttachsTable table{create_com_attachs_table_obj()};
  if (!table) {
    setLastError(KEL_ERROR_CREATE_TABLE, nullptr);
    return 0;
  }
  return appendOwnedAttachs(table.get(), ownerIID, attachs, count, failureText);
}

} // namespace orlix_internal
