// The operators table: the default operators, filters, writes and the
// passwords kept as salted hashes.
#include "consumes_ledger_fixture.h"
#include "orlix_db/operators.h"

#include <set>

namespace ledger_test {
namespace {

// Two registration times with kJanuary earlier, used for the lower and upper bounds in the
// time-range cases.
const uint64_t kJanuary = packed(2024, 1, 10);
const uint64_t kMarch = packed(2024, 3, 10);

// Every record shares the personid, usertype 1 and permission 6; only the name, password,
// description and time vary.
tuser_record operatorRecord(const std::string &name, const std::string &password,
                            const std::string &description, uint64_t regTime = kJanuary) {
  tuser_record record;
  record.personid = guidOf(0x33);
  record.username = name;
  record.password = password;
  record.usertype = 1;
  record.permission = 6;
  record.regTime = regTime;
  record.description = description;
  return record;
}

class OperatorsTableTest : public LedgerFixture {
protected:
  // returnIID is passed on to append; the search cases pass 0 and ignore the result.
  static int64_t add(tusersTable &table, const tuser_record &record, int returnIID = 1) {
    return table.append(&record, returnIID);
  }
  static int update(tusersTable &table, int64_t iid, const tuser_record &record) {
    return table.updateRecord(iid, &record);
  }
  std::string storedPassword(const std::string &name) {
    tusersTable table(db());
    const std::string sql = "SELECT IID FROM uesrstb WHERE username='" + name + "'";
    const auto *record = static_cast<const tuser_record *>(table.readRecord(scalar(sql)));
    return record != nullptr ? record->password : "<none>";
  }
  static std::vector<std::string> names(tusersTable &table) {
    return labelsOf<tuser_record>(table,
                                  [](const tuser_record &record) { return record.username; });
  }
};

// The descending sort lists user first, so index 1 is admin. Admin has usertype 0, permission -1
// and an empty password, which a null or empty given password matches.
TEST_F(OperatorsTableTest, ANewFileHoldsAdminAndUserWithoutPassword) {
  tusersTable table(db());
  table.setSortType(KEL_SORT_DESC);
  ASSERT_EQ(2, table.open());
  EXPECT_EQ(names(table), (std::vector<std::string>{"user", "admin"}));
  table.setCurrentByIndex(1);
  const auto *admin = static_cast<const tuser_record *>(table.getCurrentRecord());
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(0, admin->usertype);
  EXPECT_EQ(-1, admin->permission);
  EXPECT_TRUE(admin->password.empty());
  table.close();
  EXPECT_EQ(1, table.checkPassword("admin", ""));
  EXPECT_EQ(1, table.checkPassword("admin", nullptr));
  EXPECT_EQ(0, table.checkPassword("admin", "admin"));
}

TEST_F(OperatorsTableTest, PasswordsAreStoredAsSaltedHashesAndChecked) {
  tusersTable table(db());
  ASSERT_GT(add(table, operatorRecord("desk1", "s3cret'", "front desk"), 1), 0);
  ASSERT_GT(add(table, operatorRecord("desk2", "s3cret'", "back desk"), 1), 0);
  const std::string first = storedPassword("desk1");
  const std::string second = storedPassword("desk2");
  // The stored form starts with the scheme and the iteration count, and the plaintext appears
  // nowhere in it.
  EXPECT_EQ(0u, first.find("pbkdf2-sha256$100000$")) << first;
  EXPECT_EQ(std::string::npos, first.find("s3cret")) << first;
  EXPECT_NE(first, second); // each password has its own salt

  struct Check {
    const char *user;
    const char *password;
    int expected;
  };
  // An empty or null password fails against a stored hash. A name holding quotes and an
  // always-true OR is taken as a literal name and finds no operator.
  const Check checks[] = {
      {"desk1", "s3cret'", 1},
      {"desk1", "s3cret", 0},
      {"desk1", "", 0},
      {"desk1", nullptr, 0},
      {"desk2", "s3cret'", 1},
      {"nobody", "s3cret'", 0},
      {"desk1' OR '1'='1", "s3cret'", 0},
  };
  for (const Check &c : checks)
    EXPECT_EQ(c.expected, table.checkPassword(c.user, c.password))
        << c.user << " / " << (c.password != nullptr ? c.password : "(null)");
  // A null or empty user name gives -1, apart from 0 for a wrong password or unknown operator.
  EXPECT_EQ(-1, table.checkPassword(nullptr, "x"));
  EXPECT_EQ(-1, table.checkPassword("", "x"));
}

// A read-back hash written again must not be hashed a second time; "old" still checking as 1
// proves it. A changed password is hashed anew.
TEST_F(OperatorsTableTest, WritingBackAStoredHashKeepsItAndANewPasswordIsHashed) {
  tusersTable table(db());
  const int64_t iid = add(table, operatorRecord("desk1", "old", "front desk"), 1);
  const auto *read = static_cast<const tuser_record *>(table.readRecord(iid));
  ASSERT_NE(read, nullptr);
  tuser_record record = *read;
  const std::string hash = record.password;
  record.description = "moved to the back";
  ASSERT_EQ(1, table.updateRecord(iid, &record));
  EXPECT_EQ(hash, storedPassword("desk1"));
  EXPECT_EQ(1, table.checkPassword("desk1", "old"));

  record.password = "new";
  ASSERT_EQ(1, table.updateRecord(iid, &record));
  EXPECT_EQ(0, table.checkPassword("desk1", "old"));
  EXPECT_EQ(1, table.checkPassword("desk1", "new"));

  record.password.clear(); // an empty password stays empty
  ASSERT_EQ(1, table.updateRecord(iid, &record));
  EXPECT_EQ("", storedPassword("desk1"));
  EXPECT_EQ(1, table.checkPassword("desk1", ""));
}

// passwordMatches is static and reads no database, so the stored forms are given directly.
TEST_F(OperatorsTableTest, PasswordMatchesReadsTheStoredForm) {
  struct Case {
    const char *stored;
    const char *given;
    int expected;
  };
  // A form that does not parse, such as zero iterations, empty fields, or an oversized count, is
  // compared as plain text. So "pbkdf2-sha256$$$" matches itself.
  const Case cases[] = {
      {"", "", 1},
      {nullptr, nullptr, 1},
      {"", "x", 0},
      // A password kept in the clear by an older file is compared as it is.
      {"legacy", "legacy", 1},
      {"legacy", "legacY", 0},
      // PBKDF2-HMAC-SHA256 of "password" with the salt "salt", 1 iteration.
      {"pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
       "password", 1},
      {"pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b",
       "Password", 0},
      // Malformed hashed forms are plain texts, never a crash.
      {"pbkdf2-sha256$0$73616c74$00", "x", 0},
      {"pbkdf2-sha256$$$", "pbkdf2-sha256$$$", 1},
      {"pbkdf2-sha256$99999999999$zz$zz", "x", 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.expected, tusersTable::passwordMatches(c.stored, c.given))
        << (c.stored != nullptr ? c.stored : "(null)");
}

// Search looks in both name and description: "anna" hits anna by name and early_bird by "anna's
// backup".
TEST_F(OperatorsTableTest, SearchAndRegistrationTimesCombine) {
  tusersTable table(db());
  add(table, operatorRecord("anna", "", "早班 50%_off", kJanuary), 0);
  add(table, operatorRecord("bob", "", "晚班", kMarch), 0);
  add(table, operatorRecord("early_bird", "", "anna's backup", kMarch), 0);
  struct Case {
    const char *name;
    std::function<void(tusersTable &)> apply;
    std::set<std::string> expected;
  };
  // "_" matches anna through "50%_off" and early_bird through its name, but not bob; an unescaped
  // wildcard would list all three. The quote in "a's" is kept literal and so finds early_bird
  // alone.
  const std::vector<Case> cases = {
      {"search matches name or description",
       [](tusersTable &t) { t.setSearchText("anna"); },
       {"anna", "early_bird"}},
      {"the time range applies to both",
       [](tusersTable &t) {
         t.setSearchText("anna");
         // A 0 upper bound leaves the range open above, so March on adds to the name search and
         // leaves early_bird.
         t.setregTime(kMarch, 0);
       },
       {"early_bird"}},
      {"exactly one time", [](tusersTable &t) { t.setregTime(kJanuary, kJanuary); }, {"anna"}},
      {"up to a time",
       [](tusersTable &t) {
         // A 0 lower bound leaves it open below; with "a" in the name or description, only anna
         // remains.
         t.setregTime(0, kJanuary);
         t.setSearchText("a");
       },
       {"anna"}},
      {"underscore matches itself",
       [](tusersTable &t) { t.setSearchText("_"); },
       {"anna", "early_bird"}},
      {"percent sign matches itself", [](tusersTable &t) { t.setSearchText("%"); }, {"anna"}},
      {"quote", [](tusersTable &t) { t.setSearchText("a's"); }, {"early_bird"}},
  };
  // A fresh table for each case keeps one case's filters out of the next.
  for (const Case &c : cases) {
    tusersTable table2(db());
    c.apply(table2);
    ASSERT_GE(table2.open(), 0) << c.name;
    const std::vector<std::string> listed = names(table2);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), c.expected) << c.name;
  }
}

TEST_F(OperatorsTableTest, BadWritesChangeNothing) {
  tusersTable table(db());
  orlix_test::LogTail log;
  // A refused update returns -3 and logs it, a null record gives -3 too, and a null append gives
  // -1.
  EXPECT_EQ(-3, update(table, 1, operatorRecord("admin", "x", "")));
  EXPECT_TRUE(log.contains("tusersTable::updateRecord(),record is invalid."));
  EXPECT_EQ(-3, table.updateRecord(1, nullptr));
  EXPECT_EQ(-1, table.append(nullptr, 1));
  // User names are unique.
  EXPECT_EQ(-1, add(table, operatorRecord("admin", "x", "second admin"), 1));
  // Updating an IID with no row gives -1.
  EXPECT_EQ(-1, update(table, 99, operatorRecord("ghost", "x", "none")));
  // Two rows and admin's still-empty password show that none of the refused writes changed
  // anything.
  EXPECT_EQ(2, table.totalRecordsCount());
  EXPECT_EQ("", storedPassword("admin"));
}

TEST_F(OperatorsTableTest, FactoriesLogTheirObjects) {
  throughFactories<tusersTable_interface>(create_com_usersTable_obj, destroy_com_usersTable_obj,
                                          "usersTable", [](tusersTable_interface &table) {
                                            table.setOrderBy(USERS_ORDER_IID);
                                            EXPECT_EQ(2, table.open());
                                            table.close();
                                          });
}

} // namespace
} // namespace ledger_test
