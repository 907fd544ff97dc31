// Schema of "members" and its upgrade from files of version 1 or less.
#include "kel_db/connection.h"
#include "kel_db/table_res.h"
#include "library_sql.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"}, {{}, 0, "folderid", "INTEGER"},
    {{}, 1, "personid", "BLOB UNIQUE"},    {{}, 1, "membername", "VARCHAR(64)"},
    {{}, 1, "telnumber", "VARCHAR(64)"},   {{}, 1, "membertype", "INTEGER"},
    {{}, 1, "cardid", "CHAR(32) UNIQUE"},  {{}, 1, "cardtype", "INTEGER"},
    {{}, 1, "memberstatus", "INTEGER"},    {{}, 1, "borrowbooks", "INTEGER"},
    {{}, 1, "regdatetime", "INTEGER"},     {{}, 1, "cardendtime", "INTEGER"},
    {{}, 0, "cardRemainTimes", "INTEGER"}, {{}, 0, "deposit", "INTEGER"},
    {{}, 0, "description", "TEXT"},
};

// Card type values became one larger in version 2 (card type 1 is the first).
bool upgradeMembers(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile > 1) return true;
  const std::string sql = kel_db::formatSql("UPDATE %s SET cardtype=cardtype+1", res->tableName);
  return db->execUpdate(sql.c_str()) >= 0;
}

} // namespace

TTableRes *members_table_res() {
  static TTableRes res = {.tableName = "members",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeMembers,
                          .versionAction = nullptr};
  return &res;
}
