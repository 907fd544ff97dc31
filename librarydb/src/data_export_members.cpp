// The members section of the data file: members outside every folder, then
// the member folder tree with each folder's members; and the attachments
// that members and books share.
#include "data_export_context.h"
#include "data_file_paths.h"
#include "data_file_texts.h"
#include "data_file_values.h"
#include "data_table_rows.h"
#include "kel_common/log.h"
#include "kel_db/folder_table.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/members.h"

namespace {

bool exportMember(texport_context &context, xml_node *parent, const tmember_record &row) {
  if (!context.progress(ORLIX_STR_EXPORT_MEMBERS, row.membername)) return false;
  KEL_Log_AssertA(!guidIsNull(row.personid) && !row.membername.empty(), __FILE__, __LINE__);
  xml_node *node = context.element(parent, "member");
  const std::string guid = guidText(row.personid);
  context.text(node, "guid", guid);
  context.text(node, "name", row.membername);
  context.text(node, "telnumbers", row.telnumber);
  context.text(node, "cardid", row.cardid);
  context.integer(node, "cardtypeid", row.cardtype);
  context.nonZero(node, "membertype", row.membertype);
  context.nonZero(node, "memberstatus", row.memberstatus);
  context.nonZero(node, "borrowbooks", row.borrowbooks);
  context.time(node, "regdatetime", row.regdatetime);
  context.time(node, "cardendtime", row.cardendtime);
  context.integer(node, "cardRemainTimes", row.cardRemainTimes);
  context.integer(node, "deposit", row.deposit);
  context.text(node, "description", row.description);

  if (const auto found = context.consumes.find(row.IID); found != context.consumes.end()) {
    xml_node *list = context.element(node, "consumes");
    for (const tconsume_record &consume : found->second) {
      xml_node *item = context.element(list, "consume");
      if (consume.consumetype != 0x20000) context.integer(item, "consumetype", consume.consumetype);
      context.nonZero(item, "payment", consume.account);
      context.nonZero(item, "discount", consume.discount);
      context.nonZero(item, "productQuantity", consume.productquantity);
      context.time(item, "consumetime", consume.consumetime);
      context.time(item, "producStartTime", consume.producstarttime);
      context.time(item, "productEndTime", consume.productendtime);
      context.nonZero(item, "cardRemainTimes", consume.cardRemainTimes);
      context.text(item, "description", consume.description);
    }
  }
  if (const auto found = context.deposits.find(row.IID); found != context.deposits.end()) {
    xml_node *list = nullptr;
    for (const tdeposit_record &deposit : found->second) {
      if (deposit.cardid != row.cardid) continue; // allowances of the current card only
      if (list == nullptr) list = context.element(node, "deposits");
      xml_node *item = context.element(list, "deposit");
      context.time(item, "expiredtime", deposit.expiredtime);
      context.nonZero(item, "producttypeid", deposit.producttypeid);
      context.nonZero(item, "totalquantity", deposit.totalquantity);
      context.nonZero(item, "instorage", deposit.instorage);
    }
  }
  return exportAttachments(context, node, row.IID, ATTACH_OWNER_MEMBER, guid);
}

// The members of one place (folder 0: outside every folder) under parent.
bool exportMembersOf(texport_context &context, xml_node *parent, int64_t folderIID) {
  tmembersTable members(context.db, 100);
  members.setFolderID(folderIID);
  const int64_t found = members.open();
  if (found < 0) {
    setLastError(KEL_ERROR_DB_OPERATION, "the members table could not be read");
    return false;
  }
  bool completed = true;
  if (found > 0) {
    do {
      const auto *row = static_cast<const tmember_record *>(members.getCurrentRecord());
      if (row != nullptr && !exportMember(context, parent, *row)) {
        completed = false;
        break;
      }
    } while (members.next() == 1);
  }
  members.close();
  return completed;
}

bool exportFolderTree(texport_context &context, xml_node *parent, mtree_node *node) {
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
  if (context.attachOwners.count({ownerIID, kind}) == 0) return true;
  tattachs_table attachs(context.db);
  attachs.setContactsGUID(ownerIID, kind);
  xml_node *list = nullptr;
  std::string failedName;
  const bool read = forEachRow<tattachs_record>(attachs, [&](const tattachs_record &row) {
    if (row.data.empty()) return true;
    if (!context.ensureSubFolder(kAttachsFolder, context.attachsReady, context.attachsFolder))
      return false;
    const std::string name = attachmentFileName(ownerGUIDText, row.attachname, context.attachNames);
    if (!writeCompanionFile(context.attachsFolder, name, row.data)) {
      KEL_Log_Error("KEL_WriteFile(),failed to write %s", name.c_str());
      setLastError(KEL_ERROR_CREATE_PATH, ("KEL_WriteFile(),failed to write " + name).c_str());
      failedName = name;
      return false;
    }
    if (list == nullptr) list = context.element(parent, "attachs");
    xml_node *item = context.element(list, "attach");
    context.text(item, "attachName", row.attachname);
    context.text(item, "dataFileName", name);
    return true;
  });
  if (!read && failedName.empty() && getLastErrorCode() == 0)
    setLastError(KEL_ERROR_DB_OPERATION, "the attachments could not be read");
  return read;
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
  const int64_t total = tmembersTable(context.db).totalRecordsCount();
  if (total > 0) context.addSummary(ORLIX_STR_SUMMARY_MEMBERS, static_cast<int>(total));
  return true;
}
