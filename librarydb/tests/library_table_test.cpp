// What every table class shares: a filter set on one table object selects
// its rows at the next open however often it changes, and reset forgets the
// filters.
#include "books_fixture.h"
#include "orlix_db/attachs_table.h"
#include "orlix_db/operators.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

using books_test::BooksFixture;

// The shared member filters are checked on table objects reused across several opens.
class LibraryTableTest : public BooksFixture {
protected:
  // Opens the table with whatever filters are set, walks the rows until next stops returning 1,
  // and labels each record. A null record is labelled "<null>".
  template <class Record, class Table, class Label>
  static std::vector<std::string> labels(Table &table, Label label) {
    std::vector<std::string> result;
    // An open that selects nothing still leaves the table open.
    if (table.open() > 0) {
      do {
        const auto *record = static_cast<const Record *>(table.getCurrentRecord());
        result.push_back(record != nullptr ? label(*record) : "<null>");
      } while (table.next() == 1);
    }
    // The table is closed in every case, so the next call to labels opens it afresh with the
    // filters as they stand then.
    table.close();
    return result;
  }
  static std::vector<std::string> names(tattachs_table &table) {
    return labels<tattachs_record>(table, [](const tattachs_record &r) { return r.attachname; });
  }
  static std::vector<std::string> users(tusersTable &table) {
    return labels<tuser_record>(table, [](const tuser_record &r) { return r.username; });
  }
};

TEST_F(LibraryTableTest, OneAttachmentsObjectFollowsEachOwnerInTurn) {
  tattachs_table table(db());
  // Two owners share IID 1 under different kinds, so owner IID alone cannot tell book1 from
  // member1.
  for (auto [owner, kind, name] :
       {std::tuple{1, ATTACH_OWNER_BOOK, "book1"}, std::tuple{2, ATTACH_OWNER_BOOK, "book2"},
        std::tuple{1, ATTACH_OWNER_MEMBER, "member1"}}) {
    tattachs_record record;
    record.assigniid = owner;
    record.fdatatype = kind;
    record.attachname = name;
    record.data = {1, 2};
    ASSERT_GT(table.append(&record, 1), 0);
  }
  struct Step {
    int64_t owner;
    int kind;
    std::vector<std::string> names;
  };
  // As the expected lists show, kind 0 selects every kind of owner 1, and owner 0 with kind 0
  // selects every attachment.
  const Step steps[] = {{1, ATTACH_OWNER_BOOK, {"book1"}},
                        {2, ATTACH_OWNER_BOOK, {"book2"}},
                        {1, ATTACH_OWNER_MEMBER, {"member1"}},
                        {1, 0, {"book1", "member1"}},
                        {0, 0, {"book1", "book2", "member1"}}};
  tattachs_record wanted;
  wanted.assigniid = 2;
  wanted.fdatatype = ATTACH_OWNER_BOOK;
  wanted.attachname = "book2";
  wanted.data = {1, 2};
  for (const Step &step : steps) {
    // The same object gets a new owner condition each step; the condition replaces the previous
    // one rather than adding to it.
    table.setContactsGUID(step.owner, step.kind);
    EXPECT_EQ(step.names, names(table)) << step.owner << "/" << step.kind;
    // A look-up half way leaves no condition of its own behind.
    if (&step == &steps[1]) {
      // The look-up runs between the opens of steps 2 and 3. Step 3's list then shows that only
      // its own condition applies.
      EXPECT_EQ(erSame, table.recordExists(&wanted, nullptr, nullptr));
    }
  }
}

TEST_F(LibraryTableTest, ResetForgetsTheFilters) {
  tusersTable table(db());
  table.setSearchText("user");
  EXPECT_EQ(std::vector<std::string>{"user"}, users(table));
  EXPECT_EQ("user", table.filter().searchText);

  // A null search text clears that filter. A registration range of 1 to 1 matches no user.
  table.setSearchText(nullptr);
  table.setregTime(1, 1);
  EXPECT_TRUE(users(table).empty());

  // reset zeroes the range as well, and the next open selects every user.
  table.reset();
  EXPECT_EQ(0u, table.filter().regTimeFrom);
  EXPECT_EQ(0u, table.filter().regTimeTo);
  EXPECT_EQ((std::vector<std::string>{"admin", "user"}), users(table));
}

} // namespace
