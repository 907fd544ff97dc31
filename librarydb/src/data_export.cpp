// orlix_export_db_to_file: the whole database into the data file, printed
// by rapidxml in one piece, read inside one transaction so that the file is
// a consistent snapshot while others write.
#include "orlix_db/data_file.h"

#include "data_export_context.h"
#include "data_export_staging.h"
#include "data_file_elements.h"
#include "data_file_guard.h"
#include "data_file_paths.h"
#include "data_file_texts.h"
#include "data_file_values.h"
#include "data_table_rows.h"
#include "kel_common/files_io.h"
#include "kel_common/log.h"
#include "kel_db/read_transaction.h"
#include "orlix_db/books_table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/members.h"
#include "orlix_db/oplog.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"
#include "orlix_db/shared_connection.h"

#include <rapidxml/rapidxml_print.hpp>
#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

// Appends each row of the table to the list of its key's value.
template <class Record, class Table, class Groups, class Key>
bool groupRows(Table &table, Groups &groups, Key Record::*key) {
  // The visitor always returns true, so every row is read and the result is only forEachRow's read
  // status. The first row of a key creates its list, and rows keep the table's order within a key:
  // consume rows for members 7, 9, 7 give groups[7] two rows and groups[9] one.
  return forEachRow<Record>(table, [&](const Record &row) {
    groups[row.*key].push_back(row);
    return true;
  });
}

// One element for each row of the table: the rows written, or -1 when the
// table cannot be read.
template <class Table, const auto &Element, long Window>
int exportRows(texport_context &context, xml_node *section) {
  using Record = typename std::remove_cvref_t<decltype(Element)>::Record;
  // Window is handed to the table's constructor, in the same place where gatherChildRows passes
  // 2000.
  Table table(context.db, Window);
  int written = 0;
  const bool read = forEachRow<Record>(table, [&](const Record &row) {
    context.record(section, Element, row);
    ++written;
    return true;
  });
  // A failed read gives -1 even after some rows were written; the elements already appended stay
  // in the section. The small sections ignore -1, while the log treats it as the end of the
  // export.
  return read ? written : -1;
}

// Attachment owners, consumptions, allowances and lendings, each table read
// once and grouped by member or book.
bool gatherChildRows(texport_context &context) {
  // Each child table is read once here, before any member or book. exportMember and exportBook
  // then look their rows up by IID in these maps instead of running one query each. On a failed
  // read this returns false and the caller sets the error.
  tconsumesTable consumes(context.db, 2000);
  if (!groupRows<tconsume_record>(consumes, context.consumes, &tconsume_record::memberid))
    return false;
  tdepositTable deposits(context.db, 2000);
  if (!groupRows<tdeposit_record>(deposits, context.deposits, &tdeposit_record::memberid))
    return false;
  thisTable history(context.db, 2000);
  if (!groupRows<t_his_record>(history, context.history, &t_his_record::bookid)) return false;
  // The lambda captures nothing, so it can serve as a plain function-pointer callback; the context
  // comes back through arg. Column 0 is the owner IID and column 1 the kind, which makes up the
  // (owner, kind) pair that exportAttachments looks for. Returning 0 lets the walk go on.
  auto onOwner = [](void *arg, int, sqlite3_stmt *row) {
    static_cast<texport_context *>(arg)->attachOwners.emplace(sqlite3_column_int64(row, 0),
                                                              sqlite3_column_int(row, 1));
    return 0;
  };
  // Only a negative result is a failure; zero rows simply leave attachOwners empty.
  return context.db->execRows("SELECT DISTINCT assigniid,fdatatype FROM attachs", nullptr, 0,
                              onOwner, &context) >= 0;
}

int exportDatabase(const char *path, const KEL_ExportCallbacks *callbacks, tdatasummary *summary) {
  CppSQLite3DB *db = orlix_current_db();
  // All of these are checked before anything is created on disk.
  if (path == nullptr || *path == '\0' || db == nullptr || !db->isOpen()) {
    setLastError(KEL_ERROR_DB_OPERATION, "no open database or no file name");
    return DATA_EXPORT_FAILED;
  }
  TKELLogAutoTicks ticks("torlix_exporter::generateXML");
  tstagedexport staged(path);
  // An empty folder means the staging folder could not be made. The tstagedexport constructor has
  // already set the error, so this line returns without setting one.
  if (staged.companionFolder().empty()) return DATA_EXPORT_FAILED;
  texport_context context(db, callbacks, summary, staged.companionFolder());
  std::string bytes;
  {
    // Reads only: one snapshot of the file, without the write lock, so that
    // the desk goes on lending while the export runs.
    treadTransactionScope snapshot(db);
    // The declaration is appended before any section, so it is the document's first child and is
    // printed first.
    xml_node *declaration =
        context.document.allocate_node(rapidxml::node_pi, "xml", "version='1.0' encoding='utf-8' ");
    context.document.append_node(declaration);

    // The total counts every member and every book, because progress is called once before each
    // member and once before each book.
    context.progressTotal = static_cast<int>(tmembersTable(db).totalRecordsCount() +
                                             tbooksTable(db).totalRecordsCount());
    const struct {
      const char *name;
      int (*fill)(texport_context &, xml_node *);
      int summaryKey;
    } smallSections[] = {
        {"cardtypes", exportRows<tcardtypesTable, data_file::kCardTypeElement, 100>,
         ORLIX_STR_SUMMARY_CARDTYPES},
        {"producttypes", exportRows<tproducttypesTable, data_file::kProductTypeElement, 100>,
         ORLIX_STR_SUMMARY_PRODUCTTYPES},
        {"productSettings",
         exportRows<tproductsettingsTable, data_file::kProductSettingElement, 100>,
         ORLIX_STR_SUMMARY_PRODUCTSETTINGS},
    };
    // For a small section, a failed read (-1) does not end the export: its element stays in the
    // document, possibly empty. A summary entry is added only when at least one row was written.
    for (const auto &section : smallSections) {
      const int written = section.fill(context, context.element(&context.document, section.name));
      if (written > 0) context.addSummary(section.summaryKey, written);
    }
    // This must run before exportMembers and exportBooks. Those two only look in the gathered
    // maps, so without it they would write no consumes, deposits, history or attachments.
    if (!gatherChildRows(context)) {
      setLastError(KEL_ERROR_DB_OPERATION, "the tables could not be read");
      return DATA_EXPORT_FAILED;
    }
    // exportMembers and exportBooks set the error themselves before returning false, a cancel
    // included.
    if (!exportMembers(context, context.element(&context.document, "members")))
      return DATA_EXPORT_FAILED;
    if (!exportBooks(context, context.element(&context.document, "books")))
      return DATA_EXPORT_FAILED;
    const int logs = exportRows<tlogTable, data_file::kLogElement, 2000>(
        context, context.element(&context.document, "logs"));
    // Unlike the small sections, an unreadable log ends the export.
    if (logs < 0) {
      setLastError(KEL_ERROR_DB_OPERATION, "the operation log could not be read");
      return DATA_EXPORT_FAILED;
    }
    if (logs > 0) context.addSummary(ORLIX_STR_SUMMARY_LOGS, logs);
  }
  // Printing happens after the snapshot scope has closed. rapidxml keeps pointers rather than
  // copies, so every value was copied into the document's pool with allocate_string.
  rapidxml::print(std::back_inserter(bytes), context.document, 0);
  // On every earlier return, staged is destroyed without a commit, and its destructor removes the
  // staging folder.
  return staged.commit(bytes) ? DATA_EXPORT_DONE : DATA_EXPORT_FAILED;
}

} // namespace

// rapidxml stores the name pointer without copying it, so name must outlive the document. Callers
// pass literals or names from static descriptions.
xml_node *texport_context::element(xml_node *parent, const char *name) {
  xml_node *node = document.allocate_node(rapidxml::node_element, name);
  parent->append_node(node);
  return node;
}

void texport_context::text(xml_node *node, const char *name, const std::string &value) {
  // An empty value writes no attribute, so the file does not tell empty from absent. An unset
  // fileName ("") in record disappears this way.
  if (value.empty()) return;
  // The value is copied because it is often a temporary (timeText, guidText). The size is passed
  // explicitly, so the copy needs no terminator.
  char *copy = document.allocate_string(value.data(), value.size());
  node->append_attribute(document.allocate_attribute(name, copy, 0, value.size()));
}

void texport_context::integer(xml_node *node, const char *name, int64_t value) {
  // 24 bytes hold the longest int64 in decimal, "-9223372036854775808" (20 characters), plus the
  // terminator.
  char digits[24];
  const int size = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
  char *copy = document.allocate_string(digits, static_cast<std::size_t>(size));
  node->append_attribute(
      document.allocate_attribute(name, copy, 0, static_cast<std::size_t>(size)));
}

bool texport_context::progress(int titleKey, const std::string &item) {
  // Without a callback the export never cancels, and progressIndex stays 0.
  if (callbacks == nullptr || callbacks->progress == nullptr) return true;
  ++progressIndex;
  const std::u16string title = utf16Of(orlixText(titleKey));
  const std::u16string itemText = utf16Of(item);
  // The index is raised before the call, so the first member is reported as 1 of progressTotal.
  // Only a return of 1 cancels; any other value continues.
  if (callbacks->progress(callbacks->context, title.c_str(), itemText.c_str(), 0, progressIndex,
                          progressTotal) != 1)
    return true;
  setLastError(KEL_ERROR_CANCELLED, "user cancel the process.");
  KEL_Log_Info("user cancel the process.");
  return false;
}

void texport_context::addSummary(int nameKey, int count) {
  // Entries go at items[count]. No entry is added while count is negative or once it reaches 1023,
  // and then the count is dropped silently.
  if (summary == nullptr || summary->count < 0 || summary->count >= 1023) return;
  tdatainfo &entry = summary->items[summary->count];
  std::string name = orlixText(nameKey);
  // The name is cut to leave room for the terminator: with a 64-byte dataname, a 70-byte name
  // keeps 63 bytes plus the null.
  if (name.size() >= sizeof entry.dataname) name.resize(sizeof entry.dataname - 1);
  std::memcpy(entry.dataname, name.c_str(), name.size() + 1);
  entry.recordcount = count;
  ++summary->count;
}

bool texport_context::ensureSubFolder(const char *name, bool &ready, std::string &folder) {
  // After the first success, ready short-cuts later calls. A failure leaves ready false, so the
  // next call tries again.
  if (ready) return true;
  // companion is the staging folder, so icons and attachments land there until commit puts the
  // folder in place.
  folder = companion + "/" + name;
  if (!KEL_ForceCreateDir(folder.c_str())) {
    KEL_Log_Error("failed to create '%s'", folder.c_str());
    setLastError(KEL_ERROR_CREATE_PATH, ("failed to create '" + folder + "'").c_str());
    return false;
  }
  KEL_Log_Info("success create '%s'", folder.c_str());
  ready = true;
  return true;
}

int orlix_export_db_to_file(const char *path, const KEL_ExportCallbacks *callbacks,
                            tdatasummary *summary) {
  // exportDatabase runs inside runDataFileOperation, which is given the function's name and the
  // message to use when the export fails.
  return runDataFileOperation("orlix_export_db_to_file", "the export failed",
                              [&] { return exportDatabase(path, callbacks, summary); });
}
