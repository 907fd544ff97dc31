// The members section of the data file: members outside every folder, then
// the member folder tree with each folder's members; and the attachments
// that members and books share.
#include "data_export_context.h"
#include "data_file_elements.h"
#include "data_file_paths.h"
#include "data_file_texts.h"
#include "data_file_values.h"
#include "kel_common/log.h"
#include "kel_db/folder_table.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/members.h"

namespace {

bool exportMember(texport_context &context, xml_node *parent, const tmember_record &row) {
  // A cancel returns false here before anything is written for this member.
  if (!context.progress(ORLIX_STR_EXPORT_MEMBERS, row.membername)) return false;
  KEL_Log_AssertA(!guidIsNull(row.personid) && !row.membername.empty(), __FILE__, __LINE__);
  xml_node *node = context.record(parent, data_file::kMemberElement, row);
  // An element is created only when the member has consume rows, and they keep the table's order.
  if (const auto found = context.consumes.find(row.IID); found != context.consumes.end()) {
    xml_node *list = context.element(node, "consumes");
    for (const tconsume_record &consume : found->second)
      context.record(list, data_file::kConsumeElement, consume);
  }
  if (const auto found = context.deposits.find(row.IID); found != context.deposits.end()) {
    xml_node *list = nullptr;
    for (const tdeposit_record &deposit : found->second) {
      if (deposit.cardid != row.cardid) continue; // allowances of the current card only
      // The list is created on the first match, so no empty "deposits" element appears. For
      // example, a member on card 5 with allowances for cards 3 and 5 gets one deposit element.
      if (list == nullptr) list = context.element(node, "deposits");
      context.record(list, data_file::kDepositElement, deposit);
    }
  }
  // The owner's GUID text goes to exportAttachments, which uses it to build the file names.
  return exportAttachments(context, node, row.IID, ATTACH_OWNER_MEMBER, guidText(row.personid));
}

// The members of one place (folder 0: outside every folder) under parent.
bool exportMembersOf(texport_context &context, xml_node *parent, int64_t folderIID) {
  // Folder 0 selects the members outside every folder; 100 is the window passed to the table.
  tmembersTable members(context.db, 100);
  members.setFolderID(folderIID);
  return walkRows<tmember_record>(
      members, "the members table could not be read",
      [&](const tmember_record &row) { return exportMember(context, parent, row); });
}

bool exportFolderTree(texport_context &context, xml_node *parent, mtree_node *node) {
  // Unlike the book tree, there is no left-value check here, so every child folder is written.
  for (mtree_node *child = node->firstChild; child != nullptr; child = child->nextSibling) {
    xml_node *element = context.element(parent, "folder");
    tfoldertable::export_xml_node(&child->record, &context.document, element);
    if (!exportMembersOf(context, element, child->record.IID)) return false;
    if (!exportFolderTree(context, element, child)) return false;
  }
  return true;
}

} // namespace

bool exportAttachments(texport_context &context, xml_node *parent, int64_t ownerIID, int kind,
                       const std::string &ownerGUIDText) {
  // Owners missing from the pairs gathered once make no query at all.
  if (context.attachOwners.count({ownerIID, kind}) == 0) return true;
  tattachs_table attachs(context.db);
  attachs.setContactsGUID(ownerIID, kind);
  xml_node *list = nullptr;
  return walkRows<tattachs_record>(
      attachs, "the attachments could not be read", [&](const tattachs_record &row) {
        // An attachment with no data is skipped: no file, no element, and no folder is created for
        // it.
        if (row.data.empty()) return true;
        if (!context.ensureSubFolder(kAttachsFolder, context.attachsReady, context.attachsFolder))
          return false;
        // The names written so far are passed along, so the name chosen can depend on what this
        // export has already placed in "attachs".
        const std::string name =
            attachmentFileName(ownerGUIDText, row.attachname, context.attachNames);
        if (!writeCompanionFile(context.attachsFolder, name, row.data)) {
          KEL_Log_Error("KEL_WriteFile(),failed to write %s", name.c_str());
          setLastError(KEL_ERROR_CREATE_PATH, ("KEL_WriteFile(),failed to write " + name).c_str());
          return false;
        }
        // As with deposits, the "attachs" element appears only once a file has been written.
        if (list == nullptr) list = context.element(parent, "attachs");
        context.record(list, data_file::kAttachElement, row, name);
        return true;
      });
}

bool exportMembers(texport_context &context, xml_node *section) {
  TKELLogAutoTicks ticks("export members");
  if (!exportMembersOf(context, section, 0)) return false;
  tfoldertable folders(context.db, "memberfoldertable");
  if (folders.retriveAllFolders() < 0) {
    setLastError(KEL_ERROR_DB_OPERATION, "the member folders could not be read");
    return false;
  }
  if (mtree_node *root = folders.getRootFolderNode()) {
    if (!exportFolderTree(context, section, root)) return false;
  }
  // The summary counts every row of the members table, not the elements written.
  const int64_t total = tmembersTable(context.db).totalRecordsCount();
  if (total > 0) context.addSummary(ORLIX_STR_SUMMARY_MEMBERS, static_cast<int>(total));
  return true;
}
