/*
 * Imports an owner's attachment list and stamps every record with the owner's IID and kind before
 * it is stored.
 */
#include "data_import_attachs.h"

#include "data_file_elements.h"
#include "data_import_kinds.h"

bool importAttachments(timport_context &context, xml_node *list, int64_t ownerIID, int ownerKind) {
  tattachkind kind{.context = context};
  return importList(context, list, kind, data_file::kAttachElement, [&](tattachs_record &record) {
    record.assigniid = ownerIID;
    record.fdatatype = ownerKind;
    return true;
  });
}
