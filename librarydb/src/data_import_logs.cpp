// The logs section of the data file. The operation log is never emptied by
// an import: the file's entries that the table lacks (same type, user, time
// and text) are appended.
#include "data_file_texts.h"
#include "data_import_record.h"
#include "data_import_values.h"
#include "data_table_rows.h"
#include "kel_common/log.h"

#include <string>
#include <unordered_set>

namespace {

std::string keyOf(const tlog_record &r) {
  return std::to_string(r.logtype) + '\x1f' + r.username + '\x1f' + std::to_string(r.logtime) +
         '\x1f' + r.description;
}

} // namespace

bool importLogs(timport_context &context, xml_node *section) {
  std::unordered_set<std::string> stored;
  tlogTable table(context.db, 2000);
  if (!forEachRow<tlog_record>(table, [&](const tlog_record &row) {
        stored.insert(keyOf(row));
        return true;
      })) {
    setLastError(KEL_ERROR_DB_OPERATION, "the operation log could not be read");
    return false;
  }
  for (xml_node *node = section->first_node(); node != nullptr; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element || !nameIs(node, "l")) continue;
    tlog_record record;
    tvaluereader read;
    for (const xml_attribute *a = node->first_attribute(); a; a = a->next_attribute()) {
      if (nameIs(a, "t"))
        read.int32(a, record.logtype);
      else if (nameIs(a, "n"))
        read.text(a, record.username);
      else if (nameIs(a, "w"))
        read.time(a, record.logtime);
      else if (nameIs(a, "d"))
        read.text(a, record.description);
      else
        KEL_Log_Warning("unknow attribute:%s", nameOf(a).c_str());
    }
    if (!read.problem.empty() || record.logtime == 0 || record.description.empty()) {
      KEL_Log_Error("loadLogs():invalid log record.");
      continue;
    }
    if (!stored.insert(keyOf(record)).second) continue;
    if (context.logs.append(&record, 0) > 0) continue;
    setLastError(KEL_ERROR_APPEND_FAILED, "append log record");
    const std::string text = formatOrlixText(ORLIX_STR_LOG_RECORD, timeOf(record.logtime).c_str(),
                                             record.description.c_str());
    if (askError(context, ORLIX_STR_APPEND_ERROR, "append log record", text) != 0) {
      setLastError(KEL_ERROR_APPEND_FAILED, "append log record");
      return false;
    }
  }
  return true;
}
