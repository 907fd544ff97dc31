// The books section of the data file: books outside every folder, then the
// book folder tree. A category folder holds its books; a tag folder (data 1)
// holds the books filed in it and one tagbookguid per book carrying the tag.
#include "data_export_context.h"
#include "data_file_elements.h"
#include "data_file_paths.h"
#include "data_file_texts.h"
#include "data_file_values.h"
#include "kel_common/log.h"
#include "kel_db/folder_table.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/books_table.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace {

void exportHistory(texport_context &context, xml_node *book, int64_t bookIID) {
  // A book with no history rows gets no borrowhis element at all. The rows keep the history
  // table's order.
  const auto found = context.history.find(bookIID);
  if (found == context.history.end()) return;
  xml_node *list = context.element(book, "borrowhis");
  for (const t_his_record &row : found->second)
    context.record(list, data_file::kHistoryElement, row);
}

bool exportBook(texport_context &context, xml_node *parent, const tbook_record &row) {
  // Progress comes before any file is written, so a cancel writes nothing more for this book.
  if (!context.progress(ORLIX_STR_EXPORT_BOOKS, row.bookname)) return false;
  const std::string guid = guidText(row.bookguid);
  std::string iconName;
  // An empty icon leaves iconName "", so record writes no file attribute. Otherwise the picture is
  // named after the book's GUID, for example "<guid>.jpg", and that name goes into the element.
  if (!row.icon.empty()) {
    if (!context.ensureSubFolder(kBookIconsFolder, context.iconsReady, context.iconsFolder))
      return false;
    iconName = guid + ".jpg";
    if (!writeCompanionFile(context.iconsFolder, iconName, row.icon)) {
      // A picture left out silently would be lost on the way back.
      KEL_Log_Error("KEL_WriteFile(),failed to write %s",
                    (context.iconsFolder + "/" + iconName).c_str());
      setLastError(KEL_ERROR_CREATE_PATH, ("KEL_WriteFile(),failed to write " + iconName).c_str());
      return false;
    }
  }
  KEL_Log_AssertA(!guidIsNull(row.bookguid) && !row.bookname.empty(), __FILE__, __LINE__);
  // The book's element is the parent under which its attachments and its borrowhis list are
  // placed.
  xml_node *node = context.record(parent, data_file::kBookElement, row, iconName);
  if (!exportAttachments(context, node, row.IID, ATTACH_OWNER_BOOK, guid)) return false;
  exportHistory(context, node, row.IID);
  return true;
}

// The books filed in one place (folder 0: outside every folder) under parent.
bool exportBooksOf(texport_context &context, xml_node *parent, int64_t folderIID, long window) {
  tbooksTable books(context.db);
  // Folder 0 selects the books outside every folder; the window is applied with setBufferSize.
  books.setFolderID(folderIID, 0);
  books.setBufferSize(window);
  return walkRows<tbook_record>(
      books, "the books table could not be read",
      [&](const tbook_record &row) { return exportBook(context, parent, row); });
}

// One tagbookguid per book carrying the tag, in book order.
bool exportTagBooks(texport_context &context, xml_node *parent, int64_t tagIID) {
  // The callback takes one void pointer, so the context and the parent element travel together in
  // visit.
  struct tvisit {
    texport_context *context;
    xml_node *parent;
  } visit{&context, parent};
  // tagIID is bound as an 8-byte int64 to the query's single placeholder.
  const _TParamContentType param = {&tagIID, 8, KEL_PARAM_INT64};
  auto onRow = [](void *arg, int, sqlite3_stmt *row) {
    auto *target = static_cast<tvisit *>(arg);
    GUID guid = {};
    // Only a blob exactly the size of a GUID is copied. Any other length keeps the
    // zero-initialised GUID, and an element is still written for it.
    if (sqlite3_column_bytes(row, 0) == sizeof guid)
      std::memcpy(&guid, sqlite3_column_blob(row, 0), sizeof guid);
    const std::string text = guidText(guid);
    rapidxml::xml_document<char> &document = target->context->document;
    // The text is local to the callback, so it is copied into the document's pool before rapidxml
    // keeps a pointer to it.
    xml_node *node =
        document.allocate_node(rapidxml::node_element, "tagbookguid",
                               document.allocate_string(text.data(), text.size()), 0, text.size());
    target->parent->append_node(node);
    return 0;
  };
  if (context.db->execRows("SELECT bookguid FROM books WHERE IID IN (SELECT objectid FROM "
                           "ftagRelation WHERE tagid=?) ORDER BY IID",
                           &param, 1, onRow, &visit) < 0) {
    setLastError(KEL_ERROR_DB_OPERATION, "the tag assignments could not be read");
    return false;
  }
  return true;
}

bool exportFolderTree(texport_context &context, xml_node *parent, mtree_node *node) {
  for (mtree_node *child = node->firstChild; child != nullptr; child = child->nextSibling) {
    // The continue comes before the recursion, so a skipped folder's whole subtree is skipped too,
    // books included.
    if (child->record.leftv <= 1) {
      KEL_Log_Info("folder left value is <= 1 , ignore:%s", child->record.fname.c_str());
      continue;
    }
    KEL_Log_Info("export folder : %s", child->record.fname.c_str());
    xml_node *element = context.element(parent, "folder");
    tfoldertable::export_xml_node(&child->record, &context.document, element);
    // Within a folder the order is: its books (window 1000), then its tag books, then its
    // sub-folders.
    if (!exportBooksOf(context, element, child->record.IID, 1000)) return false;
    if (child->record.data == 1 && !exportTagBooks(context, element, child->record.IID))
      return false;
    if (!exportFolderTree(context, element, child)) return false;
  }
  return true;
}

} // namespace

bool exportBooks(texport_context &context, xml_node *section) {
  TKELLogAutoTicks ticks("export books");
  // Books outside every folder come first, with a window of 2000.
  if (!exportBooksOf(context, section, 0, 2000)) return false;
  tfoldertable folders(context.db);
  if (folders.retriveAllFolders() < 0) {
    setLastError(KEL_ERROR_DB_OPERATION, "the book folders could not be read");
    return false;
  }
  // The root itself gets no element; only its children and their descendants are written.
  if (mtree_node *root = folders.getRootFolderNode()) {
    KEL_Log_Info("folder left value is <= 1 , ignore:%s", root->record.fname.c_str());
    if (!exportFolderTree(context, section, root)) return false;
  }
  // The summary counts every row of the books table, not the elements written; books under skipped
  // folders are counted too.
  const int64_t total = tbooksTable(context.db).totalRecordsCount();
  if (total > 0) context.addSummary(ORLIX_STR_SUMMARY_BOOKS, static_cast<int>(total));
  return true;
}
