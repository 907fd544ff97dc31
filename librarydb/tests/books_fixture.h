// Fixture of the books and attachments table tests: the library database
// with helpers to file books, folders and tags.
#pragma once

#include "kel_common/log.h"
#include "kel_db/folder_table.h"
#include "kel_db/table.h"
#include "kel_db/tag_relation_table.h"
#include "library_database_fixture.h"
#include "library_test_support.h"
#include "orlix_db/books_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace books_test {

using orlix_test::guidOf;

// A book on the shelf with a GUID of its own (the column is UNIQUE).
inline tbook_record book(const std::string &title, const std::string &isbn = "", int64_t folder = 0,
                         const std::string &libiid = "") {
  static uint32_t serial = 0;
  tbook_record record;
  record.bookguid.Data1 = ++serial;
  record.bookguid.Data2 = 0xB00C;
  record.bookname = title;
  record.ISBN = isbn;
  record.folderid = folder;
  record.libiid = libiid;
  record.bookstatus = BOOK_STATUS_IN_LIBRARY;
  return record;
}

class BooksFixture : public orlix_test::LibraryDatabaseFixture {
protected:
  // A folder below parentIID (0: the root); its IID.
  int64_t addFolder(const std::string &name, int64_t parentIID = 0) {
    tfoldertable folders(db());
    return addFolderTo(folders, name, parentIID);
  }
  // A tag below the tag root folder, or below another tag.
  int64_t addTag(const std::string &name, int64_t parentTagIID = 0) {
    return addFolder(name, parentTagIID != 0 ? parentTagIID : tagRootIID());
  }
  int64_t tagRootIID() { return tfoldertable::getFolderID(db(), &tag_folderGUID); }

  int64_t addBook(const tbook_record &record) {
    tbooksTable books(db());
    const int64_t iid = books.append(&record, 1);
    EXPECT_GT(iid, 0) << record.bookname;
    return iid;
  }
  void tag(std::vector<int64_t> iids, int64_t tagIID) {
    tbooksTable books(db());
    EXPECT_GT(books.assignToTag(iids.data(), static_cast<int>(iids.size()), tagIID), 0);
  }

  // The titles of the open result, in result order (the table stays open).
  static std::vector<std::string> titles(tbooksTable &books) {
    std::vector<std::string> result;
    if (books.getRecordCount() == 0) return result;
    do {
      const auto *record = static_cast<const tbook_record *>(books.getCurrentRecord());
      result.push_back(record != nullptr ? record->bookname : "<null>");
    } while (books.next() == 1);
    return result;
  }
};

} // namespace books_test
