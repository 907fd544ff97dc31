#include "data_import_attachs.h"

#include "data_file_paths.h"
#include "data_import_record.h"
#include "data_import_values.h"

namespace {

struct tattachkind {
  using Record = tattachs_record;
  static constexpr tkindrules rules{
      .lenientCheck = false, .askOnAppendFailure = false, .answerMask = kConflictMask};
  const tkindtexts texts = kindTexts("attach");
  timport_context &context;

  std::string text(const Record &r) {
    return formatOrlixText(ORLIX_STR_ATTACH_RECORD, r.attachname.c_str(),
                           static_cast<long long>(r.assigniid), r.fdatatype,
                           static_cast<int>(r.data.size()));
  }
  bool check(const Record &r) {
    if (!r.data.empty()) return true;
    setLastError(KEL_ERROR_INVALID_RECORD, "the attachment has no data");
    return false;
  }
  void logIgnore(const Record &r) {
    KEL_Log_Info("import ignore:attach is already exists:%s", r.attachname.c_str());
  }
  auto &table() { return context.attachs; }
};

} // namespace

bool importAttachments(timport_context &context, xml_node *list, int64_t ownerIID, int ownerKind) {
  tattachkind kind{.context = context};
  for (xml_node *node = list->first_node(); node != nullptr; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    if (!nameIs(node, "attach")) {
      KEL_Log_Warning("unknow node:%s", nameOf(node).c_str());
      continue;
    }
    tattachs_record record;
    record.assigniid = ownerIID;
    record.fdatatype = ownerKind;
    tvaluereader read;
    for (const xml_attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
      if (nameIs(a, "attachName")) {
        read.text(a, record.attachname);
        KEL_Log_Info("attachName:%s", record.attachname.c_str());
      } else if (nameIs(a, "dataFileName")) {
        if (!readCompanionFile(context.companion, kAttachsFolder, valueOf(a), kCompanionFileLimit,
                               record.data))
          read.fail("dataFileName names no readable plain file in the attachs folder");
        KEL_Log_Info("attachrec.datasize:%d", static_cast<int>(record.data.size()));
      } else {
        KEL_Log_Warning("unknow attribute:%s", nameOf(a).c_str());
      }
    }
    if (importRecord(context, kind, record, read.problem).status == timportstatus::failed)
      return false;
  }
  return true;
}
