// Deleting books, removing books from a tag and deleting a book folder, as
// the catalogue's "删除" does them. The library never deletes books that are
// lent out (their member's count of books kept and the open loan would be
// left behind): a request that names one is refused as a whole. A deleted
// book takes its tag assignments and cover and attachment rows with it, all
// in one transaction of the library, which also checks the books.
#pragma once

#include <kel_common/strings_types.h>

#include "library_reasons.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace desk {

struct BookDeletion {
  // Books (or tag assignments, or books of the folder) deleted; 0 also when
  // refused (lentBooks then names why); negative when the database failed
  // (nothing changed then).
  int result = 0;
  QStringList lines;      // "name - library number" of each book, in list order
  QStringList lentBooks;  // the same of the books refused because they are lent out
  LibraryFailure failure; // the library's answer and error state after the transaction ended
  // What a deleted category held: its books and its sub-categories.
  std::int64_t books = 0;
  std::int64_t subcategories = 0;
};

// "name - library number" of the books, in the order of the IIDs given.
QStringList bookLines(const std::vector<std::int64_t> &iids);

BookDeletion deleteBooks(const std::vector<std::int64_t> &iids);
BookDeletion removeBooksFromTag(const std::vector<std::int64_t> &iids, std::int64_t tagIID);
// Deletes the category (with its subfolders and their books) or the tag
// (with its subtags and their assignments) of folderIID.
BookDeletion deleteBookFolder(std::int64_t folderIID, const GUID &folderGuid, bool isTag);
// "，同时删除了其中的3本书和1个子分类" (either part alone when the other is
// none) after a category's deletion took books or sub-categories with it;
// empty otherwise.
QString categoryDeletionSummary(const BookDeletion &deletion);

} // namespace desk
