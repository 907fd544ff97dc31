#include "data_import_attachs.h"

#include "data_file_elements.h"
#include "data_import_record.h"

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
  return importList(context, list, kind, data_file::kAttachElement, [&](tattachs_record &record) {
    record.assigniid = ownerIID;
    record.fdatatype = ownerKind;
    return true;
  });
}
