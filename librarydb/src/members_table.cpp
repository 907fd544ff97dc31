// tmembersTable: the member record, hooks, filters and look-ups.
#include "orlix_db/members.h"

#include "data_table_rows.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <iterator>

using orlix_sql::ll;
using orlix_sql::orEmpty;

namespace {

constexpr char kTableName[] = "members";
constexpr char kMemberFolderTable[] = "memberfoldertable";
// The root folder: the folder 0 view below also shows members filed in it.
constexpr int64_t kRootFolderIID = 1;

// What a look-up's row callback fills: the record of the last row.
struct tmemberReader {
  tmembersTable *table;
  // Owns the record built from the latest row; if it stays null, readMemberWhere reports that
  // nothing was found.
  std::unique_ptr<tmember_record> record;
};

} // namespace

// Replaces both hooks of described: rows are read by a reader that is also given the table name,
// and order text is the bare column name instead of one qualified by the table.
struct tmembersTable_traits : orlix_tables::described<kTableName, members_columns> {
  static orlix_columns::RowReader<tmember_record> &reader() {
    static orlix_columns::RowReader<tmember_record> reader(members_columns(), {}, kTableName);
    return reader;
  }
  static std::string orderText(int order) {
    return orlix_tables::bareOrderText<members_columns>(order);
  }
};
// Only declared, so that traitsOf<tmembersTable> finds tmembersTable_traits for the instantiation
// below.
tmembersTable_traits libraryTableTraits(tmembersTable *);
template class tlibrary_table<tmemberstable_interface, tmembersTable, tmembers_filter>;

// ---- hooks ----

std::string tmembersTable::composeCondition() {
  orlix_sql::ConditionText parts;
  // A positive folderid selects that folder. Zero selects the root view: folder 0, the root
  // folder, or a folderid missing from the member folder table. A negative value adds no folder
  // condition.
  if (filter_.folderid > 0) {
    parts.add(kel_db::formatSql("(folderid = %lld)", ll(filter_.folderid)));
  } else if (filter_.folderid == 0) {
    parts.add(kel_db::formatSql(
        "((folderid=0) OR (folderid=%lld) OR (folderid NOT IN (select IID from %s)))",
        ll(kRootFolderIID), kMemberFolderTable));
  }
  // A nonzero cardendtime keeps only members whose card ends after that time.
  if (filter_.cardendtime != 0)
    parts.add(
        kel_db::formatSql("(cardendtime > %lld)", ll(static_cast<int64_t>(filter_.cardendtime))));
  if (!filter_.searchText.empty()) {
    parts.add(orlix_columns::searchCondition(members_columns(), filter_.searchText));
  }
  std::string condition = parts.text();
  // The member of that card number is selected whatever the other filters say.
  if (!filter_.cardid.empty()) {
    // Other conditions are bracketed and ORed with the card match, giving "(<other>) OR
    // (cardid=?)". The card number is the only "?" here, bound after onGetQueryFilter has cleared
    // the params.
    if (!condition.empty()) condition = kel_db::formatSql("(%s) OR ", condition.c_str());
    condition += "(cardid=?)";
    addParam(kel_db::textParam(filter_.cardid));
  }
  // -2 adds no borrow condition, -1 keeps members with any borrowed books, and any other value
  // needs that exact count. It is ANDed around everything above, so a member found by card number
  // must also meet it.
  if (filter_.borrowBookFilter != -2) {
    if (!condition.empty()) condition = kel_db::formatSql("(%s) AND ", condition.c_str());
    condition += filter_.borrowBookFilter == -1
                     ? std::string("(borrowbooks > 0)")
                     : kel_db::formatSql("(borrowbooks=%d)", filter_.borrowBookFilter);
  }
  return condition;
}

int tmembersTable::onReadRecord(trecordobject **out, sqlite3_stmt *row) {
  const int result = tlibrary_table::onReadRecord(out, row);
  // The person GUID is formatted only for a read that succeeded while logging is on.
  if (result > 0 && KEL_Log_GetEnable() == 1) {
    TAnsiString guidText;
    KEL_Log_Info("ReadRecord MemberGUID:%s",
                 GUIDToNewText(static_cast<tmember_record *>(*out)->personid, guidText));
  }
  return result;
}

// ---- filters ----

void tmembersTable::setOrderBy(int order) {
  KEL_Log_Info("tmembersTable::setOrderBy(%d)", order);
  order_ = order;
}

void tmembersTable::setCardID(const char *cardid) {
  KEL_Log_Info("tmembersTable::setCardID(%s)", orEmpty(cardid));
  // The cached condition is dropped only when storeChanged reports a change, and the next
  // onGetQueryFilter composes it again; the setters below follow the same rule.
  if (orlix_sql::storeChanged(filter_.cardid, orEmpty(cardid))) condition_.clear();
}

void tmembersTable::setBorrowBookFilter(int mode) {
  KEL_Log_Info("tmembersTable::setBorrowBookFilter(%d)", mode);
  if (orlix_sql::storeChanged(filter_.borrowBookFilter, mode)) condition_.clear();
}

void tmembersTable::setSearchText(const char *text) {
  KEL_Log_Info("tmembersTable::setSearchText(%s)", orEmpty(text));
  if (orlix_sql::storeChanged(filter_.searchText, orEmpty(text))) condition_.clear();
}

void tmembersTable::setFolderID(int64_t folderIID) {
  KEL_Log_Info("tmembersTable::setFolderID(%lld)", ll(folderIID));
  if (orlix_sql::storeChanged(filter_.folderid, folderIID)) condition_.clear();
}

void tmembersTable::setCardEndTime(uint64_t time) {
  KEL_Log_Info("tmembersTable::setCardEndTime(%llu)", static_cast<unsigned long long>(time));
  if (orlix_sql::storeChanged(filter_.cardendtime, time)) condition_.clear();
}

void tmembersTable::assignFilter(const tmembers_filter *filter) {
  KEL_Log_Info("tmembersTable::assignFilter()");
  // A null filter is reported as an error, and the current filter and condition are kept.
  assignAllFilters(filter, kTableName, __LINE__);
}

// ---- look-ups ----

tmember_record *tmembersTable::findByPersonID(const GUID *personid) {
  if (personid == nullptr) {
    KEL_Log_AssertA(false, kTableName, __LINE__);
    return nullptr;
  }
  // Cache hits return a pointer owned by personCache_. Entries stay until clearPersonCache or
  // forgetMember, so an updated member is served from the old copy until it is forgotten.
  for (const auto &cached : personCache_)
    if (orlix_sql::guidsEqual(cached->personid, *personid)) return cached.get();
  tmember_record *record = readMemberWhere("personid=?", kel_db::guidParam(*personid));
  // A copy is cached, while the returned pointer is lastRead_ and only lives until the next
  // readMemberWhere.
  if (record != nullptr) personCache_.push_back(std::make_unique<tmember_record>(*record));
  return record;
}

tmember_record *tmembersTable::readRecordByCardID(const char *cardid) {
  if (cardid == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return nullptr;
  }
  // The copy keeps the text that the bound parameter points to alive while the statement runs.
  const std::string number = cardid;
  return readMemberWhere("cardid=?", kel_db::textParam(number));
}

// The look-ups by person GUID and card number run for every lending, return
// and charge; their statement is prepared once per connection rather than
// for every call, as readRecordByFilter would.
tmember_record *tmembersTable::readMemberWhere(const char *condition,
                                               const _TParamContentType &param) {
  // Refused with an error while the table is active.
  if (active()) {
    KEL_Error(0, kTableName, __LINE__);
    return nullptr;
  }
  KEL_Log_Info("ttable::readRecordByFilter(filter:%s)", condition);
  tmemberReader reader{this, nullptr};
  const std::string sql = kel_db::formatSql("SELECT * from %s WHERE %s", kTableName, condition);
  // Null covers no connection, a failed statement and no matching row; when several rows match,
  // the last one's record is kept, because takeMemberRow replaces it.
  if (db() == nullptr || db()->execRowsCached(sql.c_str(), &param, 1, takeMemberRow, &reader) < 0 ||
      reader.record == nullptr)
    return nullptr;
  lastRead_ = std::move(reader.record);
  return lastRead_.get();
}

int tmembersTable::takeMemberRow(void *reader, int, sqlite3_stmt *row) {
  auto *target = static_cast<tmemberReader *>(reader);
  trecordobject *record = nullptr;
  // Called through tmembersTable, so each row read here goes through its onReadRecord and its GUID
  // log.
  if (target->table->onReadRecord(&record, row) >= 0 && record != nullptr)
    target->record.reset(static_cast<tmember_record *>(record));
  return 0;
}

void tmembersTable::clearPersonCache() {
  personCache_.clear();
}

void tmembersTable::clearPersonCache2() {
  personCache_.clear();
}

void tmembersTable::forgetMember(int64_t iid, const GUID &personid) {
  // An entry matching either the IID or the GUID is dropped, so a member is forgotten even when
  // one of the two has changed.
  std::erase_if(personCache_, [iid, &personid](const std::unique_ptr<tmember_record> &cached) {
    return cached->IID == iid || orlix_sql::guidsEqual(cached->personid, personid);
  });
}

int tmembersTable::recordExists(const tmember_record *record, int64_t *outIID,
                                tmember_record *outRecord) {
  // erNotExist also covers a null record and a table that tableIsClosed rejects.
  if (record == nullptr || !tableIsClosed(*this, kTableName, __LINE__)) return erNotExist;
  // matchRowsWhere runs on this table itself, so filter and order are saved here and restored
  // after it.
  const tmembers_filter heldFilter = filter_;
  const int heldOrder = order_;
  const int result = matchRowsWhere(
      *this, condition_, "personid=?", {kel_db::guidParam(record->personid)}, "tmembersTable",
      outIID, outRecord, [record](const tmember_record &row) {
        // personid is already matched by the query, and IID is not compared; every other field
        // listed must be equal for the row to count as this record.
        return row.folderid == record->folderid && row.membername == record->membername &&
               row.telnumber == record->telnumber && row.cardid == record->cardid &&
               row.cardtype == record->cardtype && row.membertype == record->membertype &&
               row.memberstatus == record->memberstatus && row.borrowbooks == record->borrowbooks &&
               row.regdatetime == record->regdatetime && row.cardendtime == record->cardendtime &&
               row.cardRemainTimes == record->cardRemainTimes && row.deposit == record->deposit &&
               row.description == record->description;
      });
  // The look-up's condition is not a filter: the table selects as before.
  filter_ = heldFilter;
  order_ = heldOrder;
  return result;
}

// -1 covers null arguments, a failed query and no matching row, the same value a caller sees for a
// stored -1; if several rows match, the last one read wins.
int tmembersTable::getCardRemainTimes(const GUID *personid, const char *cardid) {
  if (personid == nullptr || cardid == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return -1;
  }
  const std::string sql =
      kel_db::formatSql("SELECT cardRemainTimes FROM %s WHERE personid=? AND cardid=?", kTableName);
  const std::string number = cardid;
  const _TParamContentType params[] = {kel_db::guidParam(*personid), kel_db::textParam(number)};
  struct tremain {
    bool found = false;
    int value = -1;
  } remain;
  auto onRow = [](void *arg, int, sqlite3_stmt *row) {
    auto *target = static_cast<tremain *>(arg);
    target->found = true;
    target->value = sqlite3_column_int(row, 0);
    return 0;
  };
  if (db()->execRows(sql.c_str(), params, 2, onRow, &remain) < 0) return -1;
  return remain.found ? remain.value : -1;
}
