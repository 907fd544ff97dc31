// The logs section of the data file. The operation log is never emptied by
// an import: the file's entries that the table lacks (same type, user, time
// and text) are appended.
#include "data_file_elements.h"
#include "data_file_texts.h"
#include "data_import_record.h"
#include "data_table_rows.h"
#include "kel_common/log.h"

#include <string>
#include <unordered_set>

namespace {

// Joins type, user, time and text with the 0x1f separator so fields cannot run into each other:
// type 2, user "ab", time 5 and text "x" give "2", "ab", "5" and "x" in that order, separated by
// it.
std::string keyOf(const tlog_record &r) {
  return std::to_string(r.logtype) + '\x1f' + r.username + '\x1f' + std::to_string(r.logtime) +
         '\x1f' + r.description;
}

} // namespace

// Every stored entry is read into the set before any is appended, so look-ups never go to the
// table.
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
  return eachElement(section, data_file::kLogElement.name, false, [&](xml_node *node) {
    tlog_record record;
    tvaluereader read;
    read.element(data_file::kLogElement, node, record, context.companion);
    // An entry that cannot be read, or has no time or text, is logged and skipped; the walk goes
    // on.
    if (!read.problem.empty() || record.logtime == 0 || record.description.empty()) {
      KEL_Log_Error("loadLogs():invalid log record.");
      return true;
    }
    // An entry whose key is already in the set, from the table or earlier in the file, is skipped;
    // a new key stays in the set, so a repeat later in the file is skipped too.
    if (!stored.insert(keyOf(record)).second || context.logs.append(&record, 0) > 0) return true;
    setLastError(KEL_ERROR_APPEND_FAILED, "append log record");
    const std::string text = formatOrlixText(ORLIX_STR_LOG_RECORD, timeOf(record.logtime).c_str(),
                                             record.description.c_str());
    // Answer 0 skips the entry; any other answer, or no callbacks (askError gives 1), ends the
    // import.
    if (askError(context, ORLIX_STR_APPEND_ERROR, "append log record", text) == 0) return true;
    setLastError(KEL_ERROR_APPEND_FAILED, "append log record");
    return false;
  });
}
