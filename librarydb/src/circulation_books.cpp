// Adding a book together with its pictures, and deleting a book with them.
#include "circulation_attachs.h"
#include "circulation_support.h"
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "kel_db/transaction.h"
#include "orlix_db/circulation.h"

using namespace orlix_internal;

namespace {

// Checks every picture before anything is written: -5 with the error set
// when one is of another kind or has no data.
int checkBookPictures(const tattachs_record *attachs, int count) {
  for (int i = 0; i < count; ++i) {
    // Every picture must be of the book kind; a wrong kind also writes the assertion line before
    // the refusal.
    if (attachs[i].fdatatype != ATTACH_OWNER_BOOK) {
      KEL_Log_AssertA(false, kSourceName, __LINE__);
      setLastError(KEL_ERROR_ATTACH_KIND, nullptr);
      return BOOK_ADD_ATTACHS_REFUSED;
    }
    if (attachs[i].data.empty()) {
      setLastError(KEL_ERROR_ATTACH_NO_DATA, nullptr);
      return BOOK_ADD_ATTACHS_REFUSED;
    }
  }
  return 1;
}

int64_t addBook(int64_t folderIID, const tbook_record &record, int returnIID,
                const tattachs_record *attachs, int count) {
  // A folder IID of 0 or below skips the existence check, but it is still written to folderid
  // below.
  if (folderIID > 0) {
    FolderTable folders{create_com_bookfolder_table_obj()};
    if (!folders || folders->readRecord(folderIID) == nullptr) {
      KEL_Log_Error("folder:%lld is not exist.", static_cast<long long>(folderIID));
      return BOOK_ADD_NO_FOLDER;
    }
  }
  // Pictures are checked before the book is appended, so a refused picture leaves no book row
  // behind.
  if (attachs != nullptr && count > 0 && checkBookPictures(attachs, count) < 1)
    return BOOK_ADD_ATTACHS_REFUSED;

  BooksTable books{create_com_bookstable_obj()};
  if (!books) {
    setLastError(KEL_ERROR_CREATE_TABLE, nullptr);
    return BOOK_ADD_NO_BOOKS_TABLE;
  }
  tbook_record copy = record;
  copy.folderid = folderIID;
  // The pictures need the new IID whatever the caller asked for.
  const int64_t bookIID = books->append(&copy, 1);
  // An answer below 1 from append means no row was written, and the pictures are never tried.
  if (bookIID < 1) return BOOK_ADD_NO_RECORD;

  // With no pictures storeOwnedAttachs answers 1; a missing attachments table (0) refuses the book
  // here just as a failed append (-1) does.
  if (storeOwnedAttachs(bookIID, attachs, count, nullptr) < 1) return BOOK_ADD_ATTACHS_REFUSED;
  // A nonzero returnIID answers the new IID, otherwise 1: a new IID of 42 with returnIID 0 gives
  // 1.
  return returnIID != 0 ? bookIID : 1;
}

} // namespace

extern "C" ORLIX_DB_API int64_t books_add_record(int64_t folderIID, const tbook_record *record,
                                                 int returnIID, const tattachs_record *attachs,
                                                 int count) {
  TKELLogAutoTicks ticks("books_add_record");
  clearLastError();
  if (record == nullptr) return refuseArguments(BOOK_ADD_NO_RECORD);
  // A book can only be added with the in-library bit set in bookstatus; the check runs before any
  // table is opened.
  if ((record->bookstatus & BOOK_STATUS_IN_LIBRARY) == 0) {
    setLastError(KEL_ERROR_BOOK_STATE, nullptr);
    return BOOK_ADD_NOT_IN_LIBRARY;
  }
  return inOperationTransaction(int64_t{BOOK_ADD_NO_RECORD}, [&] {
    return addBook(folderIID, *record, returnIID, attachs, count);
  });
}

extern "C" ORLIX_DB_API int books_delete_fullrecord(int64_t bookIID) {
  TKELLogAutoTicks ticks("books_delete_fullrecord");
  clearLastError();
  BooksTable books{create_com_bookstable_obj()};
  if (!books) {
    KEL_Log_AssertA(false, kSourceName, __LINE__);
    return BOOK_DELETE_NO_BOOKS_TABLE;
  }
  // The book, its tags and its pictures go together or not at all.
  ttransactionScope scope(operationsConnection());
  // Below 0 is a failure; 0 means no book had that IID, so there are no pictures to delete and the
  // empty transaction is still committed.
  const int deleted = books->deleteByIID(bookIID);
  if (deleted < 0) {
    scope.setFailed();
    return BOOK_DELETE_FAILED;
  }
  if (deleted > 0) {
    AttachsTable pictures{create_com_attachs_table_obj()};
    // A missing attachments table counts as a failure, so the book is never deleted while its
    // pictures stay behind.
    if (!pictures || pictures->deleteByassigniid(bookIID, ATTACH_OWNER_BOOK) < 0) {
      scope.setFailed();
      return BOOK_DELETE_FAILED;
    }
  }
  // The commit alone decides the answer: even when no book was found the result is
  // BOOK_DELETE_DONE.
  return scope.commit() ? BOOK_DELETE_DONE : BOOK_DELETE_FAILED;
}
