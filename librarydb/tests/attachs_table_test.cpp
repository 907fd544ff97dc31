// The attachments table: storing, filtering, changing and finding pictures
// of books and members.
#include "books_fixture.h"
#include "named_cases.h"
#include "orlix_db/attachs_table.h"

#include <string>
#include <vector>

namespace {

using books_test::BooksFixture;
using orlix_test::PrintTo;

// Builds a record for one owner IID and kind. The data defaults to the three bytes 1, 2, 3, so a
// record is valid unless a test passes {} to leave it without data.
tattachs_record attachment(int64_t owner, int kind, const std::string &name,
                           std::vector<unsigned char> data = {1, 2, 3}) {
  tattachs_record record;
  record.assigniid = owner;
  record.fdatatype = kind;
  record.attachname = name;
  record.data = std::move(data);
  return record;
}

class AttachsTableTest : public BooksFixture {
protected:
  // Returns the attachment names in the order the cursor yields them under the table's current
  // filter and order. It returns an empty list when open gives zero or less. A missing current
  // record shows as "<null>", so the comparison fails visibly. The table is closed at the end so
  // the next call opens it afresh.
  std::vector<std::string> names(tattachs_table &table) {
    std::vector<std::string> result;
    if (table.open() <= 0) return result;
    // The first row is current right after open, so it is read before next is called. The loop
    // ends on any result of next other than 1.
    do {
      const auto *record = static_cast<const tattachs_record *>(table.getCurrentRecord());
      result.push_back(record != nullptr ? record->attachname : "<null>");
    } while (table.next() == 1);
    table.close();
    return result;
  }
  // Counts with plain SQL, so it ignores any filter set on the table.
  int64_t count() { return scalar("SELECT COUNT(*) FROM attachs"); }
};

TEST_F(AttachsTableTest, AppendedAttachmentReadsBack) {
  tattachs_table table(db());
  const tattachs_record stored = attachment(7, ATTACH_OWNER_BOOK, "cover.jpg", {0, 0xFF, 0, 9});
  // With the second argument 1, append returns the new IID; with 0 it returns 1, as the last check
  // shows. The zero and 0xFF bytes check that binary data comes back unchanged.
  const int64_t iid = table.append(&stored, 1);
  ASSERT_GT(iid, 0);
  const auto *read = static_cast<const tattachs_record *>(table.readRecord(iid));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(7, read->assigniid);
  EXPECT_EQ(ATTACH_OWNER_BOOK, read->fdatatype);
  EXPECT_EQ("cover.jpg", read->attachname);
  EXPECT_EQ(stored.data, read->data);
  EXPECT_EQ(1, table.append(&stored, 0));
}

TEST_F(AttachsTableTest, AppendRefusesMissingRecordNameAndOverlongName) {
  tattachs_table table(db());
  const tattachs_record unnamed = attachment(1, ATTACH_OWNER_BOOK, "");
  // A 257-byte name is refused and a 256-byte one accepted, so a name may hold at most 256 bytes.
  // An empty name is refused like a missing record.
  const tattachs_record overlong = attachment(1, ATTACH_OWNER_BOOK, std::string(257, 'n'));
  const tattachs_record widest = attachment(1, ATTACH_OWNER_BOOK, std::string(256, 'n'));
  EXPECT_EQ(-1, table.append(nullptr, 1));
  EXPECT_EQ(-1, table.append(&unnamed, 1));
  EXPECT_EQ(-1, table.append(&overlong, 1));
  EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  // None of the three refusals stored a row.
  EXPECT_EQ(0, count());
  EXPECT_GT(table.append(&widest, 1), 0);
}

struct towner_case {
  const char *name;
  int64_t owner;
  int kind;
  std::vector<std::string> names;
};

class AttachsFilterTest : public AttachsTableTest,
                          public testing::WithParamInterface<towner_case> {};

TEST_P(AttachsFilterTest, OwnerAndKindSelectTheAttachments) {
  tattachs_table table(db());
  // Owner 1 has book1, member1 and book1b; owner 2 has only book2. Names come back in append
  // order.
  for (const tattachs_record &r :
       {attachment(1, ATTACH_OWNER_BOOK, "book1"), attachment(1, ATTACH_OWNER_MEMBER, "member1"),
        attachment(2, ATTACH_OWNER_BOOK, "book2"), attachment(1, ATTACH_OWNER_BOOK, "book1b")})
    ASSERT_GT(table.append(&r, 1), 0);
  table.setContactsGUID(GetParam().owner, GetParam().kind);
  EXPECT_EQ(GetParam().names, names(table));
}

// An owner or kind of 0 drops that part of the filter. OwnerAndKind (1, book) keeps book1 and
// book1b: member1 fails on kind and book2 on owner. Owner 3 has no attachments, so Nobody yields
// an empty list.
INSTANTIATE_TEST_SUITE_P(
    Owners, AttachsFilterTest,
    testing::Values(towner_case{"All", 0, 0, {"book1", "member1", "book2", "book1b"}},
                    towner_case{"OwnerOnly", 1, 0, {"book1", "member1", "book1b"}},
                    towner_case{"KindOnly", 0, ATTACH_OWNER_BOOK, {"book1", "book2", "book1b"}},
                    towner_case{"OwnerAndKind", 1, ATTACH_OWNER_BOOK, {"book1", "book1b"}},
                    towner_case{"Nobody", 3, ATTACH_OWNER_MEMBER, {}}),
    orlix_test::CaseName());

TEST_F(AttachsTableTest, OrderByOwnerThenIID) {
  tattachs_table table(db());
  for (const tattachs_record &r :
       {attachment(3, 1, "c"), attachment(1, 1, "a"), attachment(3, 1, "d"), attachment(2, 1, "b")})
    ASSERT_GT(table.append(&r, 1), 0);
  // The appended IIDs rise in the order c, a, d, b. Sorting by owner gives a (1) and b (2), then c
  // and d, which share owner 3 and keep IID order.
  table.setOrderBy(ATTACHS_ORDER_ASSIGNIID);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d"}), names(table));
  table.setOrderBy(ATTACHS_ORDER_IID);
  table.setSortType(KEL_SORT_DESC);
  // Descending IID reverses the append order.
  EXPECT_EQ((std::vector<std::string>{"b", "d", "a", "c"}), names(table));
  // An unknown order value with ascending sort falls back to plain IID order: c, a, d, b.
  table.setOrderBy(99);
  table.setSortType(KEL_SORT_ASC);
  EXPECT_EQ((std::vector<std::string>{"c", "a", "d", "b"}), names(table));
}

TEST_F(AttachsTableTest, UpdateRecordReplacesTheAttachment) {
  tattachs_table table(db());
  const tattachs_record stored = attachment(1, 1, "old");
  const int64_t iid = table.append(&stored, 1);
  tattachs_record changed = attachment(4, 2, "new", {9, 9});
  // updateRecord returns 1 on success and -1 for an IID with no row. It returns -3 for a record
  // without data or a null record, and logs the message checked below.
  EXPECT_EQ(1, table.updateRecord(iid, &changed));
  const auto *read = static_cast<const tattachs_record *>(table.readRecord(iid));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ("new", read->attachname);
  EXPECT_EQ(changed.data, read->data);
  EXPECT_EQ(-1, table.updateRecord(iid + 10, &changed));

  orlix_test::LogTail log;
  const tattachs_record empty = attachment(4, 2, "new", {});
  EXPECT_EQ(-3, table.updateRecord(iid, &empty));
  EXPECT_EQ(-3, table.updateRecord(iid, nullptr));
  EXPECT_TRUE(log.contains("tattachs_table::updateRecord(),record is invalid.")) << log.text();
}

TEST_F(AttachsTableTest, DeleteByAssigniidRemovesOneOwnersAttachments) {
  tattachs_table table(db());
  for (const tattachs_record &r :
       {attachment(1, 1, "a"), attachment(1, 2, "b"), attachment(2, 1, "c")})
    ASSERT_GT(table.append(&r, 1), 0);
  // Owner 1 with kind 1 holds only "a". "b" differs in kind and "c" in owner, so both stay.
  EXPECT_EQ(1, table.deleteByassigniid(1, 1));
  EXPECT_EQ(1, table.deleteByassigniid(9, 1)); // nothing to delete is no failure
  EXPECT_EQ((std::vector<std::string>{"b", "c"}), names(table));
}

TEST_F(AttachsTableTest, RecordExistsComparesTheBytes) {
  tattachs_table table(db());
  const tattachs_record stored = attachment(5, 1, "cover's.png", {1, 2});
  const int64_t iid = table.append(&stored, 1);
  int64_t found = -1;
  tattachs_record copy;
  // erSame needs owner, kind, name and bytes to match, and sets found to the stored IID. With the
  // same name but other bytes the answer is erPartialSame, and copy receives the stored record,
  // hence the stored data. A different kind or a null record gives erNotExist.
  EXPECT_EQ(erSame, table.recordExists(&stored, &found, &copy));
  EXPECT_EQ(iid, found);
  const tattachs_record other = attachment(5, 1, "cover's.png", {3});
  EXPECT_EQ(erPartialSame, table.recordExists(&other, &found, &copy));
  EXPECT_EQ(stored.data, copy.data);
  const tattachs_record elsewhere = attachment(5, 2, "cover's.png");
  EXPECT_EQ(erNotExist, table.recordExists(&elsewhere, &found, nullptr));
  EXPECT_EQ(erNotExist, table.recordExists(nullptr, &found, nullptr));

  const tattachs_record noData = attachment(6, 1, "empty", {});
  ASSERT_GT(table.append(&noData, 1), 0);
  // Empty data matches empty stored data, and null output pointers are accepted.
  EXPECT_EQ(erSame, table.recordExists(&noData, nullptr, nullptr));
  // Two records are stored (owners 5 and 6) and both are listed, so the check left no filter on
  // owner 6 behind.
  EXPECT_EQ(3u, names(table).size() + 1); // the check left no filter behind
}

} // namespace
