// The members section of the data file: members with their consumptions,
// allowances and attachments, merged into the member folder tree.
#include "data_file_elements.h"
#include "data_file_texts.h"
#include "data_import_attachs.h"
#include "data_import_folders.h"
#include "data_import_kinds.h"
#include "kel_common/log.h"

namespace {

// Members and allowances name card and product types of the file: the card
// types section must have come first.
bool cardTypesCameFirst(const timport_context &context) {
  // Both members and allowances rely on this flag; without it the import ends with the error state
  // set.
  if (context.cardTypesSeen) return true;
  setLastError(KEL_ERROR_OTHER, "cardtypes must be early than members");
  KEL_Log_Error("cardtypes must be early than members");
  return false;
}

bool importConsumes(timport_context &context, xml_node *list, const tmember_record &member,
                    int64_t memberIID) {
  // The kind shows the member's name in the questions; each consumption gets the member's IID and
  // card number.
  tconsumekind kind{.context = context, .memberName = member.membername};
  return importList(
      context, list, kind, data_file::kConsumeElement,
      [&](tconsume_record &record) {
        record.memberid = memberIID;
        record.cardid = member.cardid;
        return true;
      },
      [&](tconsume_record &record, tvaluereader &read, uint64_t) {
        // A consumption names its product type in the low 16 bits.
        const int product = record.consumetype & CONSUME_TYPE_PRODUCT_MASK;
        // Only a consumption with the product flag and a non-zero product number is mapped; others
        // go on unchanged.
        if ((record.consumetype & CONSUME_TYPE_PRODUCT) == 0 || product == 0) return true;
        const int64_t mapped = context.mapProductType(product);
        // A mapped product type must fit the 16 low bits: 70000 is refused through read.fail,
        // while the step still returns true so the record reaches its check.
        if (mapped < 1 || mapped > 0xFFFF)
          read.fail("the product type of consumetype does not fit in 16 bits");
        else
          record.consumetype = (record.consumetype & ~static_cast<int>(CONSUME_TYPE_PRODUCT_MASK)) |
                               static_cast<int>(mapped);
        return true;
      });
}

bool importDeposits(timport_context &context, xml_node *list, const tmember_record &member,
                    int64_t memberIID) {
  tdepositkind kind{.context = context};
  return importList(
      context, list, kind, data_file::kDepositElement,
      [&](tdeposit_record &record) {
        record.memberid = memberIID;
        record.cardid = member.cardid;
        // An allowance names a product type, so its import ends unless card types came first.
        return cardTypesCameFirst(context);
      },
      [&](tdeposit_record &record, tvaluereader &read, uint64_t) {
        const int64_t product = context.mapProductType(record.producttypeid);
        // The mapped product type must fit an int; otherwise read.fail is called and the field
        // keeps the file's value.
        if (product < INT32_MIN || product > INT32_MAX)
          read.fail("producttypeid is out of range");
        else
          record.producttypeid = static_cast<int>(product);
        return true;
      });
}

bool importMember(timport_context &context, tfoldermerge &folders, xml_node *node,
                  int64_t folderIID) {
  tmemberkind kind{.context = context, .folders = folders};
  return importOwner(
      context, kind, data_file::kMemberElement, node, folderIID, ORLIX_STR_IMPORT_MEMBERS,
      [&](tmember_record &member, tvaluereader &, uint64_t) {
        // The member's card type is replaced by context.mapCardType before the record is checked.
        member.cardtype = context.mapCardType(member.cardtype);
        return true;
      },
      [&](const tmember_record &member, int64_t memberIID) {
        // The lists run only for a member imported as done, under the IID that now stands for it,
        // stored or new.
        return importChildLists(
            node,
            {{"consumes",
              [&](xml_node *list) { return importConsumes(context, list, member, memberIID); }},
             {"deposits",
              [&](xml_node *list) { return importDeposits(context, list, member, memberIID); }},
             {"attachs", [&](xml_node *list) {
                return importAttachments(context, list, memberIID, ATTACH_OWNER_MEMBER);
              }}});
      });
}

} // namespace

bool importMemberSection(timport_context &context, xml_node *section) {
  tfoldermerge folders(context.memberFolders);
  // The member folder tree is read once before any folder is placed.
  if (!folders.load("the member folders could not be read")) return false;
  // The walk starts at the root (0); the tag flag is not used for members.
  return walkFolderTree(
      context, section, 0, false, "loadInMembersFolder():ignore null folder.",
      [&](const tfoldertable_record &record, int64_t folderIID) {
        return folders.place(record, folderIID);
      },
      [&](xml_node *node, int64_t folderIID, bool) {
        // Each member needs the card types first; any other element is logged and passed over.
        if (nameIs(node, "member"))
          return cardTypesCameFirst(context) && importMember(context, folders, node, folderIID);
        KEL_Log_Warning("unknow data node:%s", nameOf(node).c_str());
        return true;
      });
}
