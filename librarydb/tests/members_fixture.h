// Fixture of the member, card type and product tests: the library database
// with helpers to file members and read rows back.
#pragma once

#include "kel_common/log.h"
#include "kel_db/db_exports.h"
#include "kel_db/folder_table.h"
#include "library_database_fixture.h"
#include "library_test_support.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/members.h"
#include "orlix_db/shared_connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace members_test {

using orlix_test::guidOf;

inline tmember_record member(const std::string &name, const std::string &cardid,
                             unsigned char guidByte, int64_t folder = 0) {
  tmember_record record;
  record.membername = name;
  record.cardid = cardid;
  record.personid = guidOf(guidByte);
  record.folderid = folder;
  record.cardtype = 1;
  return record;
}

class LibraryFileFixture : public orlix_test::LibraryDatabaseFixture {
protected:
  // Every row of the members table as "name|cardid|folderid|borrowbooks", by IID.
  std::vector<std::string> memberRows() {
    return rows("SELECT membername||'|'||ifnull(cardid,'')||'|'||folderid||'|'||borrowbooks "
                "FROM members ORDER BY IID");
  }

  int64_t addMember(const tmember_record &record) {
    tmembersTable members(db());
    const int64_t iid = members.append(&record, 1);
    EXPECT_GT(iid, 0) << record.membername;
    return iid;
  }

  // A member folder below the root; its IID.
  int64_t addMemberFolder(const std::string &name) {
    tfoldertable folders(db(), "memberfoldertable");
    return addFolderTo(folders, name);
  }

  // Names of the rows an open of the table selects, in result order.
  static std::vector<std::string> selectedNames(tmembersTable &members) {
    std::vector<std::string> names;
    if (members.open() > 0) {
      do {
        if (const auto *row = static_cast<const tmember_record *>(members.getCurrentRecord()))
          names.push_back(row->membername);
      } while (members.next() == 1);
    }
    members.close();
    return names;
  }
};

} // namespace members_test
