// The reference holder: each holder owns exactly one reference, copies count,
// moves hand the reference on, and the object goes with its last reference.
#include <gtest/gtest.h>

#include "kel_db/connection.h"
#include "kel_db/interface_classbase.h"
#include "kel_db/ref.h"
#include "kel_db/results.h"
#include "kel_test/temp_dir.h"

using kel::db::Ref;

namespace {

// An interface object that reports its count and its destruction.
class Counted : public interface_classbase {
public:
  explicit Counted(int &destroyed) : destroyed_(destroyed) {}
  ~Counted() override { ++destroyed_; }
  uint32_t count() const { return refCount_; }

private:
  int &destroyed_;
};

class Derived : public Counted {
public:
  using Counted::Counted;
};

} // namespace

TEST(RefTest, HoldingAFactoryFreshObjectAddsTheOnlyReference) {
  int destroyed = 0;
  {
    Ref<Counted> held(new Counted(destroyed));
    ASSERT_TRUE(held);
    EXPECT_EQ(1u, held->count());
    held.take(held.get()); // adds the new reference before giving up the old
    EXPECT_EQ(1u, held->count());
    EXPECT_EQ(0, destroyed);
  }
  EXPECT_EQ(1, destroyed);
}

TEST(RefTest, CopiesCountAndTheLastHolderDestroys) {
  int destroyed = 0;
  Ref<Counted> first(new Counted(destroyed));
  {
    Ref<Counted> second = first;
    Ref<Counted> third;
    third = second;
    EXPECT_EQ(3u, first->count());
    EXPECT_TRUE(first == third);
    third = third; // self-assignment keeps the one reference
    EXPECT_EQ(3u, first->count());
  }
  EXPECT_EQ(1u, first->count());
  first.reset();
  EXPECT_FALSE(first);
  EXPECT_TRUE(first == nullptr);
  EXPECT_EQ(1, destroyed);
}

TEST(RefTest, MovesHandTheReferenceOnWithoutCounting) {
  int destroyed = 0;
  Ref<Counted> first(new Counted(destroyed));
  Counted *object = first.get();
  Ref<Counted> second = std::move(first);
  EXPECT_FALSE(first); // NOLINT(bugprone-use-after-move): moved-from holds nothing
  EXPECT_EQ(object, second.get());
  EXPECT_EQ(1u, object->count());
  Ref<Counted> third(new Counted(destroyed));
  third = std::move(second); // gives up the object third held before
  EXPECT_EQ(1, destroyed);
  EXPECT_EQ(1u, object->count());
  Ref<interface_classbase> base = Ref<Derived>(new Derived(destroyed));
  Ref<interface_classbase> baseCopy(third);
  EXPECT_EQ(2u, third->count());
  base.reset();
  EXPECT_EQ(2, destroyed);
}

TEST(RefTest, AdoptTakesOverAReferenceAndDetachHandsItOut) {
  int destroyed = 0;
  auto *object = new Counted(destroyed);
  object->AddRef();
  Ref<Counted> adopted = Ref<Counted>::adopt(object);
  EXPECT_EQ(1u, object->count());
  Counted *detached = adopted.detach();
  EXPECT_FALSE(adopted);
  EXPECT_EQ(object, detached);
  EXPECT_EQ(1u, object->count());
  EXPECT_EQ(0, destroyed);
  EXPECT_EQ(0u, detached->Release());
  EXPECT_EQ(1, destroyed);
}

TEST(RefTest, AnAdoptedConnectionStaysOpenWhileAnotherHolderKeepsIt) {
  kel_test::TempDir dir{"kel-ref"};
  Ref<CppSQLite3DB> copy;
  {
    auto db = Ref<CppSQLite3DB>::adopt(new CppSQLite3DB); // a new connection has count 1
    ASSERT_EQ(DB_OPEN_DONE, db->open(dir.file("ref.db").c_str(), "pw"));
    copy = db;
  }
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->isOpen());
  EXPECT_EQ(0, copy->execUpdate("CREATE TABLE t(a)")); // no row changed, no failure
  // One reference left: one more and one less bring the count back to it.
  EXPECT_EQ(2, copy->AddRef());
  EXPECT_EQ(1, copy->Release());
}
