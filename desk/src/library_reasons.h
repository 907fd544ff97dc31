// The desk's one table of Chinese reasons for what the library refused.
//
// The library answers a refused operation with a result code and leaves an
// error code and an English (or engine) text in the process error state. The
// librarian never sees those texts: they go to the log, and the box, the
// status bar and the editors show the short Chinese reason made here, with
// what to do next where there is something to do ("该卡号已被会员 X 使用，
// 请换一个卡号"). A reason may also name the editor field at fault, so that a
// refused save can put the focus there.
//
// libraryReason is a pure function of what it is given, so the table is
// tested on its own; the lookups name members and books from the open
// library (libraryLookups) or, in tests, from fixed values.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace desk {

// What the desk asked of the library.
enum class LibraryOperation {
  Lending,      // book_borrow
  Return,       // book_return
  Charge,       // account_charge
  Consume,      // product_consume
  Renew,        // book_renew
  CheckRecord,  // a table's validity check of a record before it is saved
  SaveRecord,   // a table's append or update, or a member or book added or changed
  FolderChange, // a folder added, renamed or moved in a folder tree
  MoveRecords,  // books or members filed into another folder or tag
  DeleteRecords,
};

// The editor field a refusal is about.
enum class FaultField {
  None,
  MemberCardNumber,
  BookLibraryNumber,
  ProductTypeName,
  CardTypeName,
  MemberName,
};

// The answer of the library and the error state it left.
struct LibraryFailure {
  int result = 0;
  int code = 0;
  QString text; // the library's or the engine's own text (for the log only)
};

// The failure the last library call left in the error state.
LibraryFailure lastLibraryFailure(int result);

// The values the desk was working with, which a reason may name.
struct FailureSubject {
  QString cardNumber = {};                 // the member's card number
  QString libraryNumber = {};              // the book's 馆内编号
  QString typeName = {};                   // the card type or product type name
  std::int64_t recordIID = 0;              // the record being changed (0 or below: a new one)
  std::vector<std::int64_t> bookIIDs = {}; // the books lent, returned or renewed
  std::int64_t cardType = 0;               // the member's card type
  int maxRenewals = 0;                     // the desk's renewal rules
  int renewOverdueDays = 0;
};

// A book of a lending that was not on the shelf, and who has it.
struct BookAway {
  QString title;
  QString libraryNumber;
  QString holderName; // empty when no member holds it
};

// How a reason names members and books. Any of them may be empty.
struct ReasonLookups {
  // The member other than exceptIID holding the card number: its name.
  std::function<std::optional<QString>(const QString &cardNumber, std::int64_t exceptIID)>
      memberWithCard;
  // The book other than exceptIID with the 馆内编号: its title.
  std::function<std::optional<QString>(const QString &libraryNumber, std::int64_t exceptIID)>
      bookWithNumber;
  // The first of the books that is not on the shelf.
  std::function<std::optional<BookAway>(const std::vector<std::int64_t> &bookIIDs)> firstBookAway;
  // The most books a card of the type may keep.
  std::function<std::optional<int>(std::int64_t cardType)> maxBooksKept;
  // Why the library file cannot take changes (read-only, disk full); empty
  // when it can.
  std::function<QString()> writeProblem;
};

// The lookups on the open library.
ReasonLookups libraryLookups();

struct LibraryReason {
  QString text; // Chinese, without a final full stop when it is one sentence
  FaultField field = FaultField::None;
};

LibraryReason libraryReason(LibraryOperation operation, const LibraryFailure &failure,
                            const FailureSubject &subject, const ReasonLookups &lookups);

// The same with the lookups on the open library.
LibraryReason libraryReason(LibraryOperation operation, const LibraryFailure &failure,
                            const FailureSubject &subject = {});

} // namespace desk
