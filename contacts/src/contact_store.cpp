/*
 * Builds the SQL for the contacts table from the field list and runs it on the caller's
 * CppSQLite3DB connection with bound values. Each statement text is built once into a
 * function-local static. RecordParams turns a record into a parameter array in the same field
 * order as that SQL, so the n-th ? meets the n-th value. readRow expects selectSql's column order.
 * update first finds the row id by GUID, while insert relies on the UNIQUE guid column to refuse a
 * second contact for the same person.
 */
#include "contact_store.h"

#include "contact_fields.h"

#include "kel_db/connection.h"
#include "kel_db/param.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

#include <string>
#include <vector>

namespace orlix_contacts {
namespace {

constexpr const char *kTable = "contacts";
// A stored guid of any other length is not copied, and the record keeps the GUID a fresh record
// has.
constexpr unsigned kGuidSize = 16;

// These are the four fields that UPDATE_KEEP_BIRTHDAY leaves untouched. Only the pointer matching
// the field's kind is non-null, so a text or integer field never matches.
bool isBirthdaySetting(const ContactField &field) {
  return field.flag == &tcontacts_record::needNotifySolarBirthday ||
         field.flag == &tcontacts_record::needNotifyLunarBirthday ||
         field.flag == &tcontacts_record::lunarBirthdayShowFirst ||
         field.time == &tcontacts_record::birthday;
}

bool keptByMode(const ContactField &field, long mode) {
  return (mode & UPDATE_KEEP_BIRTHDAY) != 0 && isBirthdaySetting(field);
}

// Non-text columns are NOT NULL DEFAULT 0, so the rows makeTable seeds with only five columns
// named get 0 in every other integer column.
std::string createSql() {
  std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + kTable +
                    "(iid INTEGER PRIMARY KEY, guid BLOB NOT NULL UNIQUE";
  for (const ContactField &field : contactFields())
    sql += std::string(",") + field.name +
           (field.kind == FieldKind::Text ? " TEXT" : " INTEGER NOT NULL DEFAULT 0");
  return sql + ",icon BLOB)";
}

// "iid,guid,<fields>,icon" (the picture as NULL when it is not wanted).
std::string selectSql(bool withPicture, const char *condition) {
  // Without the picture the statement still has an icon column (NULL), so readRow keeps the same
  // column count and setPicture receives null, leaving the record with no picture.
  std::string sql = "SELECT iid,guid";
  for (const ContactField &field : contactFields())
    sql += std::string(",") + field.name;
  sql += withPicture ? ",icon" : ",NULL";
  return sql + " FROM " + kTable + condition;
}

// guid comes first and icon last, matching RecordParams with mode 0 after insert prepends the
// GUID.
std::string insertSql() {
  std::string columns = "guid";
  std::string values = "?";
  for (const ContactField &field : contactFields()) {
    columns += std::string(",") + field.name;
    values += ",?";
  }
  return std::string("INSERT INTO ") + kTable + "(" + columns + ",icon) VALUES(" + values + ",?)";
}

// With mode 3 the birthday and its three flags are left out and no icon is set, so only the
// remaining fields and "WHERE iid=?" are bound.
std::string updateSql(long mode) {
  std::string sql = std::string("UPDATE ") + kTable + " SET ";
  bool first = true;
  for (const ContactField &field : contactFields()) {
    if (keptByMode(field, mode)) continue;
    sql.append(first ? "" : ",").append(field.name).append("=?");
    first = false;
  }
  if ((mode & UPDATE_KEEP_PICTURE) == 0) sql += ",icon=?";
  return sql + " WHERE iid=?";
}

// The bound values of a record's fields; integers live in the vector so
// that the descriptors can point at them.
class RecordParams {
public:
  // The reserve keeps integers_ from reallocating, which would leave the descriptors in params_
  // pointing at freed storage. Texts and the picture are bound by pointer into record, which must
  // outlive the execution.
  RecordParams(const tcontacts_record &record, long mode) {
    const auto fields = contactFields();
    integers_.reserve(fields.size() + 1);
    for (const ContactField &field : fields) {
      if (keptByMode(field, mode)) continue;
      if (field.kind == FieldKind::Text) {
        const char *text = record.*field.text;
        // An empty text is bound as a null pointer with length 0, the same as a missing one. A
        // non-empty length counts the terminator.
        params_.push_back(
            text == nullptr || *text == '\0'
                ? _TParamContentType{nullptr, 0, KEL_PARAM_TEXT}
                : _TParamContentType{text, int(std::strlen(text) + 1), KEL_PARAM_TEXT});
      } else {
        integers_.push_back(integerValue(record, field));
        params_.push_back({&integers_.back(), sizeof(int64_t), KEL_PARAM_INT64});
      }
    }
    if ((mode & UPDATE_KEEP_PICTURE) == 0)
      params_.push_back(record.pIcon != nullptr && record.iconSize > 0
                            ? _TParamContentType{record.pIcon, record.iconSize, KEL_PARAM_BLOB}
                            : _TParamContentType{nullptr, 0, KEL_PARAM_BLOB});
  }
  // insert puts the GUID in front and update puts the row id behind, matching their statements.
  void prepend(const _TParamContentType &param) { params_.insert(params_.begin(), param); }
  void append(const _TParamContentType &param) { params_.push_back(param); }
  const _TParamContentType *data() const { return params_.data(); }
  int size() const { return int(params_.size()); }

private:
  std::vector<int64_t> integers_;
  std::vector<_TParamContentType> params_;
};

const char *columnText(sqlite3_stmt *row, int column) {
  return reinterpret_cast<const char *>(sqlite3_column_text(row, column));
}

// A record from a row of selectSql.
std::unique_ptr<tcontacts_record> readRow(sqlite3_stmt *row) {
  auto record = std::make_unique<tcontacts_record>();
  record->iid = sqlite3_column_int64(row, 0);
  if (sqlite3_column_bytes(row, 1) == int(kGuidSize))
    std::memcpy(record->contactorGUID, sqlite3_column_blob(row, 1), kGuidSize);
  int column = 2;
  for (const ContactField &field : contactFields()) {
    if (field.kind == FieldKind::Text)
      setTextValue(*record, field, columnText(row, column));
    else
      setIntegerValue(*record, field, sqlite3_column_int64(row, column));
    ++column;
  }
  setPicture(*record, sqlite3_column_blob(row, column), sqlite3_column_bytes(row, column));
  return record;
}

_TParamContentType guidParam(const unsigned char *guid) {
  return {guid, int(kGuidSize), KEL_PARAM_BLOB};
}

// Gives 0 when no row matches, because iid starts at 0 and only the row callback writes it, or -1
// when the statement fails.
int64_t findIID(CppSQLite3DB &db, const unsigned char *guid) {
  static const std::string sql = std::string("SELECT iid FROM ") + kTable + " WHERE guid=?";
  int64_t iid = 0;
  const _TParamContentType param = guidParam(guid);
  const auto onRow = [](void *target, int, sqlite3_stmt *row) {
    *static_cast<int64_t *>(target) = sqlite3_column_int64(row, 0);
    return 0;
  };
  if (db.execRowsCached(sql.c_str(), &param, 1, onRow, &iid) < 0) return -1;
  return iid;
}

} // namespace

bool ContactStore::hasTable() {
  return db_.hasTable(kTable);
}

// Both statements run on every call. CREATE uses IF NOT EXISTS and the seed uses INSERT OR IGNORE
// against the unique guid, so a member who already has a contact is not given a second one. Only
// personids of 16 bytes that pass the zeroblob test are seeded.
bool ContactStore::makeTable() {
  static const std::string sql = createSql();
  // The members of a library that had no contacts component get their
  // contact (name and telephone, card-end reminder on, as the desk gives a
  // new member) with the table, so that each member has one.
  static const std::string seed =
      std::string("INSERT OR IGNORE INTO ") + kTable +
      "(guid,name,telnumbers,ismale,notifysolarendtime) SELECT personid,membername,telnumber,1,1 "
      "FROM members WHERE "
      "length(personid)=16 AND personid<>zeroblob(16)";
  return db_.execUpdate(sql.c_str()) >= 0 && db_.execUpdate(seed.c_str()) >= 0;
}

// found stays null when no row matches, and guid is unique, so at most one row is read.
std::unique_ptr<tcontacts_record> ContactStore::find(const unsigned char *personGUID,
                                                     bool withPicture) {
  static const std::string whole = selectSql(true, " WHERE guid=?");
  static const std::string textsOnly = selectSql(false, " WHERE guid=?");
  std::unique_ptr<tcontacts_record> found;
  const _TParamContentType param = guidParam(personGUID);
  const auto onRow = [](void *target, int, sqlite3_stmt *row) {
    *static_cast<std::unique_ptr<tcontacts_record> *>(target) = readRow(row);
    return 0;
  };
  const std::string &sql = withPicture ? whole : textsOnly;
  if (db_.execRowsCached(sql.c_str(), &param, 1, onRow, &found) < 0) return nullptr;
  return found;
}

// Mode 0 binds every field and the picture. A GUID that already has a row fails the UNIQUE
// constraint and gives -1.
int64_t ContactStore::insert(const tcontacts_record &record) {
  static const std::string sql = insertSql();
  RecordParams params(record, 0);
  params.prepend(guidParam(record.contactorGUID));
  if (db_.execRowsCached(sql.c_str(), params.data(), params.size(), nullptr, nullptr) < 0)
    return -1;
  return db_.lastInsertRowId();
}

// Only the two mode bits choose the statement, so sqlByMode[mode] has the SET list that
// RecordParams(record, mode) binds. iid is bound by address and stays alive until the statement
// has run.
int64_t ContactStore::update(const unsigned char *personGUID, const tcontacts_record &record,
                             long mode) {
  static const std::string sqlByMode[4] = {updateSql(0), updateSql(1), updateSql(2), updateSql(3)};
  const int64_t iid = findIID(db_, personGUID);
  if (iid <= 0) return iid;
  RecordParams params(record, mode);
  params.append({&iid, sizeof(int64_t), KEL_PARAM_INT64});
  const std::string &sql = sqlByMode[mode & (UPDATE_KEEP_PICTURE | UPDATE_KEEP_BIRTHDAY)];
  if (db_.execRowsCached(sql.c_str(), params.data(), params.size(), nullptr, nullptr) < 0)
    return -1;
  return iid;
}

int ContactStore::remove(const unsigned char *personGUID) {
  static const std::string sql = std::string("DELETE FROM ") + kTable + " WHERE guid=?";
  const _TParamContentType param = guidParam(personGUID);
  return db_.execRowsCached(sql.c_str(), &param, 1, nullptr, nullptr);
}

// The record is freed as soon as visit returns, so a visitor must copy whatever it keeps. When the
// visitor stops on the third row, onRow returns 1, execRows may report a failure, and stopped
// makes forEach return 3 instead of -1.
long ContactStore::forEach(tcontacts_visitor visit, void *context, bool withPicture) {
  static const std::string whole = selectSql(true, " ORDER BY iid");
  static const std::string textsOnly = selectSql(false, " ORDER BY iid");
  const std::string &sql = withPicture ? whole : textsOnly;
  struct Walk {
    tcontacts_visitor visit;
    void *context;
    long visited = 0;
    bool stopped = false;
  } walk{visit, context};
  const auto onRow = [](void *target, int, sqlite3_stmt *row) {
    auto *state = static_cast<Walk *>(target);
    const std::unique_ptr<tcontacts_record> record = readRow(row);
    ++state->visited;
    if (state->visit(state->context, record.get()) != 0) state->stopped = true;
    return state->stopped ? 1 : 0;
  };
  const int result = db_.execRows(sql.c_str(), nullptr, 0, onRow, &walk);
  return result < 0 && !walk.stopped ? -1 : walk.visited;
}

int64_t ContactStore::count() {
  static const std::string sql = std::string("SELECT COUNT(*) FROM ") + kTable;
  int64_t rows = 0;
  // A result of 1 means that one value was read into rows.
  return db_.execScalar64(sql.c_str(), &rows) == 1 ? rows : -1;
}

} // namespace orlix_contacts
