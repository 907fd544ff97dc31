// The book tag relation table objects of the library database.
#include "consumes_ledger_fixture.h"
#include "orlix_db/booktags.h"

namespace {

using ledger_test::LedgerFixture;

// A null connection makes the factory use the fixture's shared one, which getDB() confirms. The
// second object, given db() explicitly, must read back the row appended through the first. Both
// factories and both destroyers write a result line to the log.
TEST_F(LedgerFixture, BookTagTableObjectsWorkOnTheSharedOrTheGivenConnection) {
  orlix_test::LogTail log;
  ttagRelationTable_interface *shared = create_com_bookragrelative_table_obj(nullptr);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(db(), shared->getDB());
  ttagRelationTable_record record;
  record.tagid = 7;
  record.objectid = 11;
  int64_t iid = -1;
  EXPECT_EQ(1, shared->append(&record, &iid));
  destroy_com_bookragrelative_table_obj(shared);

  ttagRelationTable_interface *given = create_com_bookragrelative_table_obj(db());
  ASSERT_NE(given, nullptr);
  EXPECT_EQ(1, given->open());
  const auto *read = static_cast<const ttagRelationTable_record *>(given->getCurrentRecord());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(11, read->objectid);
  given->close();
  destroy_com_bookragrelative_table_obj(given);
  EXPECT_TRUE(log.contains("create_com_bookragrelative_table_obj() result = 0x"));
  EXPECT_TRUE(log.contains("destroy_com_bookragrelative_table_obj() result = 0x"));
}

} // namespace
