#include "book_deletion.h"

#include "library_access.h"
#include <kel_db/ref.h>

#include <kel_db/transaction.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/circulation.h>
#include <orlix_db/shared_connection.h>

#include <unordered_map>

namespace desk {
namespace {

struct BookSummary {
  QString line;
  bool lent = false;
};

QString summaryLine(const tbook_record &book) {
  return QString::fromStdString(book.bookname) + QStringLiteral(" - ") +
         QString::fromStdString(book.libiid);
}

bool lentOut(const tbook_record &book) {
  return (book.bookstatus & BOOK_STATUS_IN_LIBRARY) == 0;
}

// Reads the books of an opened table object into IID -> summary.
std::unordered_map<std::int64_t, BookSummary> readSummaries(tbookstable_interface *books) {
  std::unordered_map<std::int64_t, BookSummary> summaries;
  const std::int64_t count = books->getRecordCount();
  for (std::int64_t index = 0; index < count; ++index) {
    const auto *book = static_cast<const tbook_record *>(books->getRecordByIndex(index));
    if (book) summaries[book->IID] = {summaryLine(*book), lentOut(*book)};
  }
  return summaries;
}

kel::db::Ref<tbookstable_interface> openBooks(const std::vector<std::int64_t> &iids) {
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  if (!books || iids.empty()) return books;
  books->close();
  books->reset();
  books->setIIDs(iids.data(), std::int64_t(iids.size()));
  books->open();
  return books;
}

void collect(const std::vector<std::int64_t> &iids,
             const std::unordered_map<std::int64_t, BookSummary> &summaries,
             BookDeletion &deletion) {
  for (std::int64_t iid : iids) {
    const auto found = summaries.find(iid);
    if (found == summaries.end()) continue;
    deletion.lines << found->second.line;
    if (found->second.lent) deletion.lentBooks << found->second.line;
  }
}

} // namespace

QStringList bookLines(const std::vector<std::int64_t> &iids) {
  BookDeletion deletion;
  auto books = openBooks(iids);
  if (books) collect(iids, readSummaries(books.get()), deletion);
  return deletion.lines;
}

BookDeletion deleteBooks(const std::vector<std::int64_t> &iids) {
  BookDeletion deletion;
  {
    auto books = openBooks(iids);
    if (!books) {
      deletion.result = -1;
      deletion.errorText = library::lastErrorText();
      return deletion;
    }
    collect(iids, readSummaries(books.get()), deletion);
  }
  if (!deletion.lentBooks.isEmpty()) return deletion;
  int deleted = 0;
  {
    ttransactionScope scope(orlix_current_db());
    for (std::int64_t iid : iids) {
      if (books_delete_fullrecord(iid) < 1) {
        scope.setFailed();
        deleted = -1;
        break;
      }
      ++deleted;
    }
    if (deleted > 0 && !scope.commit()) deleted = -1;
  }
  // Reported after the transaction has ended, so the report is not rolled back.
  deletion.result = deleted;
  if (deleted < 0) deletion.errorText = library::lastErrorText();
  return deletion;
}

BookDeletion removeBooksFromTag(const std::vector<std::int64_t> &iids, std::int64_t tagIID) {
  BookDeletion deletion;
  auto books = openBooks(iids);
  if (!books) {
    deletion.result = -1;
    deletion.errorText = library::lastErrorText();
    return deletion;
  }
  collect(iids, readSummaries(books.get()), deletion);
  books->close();
  deletion.result = books->deleteFromTagByIIDs(iids.data(), int(iids.size()), tagIID);
  if (deletion.result < 0) deletion.errorText = library::lastErrorText();
  return deletion;
}

BookDeletion deleteBookFolder(std::int64_t folderIID, const GUID &folderGuid, bool isTag) {
  BookDeletion deletion;
  std::vector<std::int64_t> held;
  if (!isTag) {
    kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
    if (!books) {
      deletion.result = -1;
      deletion.errorText = library::lastErrorText();
      return deletion;
    }
    books->close();
    books->reset();
    books->setFolderID(folderIID, 1);
    books->open();
    const auto summaries = readSummaries(books.get());
    for (std::int64_t index = 0; index < books->getRecordCount(); ++index)
      held.push_back(books->getIIDsPtr()[index]);
    collect(held, summaries, deletion);
    if (!deletion.lentBooks.isEmpty()) return deletion;
  }
  int result = 0;
  {
    ttransactionScope scope(orlix_current_db());
    kel::db::Ref<tattachs_table_interface> pictures(create_com_attachs_table_obj());
    for (std::int64_t iid : held) {
      if (!pictures || pictures->deleteByassigniid(iid, ATTACH_OWNER_BOOK) < 0) {
        result = -1;
        break;
      }
    }
    if (result == 0) result = orlix_delete_group(DELETE_GROUP_BOOKS, &folderGuid, 1);
    if (result < 0)
      scope.setFailed();
    else if (!scope.commit())
      result = -1;
  }
  deletion.result = result;
  if (result < 0) deletion.errorText = library::lastErrorText();
  return deletion;
}

} // namespace desk
