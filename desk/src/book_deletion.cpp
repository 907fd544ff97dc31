/*
 * Each operation opens a books table object limited to the given IIDs or to a category, reads each
 * book's summary line and lent state, calls the library, and maps its answer into a BookDeletion.
 * Lines follow the caller's IID order rather than table order, and IIDs with no record are left
 * out. A negative result is paired with the library's last failure state.
 */
#include "book_deletion.h"

#include "library_access.h"

#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>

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

// A book counts as lent out whenever the in-library bit of its status is clear, whatever other
// bits are set.
bool lentOut(const tbook_record &book) {
  return (book.bookstatus & BOOK_STATUS_IN_LIBRARY) == 0;
}

// Reads the books of an opened table object into IID -> summary.
std::unordered_map<std::int64_t, BookSummary> readSummaries(tbookstable_interface *books) {
  std::unordered_map<std::int64_t, BookSummary> summaries;
  const std::int64_t count = books->getRecordCount();
  for (std::int64_t index = 0; index < count; ++index) {
    const auto *book = static_cast<const tbook_record *>(books->getRecordByIndex(index));
    // A later record with the same IID overwrites the earlier entry.
    if (book) summaries[book->IID] = {summaryLine(*book), lentOut(*book)};
  }
  return summaries;
}

kel::db::Ref<tbookstable_interface> openBooks(const std::vector<std::int64_t> &iids) {
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  // With an empty IID list the object is returned without being limited or opened.
  if (!books || iids.empty()) return books;
  books->close();
  books->reset();
  books->setIIDs(iids.data(), std::int64_t(iids.size()));
  books->open();
  return books;
}

// "name - library number" of the books of iids, in that order.
QStringList linesOf(const std::vector<std::int64_t> &iids,
                    const std::unordered_map<std::int64_t, BookSummary> &summaries) {
  QStringList lines;
  for (std::int64_t iid : iids) {
    const auto found = summaries.find(iid);
    if (found != summaries.end()) lines << found->second.line;
  }
  return lines;
}

// The summaries of the books of a category and its sub-categories, with
// their IIDs in list order.
std::unordered_map<std::int64_t, BookSummary> categorySummaries(std::int64_t folderIID,
                                                                std::vector<std::int64_t> &iids) {
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  if (!books) return {};
  books->close();
  books->reset();
  books->setFolderID(folderIID, 1);
  books->open();
  auto summaries = readSummaries(books.get());
  const std::int64_t *held = books->getIIDsPtr();
  // The pointer and the count come from the same open object, so the copied IIDs match the records
  // just read.
  iids.assign(held, held + books->getRecordCount());
  return summaries;
}

// The books of the category that are lent out.
QStringList lentInCategory(std::int64_t folderIID) {
  std::vector<std::int64_t> held;
  const auto summaries = categorySummaries(folderIID, held);
  QStringList lines;
  for (std::int64_t iid : held) {
    const auto found = summaries.find(iid);
    if (found != summaries.end() && found->second.lent) lines << found->second.line;
  }
  return lines;
}

} // namespace

QStringList bookLines(const std::vector<std::int64_t> &iids) {
  auto books = openBooks(iids);
  return books ? linesOf(iids, readSummaries(books.get())) : QStringList();
}

BookDeletion deleteBooks(const std::vector<std::int64_t> &iids) {
  BookDeletion deletion;
  std::unordered_map<std::int64_t, BookSummary> summaries;
  {
    // The braces end the table object's life before the library deletes the records.
    auto books = openBooks(iids);
    if (!books) {
      deletion.result = -1;
      deletion.failure = lastLibraryFailure(deletion.result);
      return deletion;
    }
    summaries = readSummaries(books.get());
  }
  // Lines are taken before the deletion, because the records are gone afterwards.
  deletion.lines = linesOf(iids, summaries);
  // With empty input the result stays 0, there are no lines, and the library is never called.
  if (iids.empty()) return deletion;
  std::vector<std::int64_t> lent;
  // The library fills lent with the IIDs it refused; their summaries were read beforehand, so
  // lentBooks can still name them.
  deletion.result = library::books_delete_records(iids, lent);
  deletion.lentBooks = linesOf(lent, summaries);
  if (deletion.result < 0) deletion.failure = lastLibraryFailure(deletion.result);
  return deletion;
}

BookDeletion removeBooksFromTag(const std::vector<std::int64_t> &iids, std::int64_t tagIID) {
  BookDeletion deletion;
  auto books = openBooks(iids);
  if (!books) {
    deletion.result = -1;
    deletion.failure = lastLibraryFailure(deletion.result);
    return deletion;
  }
  deletion.lines = linesOf(iids, readSummaries(books.get()));
  books->close();
  deletion.result = books->deleteFromTagByIIDs(iids.data(), int(iids.size()), tagIID);
  if (deletion.result < 0) deletion.failure = lastLibraryFailure(deletion.result);
  return deletion;
}

BookDeletion deleteBookFolder(std::int64_t folderIID, const GUID &folderGuid, bool isTag) {
  BookDeletion deletion;
  if (isTag) {
    deletion.result = library::deleteTagFolder(folderGuid);
  } else {
    tcategory_deletion report{};
    const int result = library::books_delete_category(folderGuid, report);
    // Only an in-use refusal reads the category again, to name its lent books.
    if (result == RECORDS_DELETE_IN_USE) deletion.lentBooks = lentInCategory(folderIID);
    // A positive result is replaced by the report's book count. For example, a category with 3
    // books and 1 sub-category gives result 3, books 3 and subcategories 1. Zero and negative
    // results pass through unchanged.
    deletion.result = result > 0 ? int(report.books) : result;
    deletion.books = report.books;
    deletion.subcategories = report.subcategories;
  }
  if (deletion.result < 0) deletion.failure = lastLibraryFailure(deletion.result);
  return deletion;
}

QString categoryDeletionSummary(const BookDeletion &deletion) {
  QStringList held;
  if (deletion.books > 0) held << QStringLiteral("%1本书").arg(deletion.books);
  if (deletion.subcategories > 0) held << QStringLiteral("%1个子分类").arg(deletion.subcategories);
  if (held.isEmpty()) return {};
  // For example, books 3 and subcategories 0 give "，同时删除了其中的3本书".
  return QStringLiteral("，同时删除了其中的") + held.join(QStringLiteral("和"));
}

} // namespace desk
