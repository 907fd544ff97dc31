// The results of the lending and account operations, one family per
// operation. The numbers are what the desk and other callers compare with,
// so they never change: 1 (or a count or a new IID, where an operation says
// so) is success, 0 nothing done, a negative value names the failure. The
// error state tells the details (error_codes.h). Success is answered only
// once the operation's transaction committed; when the commit is refused
// (another program holds the library file), nothing is stored and the
// operation answers with the result marked "also: the commit was refused",
// with error 18 and the engine's reason.
#pragma once

// books_add_record: 1, or the new IID when it was asked for.
enum BookAddResult : int {
  BOOK_ADD_DONE = 1,
  BOOK_ADD_NO_RECORD = -1,      // also: the book was not stored, or the commit was refused
  BOOK_ADD_NOT_IN_LIBRARY = -2, // the book is not marked as in the library
  BOOK_ADD_NO_FOLDER = -3,
  BOOK_ADD_NO_BOOKS_TABLE = -4,
  BOOK_ADD_ATTACHS_REFUSED = -5,
};

// books_delete_fullrecord.
enum BookDeleteResult : int {
  BOOK_DELETE_DONE = 1,    // also when there was no such book
  BOOK_DELETE_FAILED = -1, // also: the commit was refused
  BOOK_DELETE_NO_BOOKS_TABLE = -2,
};

// members_add_record: the new member's IID, or one of these.
enum MemberAddResult : int {
  MEMBER_ADD_NOT_STORED = -1, // also: the commit was refused
  MEMBER_ADD_INVALID_RECORD = -2,
  MEMBER_ADD_UNKNOWN_FOLDER = -3,  // unknown to the contacts component
  MEMBER_ADD_CONTACT_REFUSED = -4, // the contact entry or a photo was refused
};

// members_update_record.
enum MemberChangeResult : int {
  MEMBER_CHANGE_DONE = 1,
  MEMBER_CHANGE_NOT_STORED = -1, // also: the commit was refused
  MEMBER_CHANGE_INVALID_RECORD = -2,
  MEMBER_CHANGE_CONTACT_REFUSED = -3, // also: no members table
  MEMBER_CHANGE_PHOTO_NOT_STORED = -5,
  MEMBER_CHANGE_PHOTO_KIND = -6,
};

// book_borrow.
enum BorrowResult : int {
  BORROW_DONE = 1,
  BORROW_BAD_ARGUMENTS = -1,
  BORROW_DUE_TOO_EARLY = -2, // due not after the lending time
  BORROW_NO_MEMBERS_TABLE = -3,
  BORROW_NO_MEMBER = -4,
  BORROW_CARD_REFUSED = -5, // expired, or too many books
  BORROW_BOOK_NOT_ON_SHELF = -6,
  BORROW_BOOK_NOT_CHANGED = -7, // also: the commit was refused
  BORROW_NO_BOOK = -8,
  BORROW_MEMBER_NOT_CHANGED = -9,
  BORROW_NO_BOOKS_TABLE = -10,
  BORROW_HISTORY_NOT_WRITTEN = -11, // also: no history table
};

// book_return.
enum ReturnResult : int {
  RETURN_DONE = 1,           // also when the member's record no longer exists
  RETURN_BAD_ARGUMENTS = -1, // also: no books table
  RETURN_NO_BOOK = -2,
  RETURN_BOOK_NOT_CHANGED = -3,   // also: the commit was refused
  RETURN_HISTORY_NOT_MARKED = -4, // also: no history table
  RETURN_HISTORY_NOT_WRITTEN = -5,
  RETURN_NO_MEMBERS_TABLE = -6,
  RETURN_MEMBER_NOT_CHANGED = -7,
  RETURN_BOOK_NOT_LENT = -8, // on the shelf, or lent to someone else
};

// orlix_delete_group: the rows deleted, or one of these.
enum GroupDeleteResult : int {
  GROUP_DELETE_UNKNOWN = -1, // unknown folder or kind
  GROUP_DELETE_NO_FOLDER_TABLE = -2,
  GROUP_DELETE_FAILED = -3, // also: the commit was refused
};

// books_delete_records, members_delete_records and the deletions of card
// types, product types and product settings: the records deleted, or one of
// these.
enum RecordsDeleteResult : int {
  RECORDS_DELETE_IN_USE = 0, // refused: a record is still in use; nothing deleted
  RECORDS_DELETE_BAD_ARGUMENTS = -1,
  RECORDS_DELETE_NO_TABLE = -2,
  RECORDS_DELETE_FAILED = -3, // also: nothing was deleted, or the commit was refused
};

// The card check of lending and consuming (member_account_check_valid).
enum CardCheckResult : int {
  CARD_CHECK_ALLOWED = 1,
  CARD_CHECK_NO_MEMBER = -1,
  CARD_CHECK_EXPIRED = -2,
  CARD_CHECK_TOO_MANY_BOOKS = -3,
  CARD_CHECK_PRODUCT_USED_UP = -4,
};

// account_charge.
enum ChargeResult : int {
  CHARGE_DONE = 1,
  CHARGE_NO_MEMBER = -1,    // also: no card number
  CHARGE_CHECK_FAILED = -2, // price, end time or card type
  CHARGE_NOT_STORED = -3,   // card type missing, the member or an allowance not stored, or the
                            // commit was refused
};

// product_consume.
enum ConsumeResult : int {
  CONSUME_DONE = 1,
  CONSUME_BAD_ARGUMENTS = -1,
  CONSUME_CARD_REFUSED = -2,
  CONSUME_NOT_RECORDED = -3, // unknown card type, a consumption row not written, or the commit
                             // was refused
  CONSUME_NO_CONSUMES_TABLE = -4,
  CONSUME_NO_DEPOSIT_TABLE = -5,
  CONSUME_NO_ALLOWANCE = -6,
  CONSUME_ALLOWANCE_UNREADABLE = -7,
  CONSUME_ALLOWANCE_NOT_STORED = -8,
  CONSUME_NO_MEMBERS_TABLE = -9,
  CONSUME_NO_USE_LEFT = -11,
  CONSUME_MEMBER_NOT_STORED = -12,
};

// member_account_statics: the number of items filled, or one of these.
enum CardSummaryResult : int {
  CARD_SUMMARY_NOT_ALLOWED = 0, // the card does not allow use on that day
  CARD_SUMMARY_NO_MEMBER = -1,  // also: unknown card type
};

// book_renew.
enum RenewResult : int {
  RENEW_DONE = 1,
  RENEW_BAD_ARGUMENTS = -1,
  RENEW_NO_TABLE = -2, // a table object could not be made
  RENEW_NO_MEMBER = -3,
  RENEW_CARD_EXPIRED = -4,
  RENEW_NOT_LENT = -5, // the member holds no open lending of the book
  RENEW_LIMIT_REACHED = -6,
  RENEW_OVERDUE_TOO_LONG = -7,
  RENEW_NOT_STORED = -8,
  RENEW_LOG_NOT_WRITTEN = -9,
};
