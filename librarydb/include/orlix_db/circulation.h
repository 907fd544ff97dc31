// The desk's everyday work on books and members: adding a book with its
// pictures, deleting a book with its pictures, adding and changing a member
// with the member's contact entry and photos, lending books and taking them
// back, and deleting a folder of books or members.
//
// Every function clears the error state on entry and runs as one unit of
// work on the shared connection (nested inside any transaction the caller
// holds): on failure it returns a value below 1, leaves the code and text of
// its first failure in the error state and changes nothing in the database.
// Main thread only; nothing here is locked.
#pragma once

#include <cstdint>

#include "kel_common/strings_types.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/books_record.h"
#include "orlix_db/contacts.h"
#include "orlix_db/export.h"
#include "orlix_db/members.h"
#include "orlix_db/operation_results.h"

// Kinds of orlix_delete_group.
enum : int { DELETE_GROUP_BOOKS = 0, DELETE_GROUP_MEMBERS = 1 };

// Flags of members_update_record.
enum : unsigned {
  MEMBER_UPDATE_ATTACHMENTS = 1u << 0,   // replace the member's photos with the given ones
  MEMBER_UPDATE_CONTACT_MODE1 = 1u << 1, // passed to the contact update as mode bit 0
  MEMBER_UPDATE_ADD_CONTACT = 1u << 2,   // add the contact when it cannot be updated
  MEMBER_UPDATE_CONTACT_MODE2 = 1u << 3, // mode bit 1 of the update / flag of the addition
};

extern "C" {

// Adds the book into the folder (0 or below: no folder) with its pictures
// (kind ATTACH_OWNER_BOOK, with data), which get the new book as owner.
// 1, or the new IID when returnIID is non-zero; -1 no record (error 1); -2
// book not marked as in the library (error 36); -3 the folder does not exist;
// -4 no books table (error 29); -5 a picture refused (error 27 wrong kind, 25
// no data, 22 not stored).
ORLIX_DB_API int64_t books_add_record(int64_t folderIID, const tbook_record *record, int returnIID,
                                      const tattachs_record *attachs, int count);

// Deletes the book with its tags and pictures: 1 (also when there was no such
// book); -2 no books table; -1 when the deletion failed.
ORLIX_DB_API int books_delete_fullrecord(int64_t bookIID);

// Adds the member, filed in the member folder of the contacts component named
// by folderGUID (null or zero: none), with the contact entry made from
// contact and the photos (kind ATTACH_OWNER_MEMBER). A member without person
// GUID gets a new one. The new member's IID; -2 invalid record (error 28);
// -3 folder unknown to the contacts component; -4 contact or photos refused
// (error 30 wrong kind, 22 not stored); -1 the member could not be stored.
ORLIX_DB_API int64_t members_add_record(const GUID *folderGUID, const tmember_record *member,
                                        int contactFlag, int reserved,
                                        const tcontacts_record *contact,
                                        const tattachs_record *attachs, int count);

// Changes the member of memberIID, its contact entry and (flag
// MEMBER_UPDATE_ATTACHMENTS) its photos. oldCardID is the card number before
// the change: a new number is carried over to the member's charges,
// allowances and borrow history. 1; -2 invalid record; -3 no members table
// or contact refused; -5 a photo not stored; -6 a photo of the wrong kind;
// -1 the member could not be changed.
ORLIX_DB_API int members_update_record(const GUID *folderGUID, int64_t memberIID,
                                       const tmember_record *member,
                                       const tcontacts_record *contact, unsigned flags,
                                       const tattachs_record *attachs, int count,
                                       const char *oldCardID);

// Lends the books to the member of memberGUID holding card cardid, due back
// at due; time is the lending time (0: now). 1, or:
// -1 bad arguments (error 1); -2 due not after the lending time (error 34);
// -3 no members table; -4 no such member; -5 the card does not allow it
// (error 37 expired, 38 too many books); -6 a book is not on the shelf
// (error 36); -7 a book could not be changed; -8 no such book (error 36);
// -9 the member could not be changed; -10 no books table; -11 no history
// row could be written.
ORLIX_DB_API int book_borrow(const int64_t *bookIIDs, int count, uint64_t due,
                             const GUID *memberGUID, const char *cardid, const char *remark,
                             uint64_t time);

// Takes the books back from the member. 1 (also when the member's record no
// longer exists), or: -1 bad arguments (error 1) or no books table; -2 no
// such book (error 36); -3 a book could not be changed; -4 its history could
// not be marked returned; -5 no return row could be written; -6 no members
// table; -7 the member could not be changed; -8 a book is on the shelf or
// lent to someone else (error 36).
ORLIX_DB_API int book_return(const int64_t *bookIIDs, int count, const GUID *memberGUID,
                             const char *cardid, const char *remark);

// Deletes the folder (kind DELETE_GROUP_BOOKS or DELETE_GROUP_MEMBERS) of
// folderGUID and every folder below it. A tag folder takes its tag
// assignments with it (their number is the result); with includeRecords the
// books or members filed in the deleted folders go too (their number is the
// result); otherwise 0. -1 unknown folder (error 15) or kind; -2 no folder
// table; -3 the folders could not be deleted (error 44).
ORLIX_DB_API int orlix_delete_group(int kind, const GUID *folderGUID, int includeRecords);
}
