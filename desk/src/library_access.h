// The desk's one door to the library database orlix_db and to the connection
// calls of kel_db. Each function is named after the export it calls. Calls
// that need an open database fail (and say so) while none is open.
//
// What the door allows: only this file reaches the engine, that is the shared
// connection (orlix_current_db) and its SQL calls (execUpdate, execScalar64,
// execRows, runQuery, prepareStatement and the like) or SQL text of the
// desk's own. Every other desk file works through the functions below, the
// exported operations of orlix_db, its table objects (create_com_..._obj,
// with their filters, reads, appends, updates and deletions) and the
// transaction scope of kel_db. The test command checks this
// (scripts/check-library-door.cmake).
#pragma once

#include "text_helpers.h"

#include <kel_common/strings_types.h>
#include <orlix_db/record_deletion.h>

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class tcontacts_interface;

namespace desk::library {

// The text shown while no database is open.
QString unavailableText();

// Full path of the loaded liborlix_db.so; empty without it.
QString libraryFilePath();

// Opens (creating when new) the database file: with an empty path the file
// and pass phrase stored in the settings are used. >= 1 success; on failure
// a negative value and lastErrorText() tells why.
int bookDB_check_and_create_db(const QString &path, const QString &passPhrase, int notify);
// How long a statement of the desk waits for the library file while another
// program (the backup manager) holds it; applied to every file the desk opens
// from now on and to the one open now. The desk's main thread never waits
// longer: a write refused after the wait is offered again (library_write.h).
void setLockWait(int milliseconds);
// Statements of the shared connection refused so far because another program
// held the library file.
std::uint64_t busyRefusals();
// Copies the write-ahead log into the database file, so that the file alone
// holds every saved change; false when another program's reading kept part
// of it back (or no database is open).
bool checkpoint();

// Makes sure a (closed) shared connection exists / drops the shared connection.
void orlix_open_db();
void orlix_close_db();
// Whether the shared connection is open on a file.
bool databaseOpen();
// The file the shared connection is open on (empty when none is).
QString databasePath();

// The pass phrase stored with the database settings ("dbpsw").
QString storedPassPhrase();

// Appends a row to the operation log table; false when it was not stored.
bool orlix_log(int logType, const QString &userName, const QString &description);

// On the shared connection: 1 when the integrity check passes; the compaction
// result (1 or negative). Negative when there is no open connection.
int check_integrity_db();
int compact_db();

// Obtains the contacts object once; true when it is present.
bool getContactsObject();

// The contacts component's object (borrowed), or null without one.
tcontacts_interface *contactsObject();

// Makes the card type, product type and product setting caches read their
// tables again: for changes another program made.
void cardcaches_dropall();

// The desk-wide table objects (books, book folders, the member editing and
// lookup tables, member folders). init_db returns false when one could not
// be created; deinit_db releases what init_db made except the book-folder
// table, which releaseProgramObjects releases at the end of the program.
bool init_db();
void deinit_db();
void releaseProgramObjects();

// Number of rows of the books, members, consumes and borrow history tables,
// in this order; nothing when the database is not open.
std::optional<std::array<std::int64_t, 4>> tableRowCounts();

// Number of rows of the members table; nothing when the database is not open.
std::optional<std::int64_t> membersRowCount();

// What the card type cache knows of a card type; nothing when there is none.
std::optional<CardTypeUnit> cardtypes_record_unit(std::int64_t cardType);
std::optional<QString> cardtypes_record_name(std::int64_t cardType);
// Whether cards of this type are counted by uses (false for an unknown type).
bool cardCountedByUses(std::int64_t cardType);
// The name of a product type of the product type cache, or nothing.
std::optional<QString> product_getname(int productType);
// Reloads the shared book-folder table's tree after folders changed.
void refreshBookFolders();
// The name of a folder of the shared book-folder table, or nothing.
std::optional<QString> findFolderByID_Quick(std::int64_t folderIID);
// The name of the member (or, with the contacts component, the contact) with
// that person GUID, or nothing.
std::optional<QString> findByPersonID(const GUID &personid);

// The deletions refused while a record is in use (orlix_db/record_deletion.h):
// their result, with the records at fault (lent books, members holding books,
// configuration records with their counts) filled in when refused.
int books_delete_records(const std::vector<std::int64_t> &iids, std::vector<std::int64_t> &lent);
int members_delete_records(const std::vector<std::int64_t> &iids,
                           std::vector<std::int64_t> &holders);
// kind: CONFIG_CARDTYPE, CONFIG_PRODUCTTYPE or CONFIG_PRODUCTSETTING.
int config_delete_records(int kind, const std::vector<std::int64_t> &iids, std::uint64_t now,
                          std::vector<tconfig_usage> &inUse);
// Where the configuration record is used; nothing when it is not used or the
// counts could not be read.
std::optional<tconfig_usage> configuration_usage(int kind, std::int64_t iid, std::uint64_t now);
int books_delete_category(const GUID &folderGuid, tcategory_deletion &report);
// Deletes the tag folder with its sub-tags and their assignments; the number
// of assignments removed, or negative.
int deleteTagFolder(const GUID &folderGuid);
// The card type and product type of a product setting, or nothing.
std::optional<std::pair<std::int64_t, std::int64_t>> productSettingTypes(std::int64_t iid);

// The error text of the last failed call (the process error state).
QString lastErrorText();

} // namespace desk::library
