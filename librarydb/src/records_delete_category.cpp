// Deleting a book category with its sub-categories and their books, refused
// while one of those books is lent out.
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "orlix_db/circulation.h"
#include "orlix_db/record_deletion.h"
#include "records_delete_support.h"

using namespace orlix_internal;

namespace {

// The tag root and every tag below it carry this data value.
constexpr int64_t kTagFolderData = 1;

// The book categories of the tree from left to right (both included).
void appendCategoriesOf(kel_db::BoundSql &sql, const tfoldertable_record &folder) {
  // A folder's subtree is every row whose leftv and rightv lie inside its own: for a folder at (4,
  // 11) that takes (4, 11) itself, (5, 6), (7, 10) and (8, 9).
  sql.text("SELECT IID FROM ffolder WHERE leftv>=")
      .value(folder.leftv)
      .text(" AND rightv<=")
      .value(folder.rightv);
}

// Counts what the category holds; false when a statement failed.
bool countHeld(CppSQLite3DB *db, const tfoldertable_record &folder, tcategory_deletion &report) {
  kel_db::BoundSql below;
  // Strict bounds leave the folder itself out, so the example folder at (4, 11) reports 3
  // subcategories.
  below.text("SELECT count(*) FROM ffolder WHERE leftv>")
      .value(folder.leftv)
      .text(" AND rightv<")
      .value(folder.rightv);
  kel_db::BoundSql books;
  books.text("SELECT count(*) FROM books WHERE folderid IN (");
  appendCategoriesOf(books, folder);
  books.text(")");
  kel_db::BoundSql lent;
  // A book counts as lent when its BOOK_STATUS_IN_LIBRARY bit is clear.
  lent.text("SELECT count(*) FROM books WHERE (bookstatus&")
      .value(BOOK_STATUS_IN_LIBRARY)
      .text(")=0 AND folderid IN (");
  appendCategoriesOf(lent, folder);
  lent.text(")");
  // All three counts run before any is checked; a failed one leaves -1 in report and the call
  // answers false.
  report.subcategories = scalarOf(db, below);
  report.books = scalarOf(db, books);
  report.lentBooks = scalarOf(db, lent);
  return report.subcategories >= 0 && report.books >= 0 && report.lentBooks >= 0;
}

// Deletes the pictures of the category's books, which the books' own
// deletion by folder leaves behind.
bool deletePictures(int64_t folderIID) {
  BooksTable books{create_com_bookstable_obj()};
  AttachsTable pictures{create_com_attachs_table_obj()};
  if (!books || !pictures) return false;
  // The folder filter is set between close and open so that the reopened rows follow it.
  books->close();
  books->reset();
  books->setFolderID(folderIID, 1);
  books->open();
  const int64_t count = books->getRecordCount();
  const int64_t *iids = books->getIIDsPtr();
  for (int64_t index = 0; index < count; ++index) {
    // The first failed picture deletion stops the loop; pictures already removed are not restored
    // here.
    if (pictures->deleteByassigniid(iids[index], ATTACH_OWNER_BOOK) < 0) return false;
  }
  return true;
}

int deleteCategory(CppSQLite3DB *db, const GUID *folderGUID, tcategory_deletion &report) {
  FolderTable folders{create_com_bookfolder_table_obj()};
  if (!folders) return RECORDS_DELETE_NO_TABLE;
  const tfoldertable_record *found = folders->readRecordByGUID(folderGUID);
  // The tag root and tags (data 1) are refused as not found, so this path cannot delete them.
  if (found == nullptr || found->data == kTagFolderData) {
    setLastError(KEL_ERROR_FOLDER_NOT_FOUND, nullptr);
    return RECORDS_DELETE_BAD_ARGUMENTS;
  }
  // Copied so that the later steps do not rely on the pointer the folder table handed out.
  const tfoldertable_record folder = *found;
  if (!countHeld(db, folder, report)) return RECORDS_DELETE_FAILED;
  // Checked before anything is deleted, so a refusal leaves every row in place.
  if (report.lentBooks > 0) {
    KEL_Log_Error("%lld books of the category are lent out, nothing deleted.",
                  static_cast<long long>(report.lentBooks));
    setLastError(KEL_ERROR_OTHER, "books are lent out");
    return RECORDS_DELETE_IN_USE;
  }
  // Pictures go first: they are found through the books of the folder, which the group deletion
  // removes.
  if (!deletePictures(folder.IID)) return RECORDS_DELETE_FAILED;
  const int deleted = orlix_delete_group(DELETE_GROUP_BOOKS, folderGUID, 1);
  if (deleted < 0)
    return deleted == GROUP_DELETE_NO_FOLDER_TABLE ? int{RECORDS_DELETE_NO_TABLE}
                                                   : int{RECORDS_DELETE_FAILED};
  return 1;
}

} // namespace

extern "C" ORLIX_DB_API int books_delete_category(const GUID *folderGUID,
                                                  tcategory_deletion *report) {
  TKELLogAutoTicks ticks("books_delete_category", "guid:%s", guidText(folderGUID).c_str());
  clearLastError();
  tcategory_deletion counts{0, 0, 0};
  // A zero GUID returns before the report is written, so the caller's report keeps what it held.
  if (isZeroGUID(folderGUID)) return refuseArguments(RECORDS_DELETE_BAD_ARGUMENTS);
  const int result = inDeletionTransaction(
      [&](CppSQLite3DB *db) { return deleteCategory(db, folderGUID, counts); });
  // The report is copied even on a refusal or a failure, so the caller still learns how many books
  // are lent.
  if (report != nullptr) *report = counts;
  return result;
}
