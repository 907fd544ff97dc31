// Schema of "members" and its upgrade from files of version 1 or less.
#include "kel_db/connection.h"
#include "kel_db/table_res.h"
#include "library_sql.h"
#include "orlix_db/members.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using R = tmember_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, MEMBERS_ORDER_IID},
    {"folderid", "INTEGER", &R::folderid},
    {"personid", "BLOB UNIQUE", &R::personid, 1},
    {"membername", "VARCHAR(64)", &R::membername, 1, MEMBERS_ORDER_NAME, 2},
    {"telnumber", "VARCHAR(64)", &R::telnumber, 1, 0, 3},
    {"membertype", "INTEGER", &R::membertype, 1, MEMBERS_ORDER_MEMBERTYPE},
    {"cardid", "CHAR(32) UNIQUE", &R::cardid, 1, MEMBERS_ORDER_CARDID, 1},
    {"cardtype", "INTEGER", &R::cardtype, 1, MEMBERS_ORDER_CARDTYPE},
    {"memberstatus", "INTEGER", &R::memberstatus, 1},
    {"borrowbooks", "INTEGER", &R::borrowbooks, 1},
    {"regdatetime", "INTEGER", &R::regdatetime, 1, MEMBERS_ORDER_REGDATETIME},
    {"cardendtime", "INTEGER", &R::cardendtime, 1, MEMBERS_ORDER_CARDENDTIME},
    {"cardRemainTimes", "INTEGER", &R::cardRemainTimes, 0, MEMBERS_ORDER_REMAINTIMES},
    {"deposit", "INTEGER", &R::deposit},
    {"description", "TEXT", &R::description},
};

// Card type values became one larger in version 2 (card type 1 is the first).
bool upgradeMembers(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile > 1) return true;
  const std::string sql = kel_db::formatSql("UPDATE %s SET cardtype=cardtype+1", res->tableName);
  return db->execUpdate(sql.c_str()) >= 0;
}

} // namespace

TTableRes *members_table_res() {
  return orlix_columns::describedTable<kColumns>("members", nullptr, upgradeMembers);
}

std::span<const orlix_columns::Column<R>> members_columns() {
  return kColumns;
}
