// The members section of the data file: members with their consumptions,
// allowances and attachments, merged into the member folder tree.
#include "data_file_elements.h"
#include "data_file_texts.h"
#include "data_import_attachs.h"
#include "data_import_folders.h"
#include "data_import_record.h"
#include "kel_common/log.h"

#include <cstdlib>

namespace {

struct tmemberkind {
  using Record = tmember_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts{"loadMember(),record check failed:%s", "append member record",
                         "update member record", "Append member record failed",
                         "update member record"};
  timport_context &context;
  const tfoldermerge &folders;

  std::string text(const Record &r) {
    return formatOrlixText(
        ORLIX_STR_MEMBER_RECORD, r.membername.c_str(), static_cast<long long>(r.folderid),
        r.telnumber.c_str(), r.cardid.c_str(), guidText(r.personid).c_str(),
        static_cast<int>(r.cardtype), static_cast<long long>(r.membertype), r.memberstatus,
        r.cardRemainTimes, r.deposit / 10, std::abs(r.deposit % 10), r.borrowbooks,
        timeOf(r.regdatetime).c_str(), timeOf(r.cardendtime).c_str(), r.description.c_str());
  }
  bool check(const Record &r) { return checkMemberRecordValid(&r) == 1; }
  int exists(Record &r, int64_t *iid, Record *existing) {
    int found = context.members.recordExists(&r, iid, existing);
    // Folder 0, the root and a folder that is gone are the same place.
    if (found == erPartialSame && r.folderid != existing->folderid &&
        folders.isNoFolder(r.folderid) && folders.isNoFolder(existing->folderid)) {
      r.folderid = existing->folderid;
      found = context.members.recordExists(&r, iid, existing);
    }
    return found;
  }
  int64_t append(const Record &r) {
    const int64_t iid = context.members.append(&r, 1);
    if (iid <= 0)
      KEL_Log_Error("Append member record failed:%s - cardid:%s", r.membername.c_str(),
                    r.cardid.c_str());
    return iid;
  }
  bool update(int64_t iid, const Record &r, const Record &existing) {
    return context.members.updateRecord(iid, &r, existing.cardid.c_str()) == 1;
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:member is already exists:name:%s,guid:%s", r.membername.c_str(),
                 guidText(r.personid).c_str());
  }
};

struct tconsumekind {
  using Record = tconsume_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("consume");
  timport_context &context;
  const std::string &memberName;

  std::string text(const Record &r) {
    return formatOrlixText(
        ORLIX_STR_CONSUME_RECORD, memberName.c_str(), static_cast<long long>(r.memberid),
        r.cardid.c_str(), r.consumetype, r.account / 10, std::abs(r.account % 10), r.discount / 10,
        std::abs(r.discount % 10), r.productquantity, timeOf(r.consumetime).c_str(),
        r.cardRemainTimes, timeOf(r.producstarttime).c_str(), timeOf(r.productendtime).c_str(),
        r.description.c_str());
  }
  bool check(const Record &r) { return checkconsumeRecordValid(&r) == 1; }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:consume record is already exists:cardid:%s,consumetime:%llu(%s)",
                 r.cardid.c_str(), static_cast<unsigned long long>(r.consumetime),
                 timeOf(r.consumetime).c_str());
  }
  auto &table() { return context.consumes; }
};

struct tdepositkind {
  using Record = tdeposit_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("deposit");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_DEPOSIT_RECORD, r.producttypeid, r.totalquantity, r.instorage,
                           static_cast<long long>(r.memberid), r.cardid.c_str(),
                           timeOf(r.expiredtime).c_str());
  }
  bool check(const Record &r) { return checkdepositRecordValid(&r) == 1; }
  void logIgnore(const Record &r) {
    KEL_Log_Info(
        "import ignore:deposit is already exists:cardid:%s,producttypeid:%d,expiredtime:%llu(%s)",
        r.cardid.c_str(), r.producttypeid, static_cast<unsigned long long>(r.expiredtime),
        timeOf(r.expiredtime).c_str());
  }
  auto &table() { return context.deposits; }
};

// Members and allowances name card and product types of the file: the card
// types section must have come first.
bool cardTypesCameFirst(const timport_context &context) {
  if (context.cardTypesSeen) return true;
  setLastError(KEL_ERROR_OTHER, "cardtypes must be early than members");
  KEL_Log_Error("cardtypes must be early than members");
  return false;
}

bool importConsumes(timport_context &context, xml_node *list, const tmember_record &member,
                    int64_t memberIID) {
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
        if ((record.consumetype & CONSUME_TYPE_PRODUCT) == 0 || product == 0) return true;
        const int64_t mapped = context.mapProductType(product);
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
        return cardTypesCameFirst(context);
      },
      [&](tdeposit_record &record, tvaluereader &read, uint64_t) {
        const int64_t product = context.mapProductType(record.producttypeid);
        if (product < INT32_MIN || product > INT32_MAX)
          read.fail("producttypeid is out of range");
        else
          record.producttypeid = static_cast<int>(product);
        return true;
      });
}

bool importMember(timport_context &context, tfoldermerge &folders, xml_node *node,
                  int64_t folderIID) {
  tmember_record record;
  record.folderid = folderIID;
  tmemberkind kind{.context = context, .folders = folders};
  const timported result =
      importElement(context, kind, data_file::kMemberElement, node, record,
                    [&](tmember_record &member, tvaluereader &read, uint64_t) {
                      if (guidIsNull(member.personid)) read.fail("the member has no GUID");
                      member.cardtype = context.mapCardType(member.cardtype);
                      return context.progress(orlixText(ORLIX_STR_IMPORT_MEMBERS).c_str(),
                                              member.membername.c_str());
                    });
  if (result.status == timportstatus::failed) return false;
  if (result.status != timportstatus::done) return true;

  for (xml_node *child = node->first_node(); child != nullptr; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    bool ok = true;
    if (nameIs(child, "consumes"))
      ok = importConsumes(context, child, record, result.iid);
    else if (nameIs(child, "deposits"))
      ok = importDeposits(context, child, record, result.iid);
    else if (nameIs(child, "attachs"))
      ok = importAttachments(context, child, result.iid, ATTACH_OWNER_MEMBER);
    else
      KEL_Log_Warning("unkown tag:%s", nameOf(child).c_str());
    if (!ok) return false;
  }
  return true;
}

bool importMemberTree(timport_context &context, tfoldermerge &folders, xml_node *element,
                      int64_t folderIID) {
  for (xml_node *node = element->first_node(); node != nullptr; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    if (nameIs(node, "member")) {
      if (!cardTypesCameFirst(context) || !importMember(context, folders, node, folderIID))
        return false;
    } else if (nameIs(node, "folder")) {
      tfoldertable_record record;
      tfoldertable::import_xml_node(&record, node);
      int64_t target = folderIID;
      if (record.fname.empty()) {
        KEL_Log_Warning("loadInMembersFolder():ignore null folder.");
      } else if (const int64_t found = folders.findChild(folderIID, record.fname); found > 0) {
        KEL_Log_Info("import ignore:folder is already exists:%s.", record.fname.c_str());
        target = found;
      } else {
        target = folders.add(record, folderIID);
        if (target <= 0) {
          setLastError(KEL_ERROR_APPEND_FAILED, "append folder record");
          return false;
        }
        KEL_Log_Info("import folder %s,id:%lld.", record.fname.c_str(),
                     static_cast<long long>(target));
      }
      if (!context.progress(nullptr, record.fname.c_str())) return false;
      if (!importMemberTree(context, folders, node, target)) return false;
    } else {
      KEL_Log_Warning("unknow data node:%s", nameOf(node).c_str());
    }
  }
  return true;
}

} // namespace

bool importMemberSection(timport_context &context, xml_node *section) {
  tfoldermerge folders(context.memberFolders);
  if (!folders.load()) {
    setLastError(KEL_ERROR_DB_OPERATION, "the member folders could not be read");
    return false;
  }
  return importMemberTree(context, folders, section, 0);
}
