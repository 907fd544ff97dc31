/*
 * Wraps the orlix_db and kel_db exports for the rest of the desk. It converts QString arguments to
 * UTF-8 and turns results into QString, std::optional, false or a negative value. Many functions
 * first ask openConnection for the shared connection and return their failure value when none is
 * open. A function-local DeskTables holds the desk-wide table objects: init_db fills it, deinit_db
 * empties most of it, and releaseProgramObjects empties the rest. The connection's busy timeout
 * lives in lockWaitMs and is applied again after each open, and the deletions that name faulting
 * records share deleteNamingFaults.
 */
#include "library_access.h"

#include <kel_common/log.h>
#include <kel_db/connection.h>
#include <kel_db/db_exports.h>
#include <kel_db/folder_table.h>
#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/card_caches.h>
#include <orlix_db/circulation.h>
#include <orlix_db/consumes.h>
#include <orlix_db/contacts.h>
#include <orlix_db/database_setup.h>
#include <orlix_db/history.h>
#include <orlix_db/members.h>
#include <orlix_db/productsettings.h>
#include <orlix_db/settings.h>
#include <orlix_db/shared_connection.h>

#include <QDir>

#include <algorithm>

#include <dlfcn.h>

namespace desk::library {
namespace {

// The desk-wide table objects; the lists and the text helpers share them.
struct DeskTables {
  // Filled by take() in init_db and emptied by reset(); any of these may be empty when its object
  // could not be made, and the users below test for that.
  kel::db::Ref<tbookstable_interface> books;
  kel::db::Ref<tfoldertable_interface> bookFolders;
  // Two objects from the same members factory; findByPersonID searches only memberLookup, never
  // memberEditing.
  kel::db::Ref<tmemberstable_interface> memberEditing;
  kel::db::Ref<tmemberstable_interface> memberLookup;
  kel::db::Ref<tfoldertable_interface> memberFolders;
};

// Function-local static, built on first use and shared by every function here; it survives
// deinit_db, so a later init_db refills the same Refs.
DeskTables &tables() {
  static DeskTables deskTables;
  return deskTables;
}

// Null unless a shared connection exists and is open on a file. Callers map null to their own
// failure value: nullopt, false, -1, RECORDS_DELETE_NO_TABLE or GROUP_DELETE_NO_FOLDER_TABLE.
CppSQLite3DB *openConnection() {
  CppSQLite3DB *connection = ::orlix_current_db();
  return connection && connection->isOpen() ? connection : nullptr;
}

// Busy timeout used only while bookDB_check_and_create_db runs.
constexpr int kSetUpWaitMs = 60000;

// Desk-wide busy timeout, 2000 ms until setLockWait changes it; kept here so that a connection
// opened later receives the same value.
int &lockWaitMs() {
  static int milliseconds = 2000;
  return milliseconds;
}

// Number of rows of a table object made for the count and released after it.
template <typename Table> std::optional<std::int64_t> countRows(Table *made) {
  const kel::db::Ref<Table> table(made);
  if (!table) return std::nullopt;
  const std::int64_t count = table->totalRecordsCount();
  // A negative total from totalRecordsCount is treated as a failed read, not as a count.
  if (count < 0) return std::nullopt;
  return count;
}

} // namespace

QString unavailableText() {
  return QStringLiteral("数据库未打开");
}

QString libraryFilePath() {
  Dl_info info{};
  // dladdr reports which loaded file holds the address of the library's own export; a 0 result or
  // a missing file name gives an empty string.
  if (dladdr(reinterpret_cast<void *>(&::bookDB_check_and_create_db), &info) == 0 ||
      !info.dli_fname)
    return {};
  // The loader names the file by the run path it was found through
  // (".../bin/../lib/..."); the settings get the plain path.
  return QDir::cleanPath(QString::fromLocal8Bit(info.dli_fname));
}

int bookDB_check_and_create_db(const QString &path, const QString &passPhrase, int notify) {
  // Setting up keeps the engine's long wait: an upgrade must not give up
  // half-way for a lock the backup manager holds a moment longer. The desk's
  // own statements wait briefly from then on.
  if (CppSQLite3DB *connection = ::orlix_current_db()) connection->setBusyTimeout(kSetUpWaitMs);
  const int result = ::bookDB_check_and_create_db(path.toUtf8().constData(),
                                                  passPhrase.toUtf8().constData(), notify);
  if (CppSQLite3DB *connection = openConnection()) connection->setBusyTimeout(lockWaitMs());
  return result;
}

void setLockWait(int milliseconds) {
  // Stored before it is applied, so the next bookDB_check_and_create_db reapplies it even when no
  // connection is open now.
  lockWaitMs() = milliseconds;
  if (CppSQLite3DB *connection = openConnection()) connection->setBusyTimeout(milliseconds);
}

std::uint64_t busyRefusals() {
  // Reads the counter even from a connection that is not open; 0 only when no shared connection
  // exists.
  CppSQLite3DB *connection = ::orlix_current_db();
  return connection ? connection->busyRefusals() : 0;
}

bool checkpoint() {
  CppSQLite3DB *connection = openConnection();
  // False without an open connection, otherwise the connection's own checkpoint answer.
  return connection && connection->checkpoint();
}

void orlix_open_db() {
  ::orlix_open_db();
}
void orlix_close_db() {
  ::orlix_close_db();
}
bool databaseOpen() {
  return openConnection() != nullptr;
}

QString databasePath() {
  CppSQLite3DB *connection = openConnection();
  return connection ? QString::fromStdString(connection->path()) : QString();
}

QString storedPassPhrase() {
  // The settings object exists only for this read. fromUtf16 copies the text before
  // destroy_orlix_settings_obj runs, so the result does not point into it. A null object or null
  // password gives an empty string.
  torlix_settings *settings = ::create_com_orlix_settings_obj();
  if (!settings) return {};
  const char16_t *stored = settings->getDBPassword();
  QString passPhrase = stored ? QString::fromUtf16(stored) : QString();
  ::destroy_orlix_settings_obj(settings);
  return passPhrase;
}

bool orlix_log(int logType, const QString &userName, const QString &description) {
  if (!openConnection()) return false;
  // Only a library result of exactly 1 counts as stored; with no open connection the library is
  // not called.
  return ::orlix_log(logType, userName.toUtf8().constData(), description.toUtf8().constData()) == 1;
}

int check_integrity_db() {
  CppSQLite3DB *connection = openConnection();
  return connection ? ::check_integrity_db(connection) : -1;
}

int compact_db() {
  CppSQLite3DB *connection = openConnection();
  return connection ? ::compact_db(connection) : -1;
}

bool getContactsObject() {
  return ::getContactsObject() != nullptr;
}

tcontacts_interface *contactsObject() {
  return ::getContactsObject();
}

void cardcaches_dropall() {
  ::cardcaches_dropall();
}

bool init_db() {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  // The log format push and pop and the begin and end tick count must stay paired around the
  // setup. The folder tree is loaded right after its table is made, so findFolderByID_Quick can
  // answer straight away.
  DeskTables &desk = tables();
  desk.books.take(::create_com_bookstable_obj());
  desk.bookFolders.take(::create_com_bookfolder_table_obj());
  if (desk.bookFolders) desk.bookFolders->retriveAllFolders();
  desk.memberEditing.take(::create_com_memberstable_obj());
  desk.memberLookup.take(::create_com_memberstable_obj());
  desk.memberFolders.take(::create_com_memberfolder_table_obj());
  const bool complete = desk.books && desk.bookFolders && desk.memberEditing && desk.memberLookup &&
                        desk.memberFolders;
  // One missing object is enough to make the result false; every object that was made stays in
  // place.
  if (!complete) KEL_Log_Error("init_db failed:%s", getLastErrorText() ? getLastErrorText() : "");
  KEL_Log_EndTickCount("init_db", true);
  KEL_Log_FormatPop(1);
  return complete;
}

void deinit_db() {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  // After this, memberLookup is empty, so findByPersonID without a contact gives nothing until
  // init_db runs again.
  DeskTables &desk = tables();
  desk.books.reset();
  desk.memberEditing.reset();
  desk.memberLookup.reset();
  desk.memberFolders.reset();
  KEL_Log_EndTickCount("deinit_db", true);
  KEL_Log_FormatPop(1);
}

void releaseProgramObjects() {
  tables().bookFolders.reset();
}

// Counts on freshly made table objects rather than on DeskTables, so it works before init_db. A
// failure of any single count makes the whole answer nothing.
std::optional<std::array<std::int64_t, 4>> tableRowCounts() {
  if (!openConnection()) return std::nullopt;
  const auto books = countRows(::create_com_bookstable_obj());
  const auto members = countRows(::create_com_memberstable_obj());
  const auto consumes = countRows(::create_com_consumestable_obj());
  const auto borrows = countRows(::create_com_histable_obj());
  if (!books || !members || !consumes || !borrows) return std::nullopt;
  return std::array<std::int64_t, 4>{*books, *members, *consumes, *borrows};
}

std::optional<std::int64_t> membersRowCount() {
  if (!openConnection()) return std::nullopt;
  return countRows(::create_com_memberstable_obj());
}

std::optional<CardTypeUnit> cardtypes_record_unit(std::int64_t cardType) {
  // The cache record is not kept; its three fields are copied into the CardTypeUnit.
  const tcardtype_record *record = openConnection() ? ::cardtypes_record(cardType) : nullptr;
  if (!record) return std::nullopt;
  return CardTypeUnit{record->consumeType, record->cycleUnitType, record->defaultNumber};
}

bool cardCountedByUses(std::int64_t cardType) {
  const std::optional<CardTypeUnit> unit = cardtypes_record_unit(cardType);
  // Only consumeType 1 counts as counted by uses. An unknown type or a closed database gives
  // false.
  return unit && unit->consumeType == 1;
}

std::optional<QString> cardtypes_record_name(std::int64_t cardType) {
  const tcardtype_record *record = openConnection() ? ::cardtypes_record(cardType) : nullptr;
  if (!record) return std::nullopt;
  return QString::fromStdString(record->typeName);
}

std::optional<QString> product_getname(int productType) {
  const char *name = openConnection() ? ::product_getname(productType) : nullptr;
  // A null name and an empty name both count as no name.
  if (!name || !*name) return std::nullopt;
  return QString::fromUtf8(name);
}

void refreshBookFolders() {
  DeskTables &desk = tables();
  // Does nothing before init_db has made the table or while no database is open.
  if (desk.bookFolders && openConnection()) desk.bookFolders->retriveAllFolders();
}

std::optional<QString> findFolderByID_Quick(std::int64_t folderIID) {
  DeskTables &desk = tables();
  // Answers from the tree cached by the last retriveAllFolders; no open-connection check is made
  // here.
  const tfoldertable_record *folder =
      desk.bookFolders ? desk.bookFolders->findFolderByID_Quick(folderIID) : nullptr;
  if (!folder) return std::nullopt;
  return QString::fromStdString(folder->fname);
}

std::optional<QString> findByPersonID(const GUID &personid) {
  if (tcontacts_interface *contacts = ::getContactsObject()) {
    // The GUID is passed as its raw bytes with a count of 1.
    tcontacts_record *contact =
        contacts->getContact(reinterpret_cast<const unsigned char *>(&personid), 1);
    if (contact) {
      // A contact with a null name still returns an empty name; it does not fall back to the
      // member record.
      QString name = contact->name ? QString::fromUtf8(contact->name) : QString();
      // The name is copied before the contact is released.
      contacts->releaseContact(contact);
      return name;
    }
    // A member added while no contacts component was installed has no
    // contact: it is still named by its member record, never by its GUID.
  }
  DeskTables &desk = tables();
  const tmember_record *member =
      desk.memberLookup ? desk.memberLookup->findByPersonID(&personid) : nullptr;
  if (!member) return std::nullopt;
  return QString::fromStdString(member->membername);
}

namespace {

// Runs a deletion that names its records at fault into faults (room for every
// record given); faults keeps only those named.
template <typename Fault, typename Delete>
int deleteNamingFaults(std::size_t count, std::vector<Fault> &faults, Delete &&remove) {
  // Example: 5 ids go in and faults is filled with 5 default values. If the call sets faultCount
  // to 2, resize keeps the first 2; a negative count is clamped to 0.
  faults.assign(count, Fault{});
  int faultCount = 0;
  const int result =
      openConnection() ? remove(faults.data(), &faultCount) : int{RECORDS_DELETE_NO_TABLE};
  faults.resize(std::size_t(std::max(faultCount, 0)));
  return result;
}

} // namespace

int books_delete_records(const std::vector<std::int64_t> &iids, std::vector<std::int64_t> &lent) {
  return deleteNamingFaults(iids.size(), lent, [&](std::int64_t *faults, int *count) {
    return ::books_delete_records(iids.data(), int(iids.size()), faults, count);
  });
}

int members_delete_records(const std::vector<std::int64_t> &iids,
                           std::vector<std::int64_t> &holders) {
  return deleteNamingFaults(iids.size(), holders, [&](std::int64_t *faults, int *count) {
    return ::members_delete_records(iids.data(), int(iids.size()), faults, count);
  });
}

int config_delete_records(int kind, const std::vector<std::int64_t> &iids, std::uint64_t now,
                          std::vector<tconfig_usage> &inUse) {
  return deleteNamingFaults(iids.size(), inUse, [&](tconfig_usage *faults, int *count) {
    const int size = int(iids.size());
    switch (kind) {
    case CONFIG_CARDTYPE:
      return ::cardtypes_delete_records(iids.data(), size, faults, count);
    case CONFIG_PRODUCTTYPE:
      return ::producttypes_delete_records(iids.data(), size, faults, count);
    // Every kind other than card type and product type goes to the product-settings deletion, the
    // only one of the three that takes now.
    default:
      return ::productsettings_delete_records(iids.data(), size, now, faults, count);
    }
  });
}

std::optional<tconfig_usage> configuration_usage(int kind, std::int64_t iid, std::uint64_t now) {
  tconfig_usage usage{};
  // Any library result other than 1, like a closed database, gives nothing.
  if (!openConnection() || ::configuration_usage(kind, iid, now, &usage) != 1) return std::nullopt;
  return usage;
}

int books_delete_category(const GUID &folderGuid, tcategory_deletion &report) {
  // Zeroed first, so a caller reads zeros when the database is closed and nothing ran.
  report = tcategory_deletion{0, 0, 0};
  return openConnection() ? ::books_delete_category(&folderGuid, &report)
                          : int{RECORDS_DELETE_NO_TABLE};
}

int deleteTagFolder(const GUID &folderGuid) {
  // One folder (count 1) of the books group.
  return openConnection() ? ::orlix_delete_group(DELETE_GROUP_BOOKS, &folderGuid, 1)
                          : int{GROUP_DELETE_NO_FOLDER_TABLE};
}

std::optional<std::pair<std::int64_t, std::int64_t>> productSettingTypes(std::int64_t iid) {
  if (!openConnection()) return std::nullopt;
  const kel::db::Ref<tproductsettingstable_interface> settings(
      ::create_com_productsettingstable_obj());
  // Both ids are copied into the pair before the temporary table object is released at return.
  const auto *setting =
      settings ? static_cast<const tproductsetting_record *>(settings->readRecord(iid)) : nullptr;
  if (!setting) return std::nullopt;
  return std::make_pair(setting->cardtype, setting->producttypeid);
}

QString lastErrorText() {
  const char *text = getLastErrorText();
  // A null error text gives an empty string.
  return text ? QString::fromUtf8(text) : QString();
}

} // namespace desk::library
