// Attachments of members and books in the data file: the bytes come from the
// companion folder's "attachs" sub-folder, read only through a plain file
// name (data_file_paths.h).
#pragma once

#include "data_import_context.h"

// Imports the attach elements of an attachs element for that owner; false
// when the import must end.
bool importAttachments(timport_context &context, xml_node *list, int64_t ownerIID, int ownerKind);
