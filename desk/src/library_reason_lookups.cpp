// The reasons table's lookups on the open library: who holds a card number
// or a 馆内编号, which book of a lending is away and with whom.
#include "library_reasons.h"

#include "failure_reasons.h"
#include "library_access.h"

#include <kel_common/log.h>
#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/books_table.h>
#include <orlix_db/card_caches.h>
#include <orlix_db/cardtypes.h>
#include <orlix_db/members.h>

namespace desk {
namespace {

// Opens its own members table for one card lookup. The record whose IID is exceptIID (the record
// being saved) never counts as the holder.
std::optional<QString> memberWithCard(const QString &cardNumber, std::int64_t exceptIID) {
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  if (!members) return std::nullopt;
  const tmember_record *member = members->readRecordByCardID(cardNumber.toUtf8().constData());
  if (!member || member->IID == exceptIID) return std::nullopt;
  return QString::fromStdString(member->membername);
}

std::optional<QString> bookWithNumber(const QString &libraryNumber, std::int64_t exceptIID) {
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  if (!books) return std::nullopt;
  // A fresh filter is set up by close, reset and setlibiid; open then returns the number of
  // matches. The first match that is not exceptIID is named, so a book keeps its own number.
  books->close();
  books->reset();
  books->setlibiid(libraryNumber.toUtf8().constData());
  const std::int64_t found = books->open();
  for (std::int64_t index = 0; index < found; ++index) {
    const auto *book = static_cast<const tbook_record *>(books->getRecordByIndex(index));
    if (book && book->IID != exceptIID) return QString::fromStdString(book->bookname);
  }
  return std::nullopt;
}

std::optional<BookAway> firstBookAway(const std::vector<std::int64_t> &bookIIDs) {
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  if (!books) return std::nullopt;
  for (const std::int64_t iid : bookIIDs) {
    const auto *book = static_cast<const tbook_record *>(books->readRecord(iid));
    // Books that cannot be read are skipped, as are those with bookstatus bit 0 set; the first
    // book with that bit clear is reported.
    if (!book || (book->bookstatus & 1) != 0) continue;
    BookAway away{QString::fromStdString(book->bookname), QString::fromStdString(book->libiid), {}};
    // holderName stays empty when the borrower GUID names no one.
    if (const std::optional<QString> holder = library::findByPersonID(book->borrower))
      away.holderName = *holder;
    return away;
  }
  return std::nullopt;
}

std::optional<int> maxBooksKept(std::int64_t cardType) {
  const tcardtype_record *type = cardtypes_record(cardType);
  if (!type) return std::nullopt;
  return type->maxbookskeep;
}

} // namespace

LibraryFailure lastLibraryFailure(int result) {
  return {result, getLastErrorCode(), library::lastErrorText()};
}

ReasonLookups libraryLookups() {
  ReasonLookups lookups;
  // With no open database every lookup stays unset; ask then gives nothing and each reason falls
  // back to a text that needs no lookup.
  if (!library::databaseOpen()) return lookups;
  lookups.memberWithCard = memberWithCard;
  lookups.bookWithNumber = bookWithNumber;
  lookups.firstBookAway = firstBookAway;
  lookups.maxBooksKept = maxBooksKept;
  lookups.writeProblem = [] { return databaseWriteProblem(library::databasePath()); };
  return lookups;
}

LibraryReason libraryReason(LibraryOperation operation, const LibraryFailure &failure,
                            const FailureSubject &subject) {
  return libraryReason(operation, failure, subject, libraryLookups());
}

} // namespace desk
