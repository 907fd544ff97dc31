// The XML data file: the whole library database written into one UTF-8 file
// with a companion folder ("<data file>.datas") holding attachment and cover
// picture files, and merged back from such a file.
//
// The file is an interchange format read and written by other desks and
// older packages: its bytes are fixed (declaration line, element and
// attribute names and their order, value forms, the companion folder's
// layout). Both functions use the shared connection, which must be open, run
// on the caller's thread, one at a time per process, and never throw.
#pragma once

#include "kel_common/files_confirm.h"
#include "kel_component/backup_component.h"
#include "orlix_db/export.h"
#include "orlix_db/file_results.h"

#include <stdint.h>

// The data summary block (tdatasummary) is the component contract's.
extern "C" {
// Writes the database into the data file at path and its pictures and
// attachments into the companion folder. Both are written beside the old
// ones and put in their place, synced, only when the whole export has
// succeeded: a failed export leaves the old data file and companion folder
// as they were. callbacks and summary may be null.
// 1 on success; -1 on failure or cancel (the error state says why; code 46:
// cancelled by the progress function).
ORLIX_DB_API int orlix_export_db_to_file(const char *path, const KEL_ExportCallbacks *callbacks,
                                         tdatasummary *summary);
// Merges the data file at path (and its companion folder) into the database
// in one transaction, asking through callbacks (may be null) what to do with
// faulty and conflicting records. 1 when everything was committed; -1 when
// the file cannot be read or parsed, a record stopped the import, the user
// cancelled or the transaction could not begin or end (the database is then
// exactly as it was).
ORLIX_DB_API int orlix_import_data_from_file(const char *path,
                                             const KEL_ImportCallbacks *callbacks);
}
