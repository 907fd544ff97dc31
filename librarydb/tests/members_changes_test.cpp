// Storing, changing, moving and deleting members, the card number carried
// over to the other tables, the look-ups and the record check.
#include "members_fixture.h"

#include "orlix_db/cardtypes.h"

#include <string>
#include <vector>

using namespace members_test;

namespace {

// The helpers write bare rows keyed by card number into consumes, deposit and his, so the
// card-number carry-over of updateRecord can be watched there.
class MembersChangesTest : public LibraryFileFixture {
protected:
  // One consumption, one allowance and one lending recorded under the card.
  void addCardRows(const std::string &cardid) {
    // The card number is pasted into the SQL between quotes. The card numbers used here contain no
    // quote.
    const std::string quoted = "'" + cardid + "'";
    ASSERT_EQ(1, db()->execUpdate(("INSERT INTO consumes(cardid) VALUES(" + quoted + ")").c_str()));
    ASSERT_EQ(1, db()->execUpdate(("INSERT INTO deposit(cardid) VALUES(" + quoted + ")").c_str()));
    ASSERT_EQ(1, db()->execUpdate(("INSERT INTO his(cardid) VALUES(" + quoted + ")").c_str()));
  }
  // The expectations read the result as the consumes rows, then the deposit rows, then the his
  // rows, each in insertion order.
  std::vector<std::string> cardNumbersOfOtherTables() {
    return rows("SELECT cardid FROM consumes UNION ALL SELECT cardid FROM deposit "
                "UNION ALL SELECT cardid FROM his");
  }
  // Makes every change of the table fail from now on.
  void refuseUpdatesOf(const std::string &table) {
    // The trigger aborts every UPDATE on the table, so a carry-over step that touches it fails.
    const std::string sql = "CREATE TRIGGER refuse_" + table + " BEFORE UPDATE ON " + table +
                            " BEGIN SELECT RAISE(ABORT,'refused'); END";
    ASSERT_GE(db()->execUpdate(sql.c_str()), 0);
  }
  // Lets each pass of a loop start from empty tables.
  void emptyTables() {
    for (const char *sql :
         {"DELETE FROM members", "DELETE FROM consumes", "DELETE FROM deposit", "DELETE FROM his"})
      ASSERT_GE(db()->execUpdate(sql), 0);
  }
};

TEST_F(MembersChangesTest, AppendStoresEveryFieldAndReadsItBackByCardNumber) {
  tmember_record record = member("张三", "A001", 7, 0);
  record.telnumber = "13800138000";
  record.membertype = 2;
  record.cardtype = 1;
  record.memberstatus = 3;
  record.borrowbooks = 4;
  // Values above 32 bits check that both times are stored as full 64-bit numbers.
  record.regdatetime = 0x123456789ULL;
  record.cardendtime = 0x987654321ULL;
  record.cardRemainTimes = 9;
  record.deposit = 500;
  // The single quotes check that text values reach the database intact.
  record.description = "备注 'quoted'";
  const int64_t iid = addMember(record);

  tmembersTable members(db());
  const tmember_record *read = members.readRecordByCardID("A001");
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(iid, read->IID);
  record.IID = iid;
  int64_t foundIID = 0;
  // The freshly read record, given the IID, is found as identical, and its IID is reported back.
  EXPECT_EQ(erSame, members.recordExists(&record, &foundIID, nullptr));
  EXPECT_EQ(iid, foundIID);
  EXPECT_EQ(0, std::memcmp(&record.personid, &read->personid, sizeof(GUID)));
  EXPECT_EQ(record.description, read->description);
  EXPECT_EQ(9, members.getCardRemainTimes(&record.personid, "A001"));
  // The remaining count is -1 when the card number does not match the person's member.
  EXPECT_EQ(-1, members.getCardRemainTimes(&record.personid, "B999"));
}

TEST_F(MembersChangesTest, RecordExistsTellsSameFromPartlySameAndAbsent) {
  const tmember_record stored = member("李四", "A002", 2);
  addMember(stored);
  tmembersTable members(db());

  tmember_record same = stored;
  EXPECT_EQ(erSame, members.recordExists(&same, nullptr, nullptr));

  tmember_record changed = stored;
  changed.telnumber = "999";
  tmember_record out;
  // For a partial match, out is filled from the stored row: the stored name, and the empty
  // telephone number stored with it.
  EXPECT_EQ(erPartialSame, members.recordExists(&changed, nullptr, &out));
  EXPECT_EQ("李四", out.membername);
  EXPECT_EQ("", out.telnumber);

  const tmember_record other = member("李四", "A002", 3);
  // A record differing only in member's third argument counts as absent, and a null record also
  // answers erNotExist.
  EXPECT_EQ(erNotExist, members.recordExists(&other, nullptr, nullptr));
  EXPECT_EQ(erNotExist, members.recordExists(nullptr, nullptr, nullptr));
  // The look-up leaves the table's own filters as they were.
  members.setSearchText("nobody");
  EXPECT_EQ(erSame, members.recordExists(&same, nullptr, nullptr));
  // The search filter set before the look-up still selects nobody afterwards.
  EXPECT_TRUE(selectedNames(members).empty());
}

// Two look-ups of the same person should read the database once, and the log shows how many reads
// were made.
TEST_F(MembersChangesTest, FindByPersonIDReadsTheDatabaseOncePerPerson) {
  addMember(member("王五", "B003", 3));
  tmembersTable members(db());
  const GUID person = guidOf(3);
  orlix_test::LogTail log;
  const tmember_record *first = members.findByPersonID(&person);
  const tmember_record *second = members.findByPersonID(&person);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ("王五", second->membername);
  const std::string text = log.text();
  const std::string read = "readRecordByFilter(filter:personid=?)";
  ASSERT_NE(std::string::npos, text.find(read));
  // The search for a second copy starts just after the first, so finding none proves the second
  // call was answered without a query.
  EXPECT_EQ(std::string::npos, text.find(read, text.find(read) + 1));

  const GUID stranger = guidOf(0x55);
  EXPECT_EQ(nullptr, members.findByPersonID(&stranger));
  EXPECT_EQ(nullptr, members.findByPersonID(nullptr));
  EXPECT_EQ(nullptr, members.readRecordByCardID(nullptr));
  EXPECT_EQ(nullptr, members.readRecordByCardID(""));
}

TEST_F(MembersChangesTest, UpdateRecordChangesTheRowAndRefreshesThePersonCache) {
  const int64_t iid = addMember(member("赵六", "C001", 4));
  tmembersTable members(db());
  const GUID person = guidOf(4);
  // This look-up fills the person cache before the update, so the next look-up shows whether the
  // update refreshed it.
  ASSERT_NE(nullptr, members.findByPersonID(&person));

  tmember_record changed = member("赵六六", "C001", 4);
  changed.borrowbooks = 2;
  EXPECT_EQ(1, members.updateRecord(iid, &changed, nullptr));
  const tmember_record *found = members.findByPersonID(&person);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ("赵六六", found->membername);
  EXPECT_EQ(2, found->borrowbooks);
  // An IID with no member row gives -1.
  EXPECT_EQ(-1, members.updateRecord(iid + 100, &changed, nullptr));
}

struct InvalidMemberCase {
  const char *label;
  const char *name;
  int64_t cardtype;
  const char *error;
};

// Each invalid record makes checkMemberRecordValid return 0 with KEL_ERROR_OTHER and the given
// text. updateRecord answers -3 with the same text, and the stored row is never touched.
TEST_F(MembersChangesTest, InvalidRecordsAreRefusedWithError44) {
  const std::vector<InvalidMemberCase> cases = {
      {"no name", "", 1, "member name can not be empty!"},
      {"card type 0", "钱七", 0, "invalid cardtype id!"},
      {"card type that does not exist", "钱七", 2, "invalid cardtype id!"},
      {"negative card type", "钱七", -1, "invalid cardtype id!"},
  };
  const int64_t iid = addMember(member("钱七", "D001", 5));
  const std::vector<std::string> before = memberRows();
  tmembersTable members(db());
  for (const InvalidMemberCase &c : cases) {
    SCOPED_TRACE(c.label);
    tmember_record record = member(c.name, "D001", 5);
    record.cardtype = c.cardtype;
    EXPECT_EQ(0, checkMemberRecordValid(&record));
    EXPECT_EQ(KEL_ERROR_OTHER, getLastErrorCode());
    EXPECT_STREQ(c.error, getLastErrorText());
    EXPECT_EQ(-3, members.updateRecord(iid, &record, nullptr));
    EXPECT_STREQ(c.error, getLastErrorText());
  }
  // A null record is invalid too, and updateRecord refuses it with -3.
  EXPECT_EQ(0, checkMemberRecordValid(nullptr));
  EXPECT_EQ(-3, members.updateRecord(iid, nullptr, nullptr));
  EXPECT_EQ(before, memberRows());
}

// A card type counts as valid when a row with that IID exists. Neither the number of card types
// nor a range decides it.
TEST_F(MembersChangesTest, CardTypeIsValidWhenOneOfThatIIDExists) {
  tcardtypesTable cardTypes(db());
  tcardtype_record seventh;
  seventh.IID = 7;
  seventh.typeName = "次卡";
  ASSERT_EQ(1, cardTypes.append(&seventh, 0));

  tmember_record record = member("孙八", "E001", 6);
  record.cardtype = 7; // beside card type 1, with no card types 2 to 6
  EXPECT_EQ(1, checkMemberRecordValid(&record));
  record.cardtype = 2;
  EXPECT_EQ(0, checkMemberRecordValid(&record));

  // After card type 1 is deleted, 1 is no longer valid although one card
  // type remains.
  ASSERT_EQ(1, cardTypes.deleteByIID(1));
  record.cardtype = 1;
  EXPECT_EQ(0, checkMemberRecordValid(&record));
  record.cardtype = 7;
  EXPECT_EQ(1, checkMemberRecordValid(&record));
}

TEST_F(MembersChangesTest, OverlongTextsAreRefusedAndNothingIsStored) {
  // The name and the telephone number are each one character over the 64 that fit. The card number
  // is 33 characters long.
  const std::string longName(65, 'n');
  const std::vector<tmember_record> records = {member(longName, "F001", 8),
                                               member("周九", std::string(33, '9'), 8), [] {
                                                 tmember_record record = member("周九", "F001", 8);
                                                 record.telnumber = std::string(65, '1');
                                                 return record;
                                               }()};
  tmembersTable members(db());
  for (const tmember_record &record : records) {
    // Each overlong record makes append fail with -1 and KEL_ERROR_INVALID_RECORD, and no row is
    // filed.
    EXPECT_EQ(-1, members.append(&record, 1));
    EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  }
  EXPECT_TRUE(memberRows().empty());
  // 64 characters of Chinese text fit.
  std::string fits;
  // Each character takes three bytes in UTF-8, so 192 bytes still fit: the limit counts
  // characters, not bytes.
  for (int i = 0; i < 64; ++i)
    fits += "字";
  const int64_t iid = addMember(member(fits, "F001", 8));
  tmember_record tooLong = member(fits + "字", "F001", 8);
  // One character more is refused by updateRecord as well (-3), and the stored row stays as it
  // was.
  EXPECT_EQ(-3, members.updateRecord(iid, &tooLong, nullptr));
  EXPECT_EQ(std::vector<std::string>{fits + "|F001|0|0"}, memberRows());
  EXPECT_EQ(-1, members.append(nullptr, 1));
}

TEST_F(MembersChangesTest, PersonGUIDOfWrongLengthReadsAsNullGUID) {
  // The personid blob is 2 bytes long instead of a GUID's size.
  ASSERT_EQ(1, db()->execUpdate("INSERT INTO members(IID,personid,membername,cardid,cardtype) "
                                "VALUES(40,x'0102',' short',' G001',1)"));
  orlix_test::LogTail log;
  tmembersTable members(db());
  const auto *read = static_cast<const tmember_record *>(members.readRecord(40));
  ASSERT_NE(nullptr, read);
  const GUID none = guidOf(0);
  EXPECT_EQ(0, std::memcmp(&read->personid, &none, sizeof(GUID)));
  // The record is still read, with a null personid, and a fatal error line naming the members
  // table is logged.
  EXPECT_TRUE(log.contains("Fatal Error:FileName:members"));
}

TEST_F(MembersChangesTest, NewCardNumberIsCarriedOverToConsumptionsDepositsAndHistory) {
  const int64_t iid = addMember(member("吴十", "OLD1", 9));
  addCardRows("OLD1");
  addCardRows("OTHER");
  tmembersTable members(db());
  const tmember_record changed = member("吴十", "NEW1", 9);
  // Passing the old card number moves each consumes, deposit and his row of OLD1 to NEW1, while
  // the rows of OTHER stay.
  EXPECT_EQ(1, members.updateRecord(iid, &changed, "OLD1"));
  EXPECT_EQ((std::vector<std::string>{"NEW1", "OTHER", "NEW1", "OTHER", "NEW1", "OTHER"}),
            cardNumbersOfOtherTables());
  EXPECT_EQ(std::vector<std::string>{"吴十|NEW1|0|0"}, memberRows());
}

TEST_F(MembersChangesTest, NoCarryOverWithoutADifferentOldCardNumber) {
  const int64_t iid = addMember(member("郑一", "SAME", 10));
  addCardRows("SAME");
  addCardRows("X");
  tmembersTable members(db());
  // A null old number, an empty one, and one equal to the new card number all mean that no
  // carry-over happens.
  for (const char *old : {static_cast<const char *>(nullptr), "", "SAME"}) {
    const tmember_record changed = member("郑一", "SAME", 10);
    EXPECT_EQ(1, members.updateRecord(iid, &changed, old));
  }
  EXPECT_EQ((std::vector<std::string>{"SAME", "X", "SAME", "X", "SAME", "X"}),
            cardNumbersOfOtherTables());
}

TEST_F(MembersChangesTest, FailedCarryOverLeavesMemberAndOtherTablesAsTheyWere) {
  // One table refuses updates on each pass. The whole change must roll back, leaving the member
  // row, all three tables and the transaction depth as before.
  for (const char *refused : {"consumes", "deposit", "his"}) {
    SCOPED_TRACE(refused);
    emptyTables();
    const int64_t iid = addMember(member("王二", "OLD2", 11));
    addCardRows("OLD2");
    refuseUpdatesOf(refused);
    const std::vector<std::string> before = memberRows();
    tmembersTable members(db());
    const tmember_record changed = member("王二二", "NEW2", 11);
    EXPECT_EQ(-1, members.updateRecord(iid, &changed, "OLD2"));
    EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
    EXPECT_EQ(before, memberRows());
    EXPECT_EQ((std::vector<std::string>{"OLD2", "OLD2", "OLD2"}), cardNumbersOfOtherTables());
    EXPECT_EQ(0, db()->transactionDepth());
    // The trigger is dropped so the next pass refuses only its own table.
    ASSERT_GE(db()->execUpdate((std::string("DROP TRIGGER refuse_") + refused).c_str()), 0);
  }
}

TEST_F(MembersChangesTest, MoveToMovesMembersOrNothing) {
  const int64_t folder = addMemberFolder("二班");
  const int64_t a = addMember(member("甲", "M1", 21));
  const int64_t b = addMember(member("乙", "M2", 22));
  tmembersTable members(db());

  const int64_t both[] = {a, b};
  // Both members move in one call, and the call answers 1.
  EXPECT_EQ(1, members.moveTo(both, 2, folder));
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM members WHERE folderid=" + std::to_string(folder)));

  // The first batch of 10000 ids moves a member, the second moves none: the
  // call fails and the first batch is undone too.
  std::vector<int64_t> ids(10000, a);
  // No member has IID 9999. The ids go in batches of 10000, so the second batch holds only this
  // id, moves nobody, and fails the whole call.
  ids.push_back(9999);
  EXPECT_EQ(-1, members.moveTo(ids.data(), static_cast<int>(ids.size()), 0));
  // The first batch moved member a to folder 0, but both members are still in the folder: that
  // batch was undone.
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM members WHERE folderid=" + std::to_string(folder)));

  // A null array, a count of zero and a negative count are each refused with -1.
  EXPECT_EQ(-1, members.moveTo(nullptr, 2, 0));
  EXPECT_EQ(-1, members.moveTo(both, 0, 0));
  EXPECT_EQ(-1, members.moveTo(both, -3, 0));
  // No failed call leaves a transaction open.
  EXPECT_EQ(0, db()->transactionDepth());
}

TEST_F(MembersChangesTest, MoveRecsInFoldersToMovesEveryFolderOrNothing) {
  const int64_t first = addMemberFolder("三班");
  const int64_t second = addMemberFolder("四班");
  const int64_t empty = addMemberFolder("空班");
  addMember(member("丙", "N1", 31, first));
  addMember(member("丁", "N2", 32, second));
  tmembersTable members(db());

  // As with moveTo, the first batch of 10000 folder IIDs moves a member and the second, holding
  // only the empty folder, moves none. The call fails and every row keeps its folder.
  std::vector<int64_t> folders(10000, first);
  folders.push_back(empty);
  EXPECT_EQ(-1, members.moveRecsInFoldersTo(folders.data(), static_cast<int>(folders.size()), 0));
  EXPECT_EQ((std::vector<std::string>{"丙|N1|" + std::to_string(first) + "|0",
                                      "丁|N2|" + std::to_string(second) + "|0"}),
            memberRows());

  const int64_t both[] = {first, second};
  EXPECT_EQ(1, members.moveRecsInFoldersTo(both, 2, empty));
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM members WHERE folderid=" + std::to_string(empty)));
  EXPECT_EQ(-1, members.moveRecsInFoldersTo(nullptr, 1, empty));
}

TEST_F(MembersChangesTest, DeleteByFolderIIDsCountsMembersAndAcceptsEmptyFolders) {
  const int64_t full = addMemberFolder("满班");
  const int64_t empty = addMemberFolder("空班");
  addMember(member("戊", "P1", 41, full));
  addMember(member("己", "P2", 42, full));
  addMember(member("庚", "P3", 43, 0));
  tmembersTable members(db());

  const int64_t onlyEmpty[] = {empty};
  // An empty folder deletes nobody. The call answers 0 rather than failing, and otherwise answers
  // the number of members deleted.
  EXPECT_EQ(0, members.deleteByFolderIIDs(onlyEmpty, 1));
  const int64_t both[] = {empty, full};
  EXPECT_EQ(2, members.deleteByFolderIIDs(both, 2));
  EXPECT_EQ(std::vector<std::string>{"庚|P3|0|0"}, memberRows());

  EXPECT_EQ(-1, members.deleteByFolderIIDs(nullptr, 1));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
  EXPECT_EQ(-1, members.deleteByFolderIIDs(both, 0));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
}

TEST_F(MembersChangesTest, FailedDeleteByFolderIIDsDeletesNothing) {
  const int64_t first = addMemberFolder("五班");
  const int64_t second = addMemberFolder("六班");
  addMember(member("辛", "Q1", 51, first));
  addMember(member("壬", "Q2", 52, second));
  // The trigger aborts deleting Q2 only, so the batch holding the second folder fails.
  ASSERT_GE(db()->execUpdate("CREATE TRIGGER keep_q2 BEFORE DELETE ON members "
                             "WHEN old.cardid='Q2' BEGIN SELECT RAISE(ABORT,'kept'); END"),
            0);
  const std::vector<std::string> before = memberRows();
  tmembersTable members(db());
  // The first batch deletes a member, the second fails.
  std::vector<int64_t> folders(10000, first);
  folders.push_back(second);
  EXPECT_EQ(-1, members.deleteByFolderIIDs(folders.data(), static_cast<int>(folders.size())));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  // The members of the first folder, deleted by the first batch, are back.
  EXPECT_EQ(before, memberRows());
}

TEST_F(MembersChangesTest, MemberFoldersAreAFolderTreeOfTheirOwn) {
  tfoldertable_interface *folders = create_com_memberfolder_table_obj();
  ASSERT_NE(nullptr, folders);
  const GUID guid = guidOf(0x77);
  int64_t iid = -1;
  EXPECT_GT(memberfolder_add_record(db(), &guid, "七班", nullptr, 1, &iid), 0);
  // The member folder tree holds its own root plus the new folder.
  EXPECT_EQ(2, folders->totalRecordsCount()); // the root and the new folder
  destroy_com_memberfolder_table_obj(folders);
  EXPECT_EQ(1, scalar("SELECT COUNT(*) FROM memberfoldertable WHERE fname='七班'"));
  // The folder went into memberfoldertable, and the book folder table ffolder did not gain it.
  EXPECT_EQ(0, scalar("SELECT COUNT(*) FROM ffolder WHERE fname='七班'"));

  tfoldertable_interface *bookFolders = create_com_bookfolder_table_obj();
  ASSERT_NE(nullptr, bookFolders);
  // The book folder object counts exactly the rows of ffolder.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM ffolder"), bookFolders->totalRecordsCount());
  destroy_com_bookfolder_table_obj(bookFolders);
}

TEST_F(MembersChangesTest, FactoriesWriteTheirLogLines) {
  orlix_test::LogTail log;
  tmemberstable_interface *members = create_com_memberstable_obj();
  ASSERT_NE(nullptr, members);
  EXPECT_EQ(0, members->active());
  destroy_com_memberstable_obj(members);
  // Each factory logs its call with the pointer it returned, and a fresh object answers 0 from
  // active().
  EXPECT_TRUE(log.contains("create_com_memberstable_obj() result = 0x"));
  EXPECT_TRUE(log.contains("destroy_com_memberstable_obj() result = 0x"));
}

} // namespace
