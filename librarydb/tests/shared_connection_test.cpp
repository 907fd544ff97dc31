#include "orlix_db/shared_connection.h"

#include "contacts_component/test_contacts_component.h"
#include "kel_db/connection.h"
#include "kel_db/ref.h"
#include "library_test_support.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/contacts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The library's process-wide state is shared by every test of the process:
// each test starts and ends with a fresh, closed shared connection.
class SharedConnectionTest : public testing::Test {
protected:
  void SetUp() override { renewConnection(); }
  void TearDown() override { renewConnection(); }

  static void renewConnection() {
    orlix_close_db();
    orlix_open_db();
  }

  // The notifications the test contacts component received since SetUp.
  std::string journalSinceSetUp() const {
    const std::string all = contacts()->journal();
    return all.size() > journalStart_ ? all.substr(journalStart_) : std::string();
  }
  static ttestcontacts_interface *contacts() {
    return static_cast<ttestcontacts_interface *>(getContactsObject());
  }
  void markJournal() { journalStart_ = std::string(contacts()->journal()).size(); }

  std::size_t journalStart_ = 0;
};

TEST_F(SharedConnectionTest, AClosedConnectionExistsFromTheStart) {
  CppSQLite3DB *db = orlix_current_db();
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->isOpen());
  EXPECT_EQ(orlix_open_db(), db);
}

TEST_F(SharedConnectionTest, TheRegisteredContactsComponentIsLoadedAndToldOfTheConnection) {
  ASSERT_NE(contacts(), nullptr);
  EXPECT_EQ(getContactsObject(), contacts());
  EXPECT_EQ(loadCreateAppInterfaceObject(), 1);
  EXPECT_EQ(getContactsObject(), contacts());
  markJournal();

  orlix_close_db();
  orlix_open_db();

  EXPECT_EQ(journalSinceSetUp(), ",closed,made");
}

TEST_F(SharedConnectionTest, ClosingTwiceOnlyNotifiesTheSecondTime) {
  markJournal();

  orlix_close_db();
  EXPECT_EQ(orlix_current_db(), nullptr);
  orlix_close_db();
  EXPECT_EQ(orlix_current_db(), nullptr);

  EXPECT_EQ(journalSinceSetUp(), ",closed,closed");
}

TEST_F(SharedConnectionTest, OpeningAfterCloseMakesANewClosedConnection) {
  orlix_close_db();
  CppSQLite3DB *db = orlix_open_db();
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(db->isOpen());
  EXPECT_EQ(orlix_current_db(), db);
}

TEST_F(SharedConnectionTest, AConnectionStillHeldElsewhereOutlivesTheClose) {
  const kel::db::Ref<CppSQLite3DB> held(orlix_current_db());
  ASSERT_TRUE(held);

  orlix_close_db();

  // The library no longer hands out the connection it gave up ...
  EXPECT_EQ(orlix_current_db(), nullptr);
  CppSQLite3DB *fresh = orlix_open_db();
  EXPECT_NE(fresh, nullptr);
  EXPECT_NE(fresh, held.get());
  // ... and the other holder's reference is the last one: the old
  // connection is still there to work with, and goes with its holder.
  EXPECT_FALSE(held->isOpen());
}

TEST_F(SharedConnectionTest, ATableKeptWithItsConnectionStaysOnItAcrossTheClose) {
  const kel::db::Ref<CppSQLite3DB> connection(orlix_current_db());
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  ASSERT_TRUE(books);
  EXPECT_EQ(connection->liveTables(), 1);

  orlix_close_db();

  EXPECT_EQ(books->getDB(), connection.get());
  books.reset();
  EXPECT_EQ(connection->liveTables(), 0);
}

#ifndef NDEBUG
using SharedConnectionDeathTest = SharedConnectionTest;

TEST_F(SharedConnectionDeathTest, ClosingUnderALivingTableObjectAbortsInDebugBuilds) {
  EXPECT_DEATH(
      {
        const kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
        orlix_close_db();
      },
      "outlives its connection");
}
#endif

} // namespace
