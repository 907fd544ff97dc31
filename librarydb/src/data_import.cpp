// orlix_import_data_from_file: merges the data file into the database in
// one transaction. Any failure, cancel or failed step inside the
// transaction rolls everything back and reports -1.
#include "orlix_db/data_file.h"

#include "card_caches_store.h"
#include "data_file_guard.h"
#include "data_file_paths.h"
#include "data_file_texts.h"
#include "data_import_context.h"
#include "data_import_document.h"
#include "data_import_lendings.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/planner_statistics.h"
#include "orlix_db/shared_connection.h"

#include <cstdio>
#include <strings.h>

namespace {

// Rolls the import's transaction back unless it was ended.
class timporttransaction {
public:
  // Whether the transaction really began is asked afterwards through begun().
  explicit timporttransaction(CppSQLite3DB *db) : db_(db) { db_->beginTransaction(); }
  ~timporttransaction() {
    // Covers early returns and exceptions leaving importFile, which the outer guard turns into -1.
    if (open_) db_->rollbackTransaction();
  }
  timporttransaction(const timporttransaction &) = delete;
  timporttransaction &operator=(const timporttransaction &) = delete;

  bool begun() const { return !db_->transactionFailed(); }
  // Commits when succeeded and nothing inside failed; false when it rolled back.
  bool end(bool succeeded) {
    // Cleared first, so the destructor never rolls back a transaction that end has already closed.
    open_ = false;
    if (!succeeded || db_->transactionFailed()) {
      db_->rollbackTransaction();
      return false;
    }
    // Error state left by steps that still succeeded is cleared, so after this only a failed
    // commit can set one.
    clearLastError();
    return db_->commitTransaction();
  }

private:
  CppSQLite3DB *db_;
  bool open_ = true;
};

// Counts element nodes at every depth under parent with an explicit stack, so deep nesting in the
// file adds no recursion; the count is the progress total.
int countElements(xml_node *parent) {
  int count = 0;
  std::vector<xml_node *> pending{parent};
  while (!pending.empty()) {
    xml_node *node = pending.back();
    pending.pop_back();
    for (xml_node *child = node->first_node(); child; child = child->next_sibling()) {
      if (child->type() != rapidxml::node_element) continue;
      ++count;
      pending.push_back(child);
    }
  }
  return count;
}

bool importSections(timport_context &context, rapidxml::xml_document<char> &document) {
  if (context.callbacks != nullptr && context.callbacks->progress != nullptr)
    context.progressTotal = countElements(&document);
  xml_node *logs = nullptr;
  bool hasCardTypes = false;
  for (xml_node *node = document.first_node(); node; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    // First pass: notes whether a cardtypes section exists and keeps the first logs section.
    if (nameIs(node, "cardtypes")) hasCardTypes = true;
    if (nameIs(node, "logs") && logs == nullptr) logs = node;
  }
  // Without a cardtypes section the flag starts true; with one it turns true only after that
  // section is imported below.
  context.cardTypesSeen = !hasCardTypes;
  // Logs go in before every other section, and only the first logs section; the second pass skips
  // every logs node without a warning.
  if (logs != nullptr && !importLogs(context, logs)) return false;

  for (xml_node *node = document.first_node(); node; node = node->next_sibling()) {
    if (node->type() != rapidxml::node_element) continue;
    // One progress step per top-level node; a cancel returns false, and the transaction rolls
    // back.
    if (!context.progress(nullptr, nullptr)) return false;
    bool ok = true;
    if (nameIs(node, "members")) {
      ok = importMemberSection(context, node);
    } else if (nameIs(node, "books")) {
      ok = importBookSection(context, node);
    } else if (nameIs(node, "cardtypes")) {
      ok = importCardTypes(context, node);
      context.cardTypesSeen = true;
    } else if (nameIs(node, "producttypes")) {
      ok = importProductTypes(context, node);
    } else if (nameIs(node, "productSettings")) {
      ok = importProductSettings(context, node);
    } else if (!nameIs(node, "logs")) {
      KEL_Log_Warning("unknow node:%s", nameOf(node).c_str());
    }
    if (!ok) return false;
  }
  return true;
}

// The lending state of the merged library, settled by its one rule; the
// librarian is told when that changed what the records said.
bool settleImportedLendings(timport_context &context) {
  tsettledlendings settled;
  if (!settleLendings(context.db, settled)) {
    setLastError(KEL_ERROR_DB_OPERATION, "the lending state could not be settled");
    return false;
  }
  // The librarian is told only when settling changed some books, loans or members, with the three
  // counts at level 1.
  if (settled.any()) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "导入后已按借阅记录修正借阅状态：%d本书的在库或借出，%d条未还的借出记录标为已还，"
                  "%d位会员的手中持有书本数。",
                  settled.books, settled.loans, settled.members);
    context.notice(1, utf16Of(text).c_str());
  }
  return true;
}

int importFile(const char *path, const KEL_ImportCallbacks *callbacks) {
  CppSQLite3DB *db = orlix_current_db();
  if (path == nullptr || *path == '\0' || db == nullptr || !db->isOpen()) {
    setLastError(KEL_ERROR_DB_OPERATION, "no open database or no file name");
    return DATA_IMPORT_FAILED;
  }
  TKELLogAutoTicks ticks("torlix_importer::loadXML");
  globalConfirmSettingReset();
  std::vector<char> buffer;
  // The file is read and parsed before the transaction begins, so a file that cannot be read or
  // parsed leaves the database untouched.
  if (!readDataFile(path, buffer)) return DATA_IMPORT_FAILED;
  rapidxml::xml_document<char> document;
  if (!parseDataDocument(buffer, document)) return DATA_IMPORT_FAILED;

  timport_context context(db, callbacks, companionFolderOf(path));
  bool committed = false;
  {
    timporttransaction transaction(db);
    if (!transaction.begun()) {
      setLastError(KEL_ERROR_DB_OPERATION, "the import transaction could not begin");
      KEL_Log_Error("torlix_importer::loadXML(),%s", getLastErrorText());
      return DATA_IMPORT_FAILED;
    }
    // Lendings are settled only when every section was imported.
    const bool succeeded = importSections(context, document) && settleImportedLendings(context);
    // Saved before end(), because a commit clears the error state and a rollback may change it.
    const std::string reason = getLastErrorText() != nullptr ? getLastErrorText() : "";
    const int code = getLastErrorCode();
    committed = transaction.end(succeeded);
    // A message is set only when none remains: a failed step keeps its saved reason; steps that
    // all returned true while the transaction still failed get the generic text.
    if (!committed && getLastErrorCode() == 0) {
      if (!succeeded)
        setLastError(code != 0 ? code : 18, reason.c_str());
      else
        setLastError(KEL_ERROR_DB_OPERATION, "a step of the import failed; nothing was imported");
    }
  }
  // The caches read inside the transaction may hold rows that are gone.
  setCachedTableChanged(tcachedtable::cardtypes, true);
  setCachedTableChanged(tcachedtable::producttypes, true);
  setCachedTableChanged(tcachedtable::productsettings, true);
  if (!committed) KEL_Log_Error("torlix_importer::loadXML(),rolled back:%s", getLastErrorText());
  if (committed) kel_db::refreshPlannerStatistics(db); // the tables may have grown many times over
  return committed ? DATA_IMPORT_DONE : DATA_IMPORT_FAILED;
}

} // namespace

// Each table object works on the same database the transaction was begun on.
timport_context::timport_context(CppSQLite3DB *database, const KEL_ImportCallbacks *importCallbacks,
                                 std::string companionFolder)
    : db(database), callbacks(importCallbacks), companion(std::move(companionFolder)),
      cardtypes(database), producttypes(database), settings(database), members(database),
      consumes(database), deposits(database), attachs(database), books(database), history(database),
      logs(database), memberFolders(database, "memberfoldertable"), bookFolders(database) {}

// Without a progress callback nothing is counted and the import always continues.
bool timport_context::progress(const char *title, const char *item) {
  if (callbacks == nullptr || callbacks->progress == nullptr) return true;
  ++progressIndex;
  const std::u16string titleText = title != nullptr ? utf16Of(title) : std::u16string();
  const std::u16string itemText = item != nullptr ? utf16Of(item) : std::u16string();
  // A null title or item reaches the callback as null, not as an empty text; only a return of 1
  // cancels.
  if (callbacks->progress(callbacks->context, title != nullptr ? titleText.c_str() : nullptr,
                          item != nullptr ? itemText.c_str() : nullptr, 0, progressIndex,
                          progressTotal) != 1)
    return true;
  setLastError(KEL_ERROR_CANCELLED, "user cancel the process.");
  KEL_Log_Info("user cancel the process.");
  return false;
}

// A file IID with no entry in the map is used unchanged.
int64_t timport_context::mapCardType(int64_t fileIID) const {
  const auto found = cardTypeMap.find(fileIID);
  return found != cardTypeMap.end() ? found->second : fileIID;
}

int64_t timport_context::mapProductType(int64_t fileIID) const {
  const auto found = productTypeMap.find(fileIID);
  return found != productTypeMap.end() ? found->second : fileIID;
}

void timport_context::notice(int level, const char16_t *text) const {
  if (callbacks != nullptr && callbacks->notice != nullptr)
    callbacks->notice(callbacks->context, level, text);
}

// The length check makes the bounded strncasecmp an exact, case-insensitive match: "Books" matches
// "books", "booksx" does not.
bool nameIs(const xml_node *node, const char *name) {
  return node->name_size() == std::strlen(name) &&
         strncasecmp(node->name(), name, node->name_size()) == 0;
}

bool nameIs(const xml_attribute *attribute, const char *name) {
  return attribute->name_size() == std::strlen(name) &&
         strncasecmp(attribute->name(), name, attribute->name_size()) == 0;
}

// The view points into the parsed document and is valid only while that document lives.
std::string_view valueOf(const xml_attribute *attribute) {
  return {attribute->value(), attribute->value_size()};
}

std::string nameOf(const xml_node *node) {
  return {node->name(), node->name_size()};
}
std::string nameOf(const xml_attribute *attribute) {
  return {attribute->name(), attribute->name_size()};
}

std::string timeOf(uint64_t packed) {
  return TDateTime(packed).asDateTimeString().p();
}

// Any exception escaping importFile becomes -1 with the error state set, so none crosses the
// library's boundary.
int orlix_import_data_from_file(const char *path, const KEL_ImportCallbacks *callbacks) {
  return runDataFileOperation("orlix_import_data_from_file", "the import failed",
                              [&] { return importFile(path, callbacks); });
}
