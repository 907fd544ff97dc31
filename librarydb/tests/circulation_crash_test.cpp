// A desk PC may be switched off in the middle of a lending. A child process
// lends and takes back books until it is killed at a random moment; after
// each kill the file is opened again and must still tell one consistent
// story about who holds which book.
#include "orlix_db/circulation.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "circulation_fixture.h"

namespace {

using namespace circulation_test;

constexpr int kMembers = 4;
constexpr int kBooks = 12;
constexpr int kKills = 30;
constexpr unsigned kSeed = 20261213;
constexpr uint64_t kDue = at(2099, 1, 1);

// The member GUID as an SQL blob literal.
std::string blobOf(unsigned char seed) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "X'";
  for (int i = 0; i < 16; ++i) {
    text += digits[seed >> 4];
    text += digits[seed & 15];
  }
  return text + "'";
}

int64_t scalarOr(const std::string &sql, int64_t fallback) {
  int64_t value = fallback;
  return orlix_current_db()->execScalar64(sql.c_str(), &value) == 1 ? value : fallback;
}

// Lends and takes back books as the desk does, for ever. Runs in the child.
[[noreturn]] void lendForEver(const std::string &path, unsigned seed, int readyFd) {
  orlix_close_db();
  orlix_open_db();
  if (bookDB_check_and_create_db(path.c_str(), kPassPhrase, 0) != 1) _exit(3);
  KEL_Log_SetEnable(0);
  const char ready = 1;
  if (write(readyFd, &ready, 1) != 1) _exit(4);
  std::mt19937 random(seed);
  for (;;) {
    const auto member = static_cast<unsigned char>(1 + random() % kMembers);
    const GUID person = guidOf(member);
    const std::string card = std::string("C").append(std::to_string(member));
    const std::string borrower = blobOf(member);
    if (random() % 2 == 0) {
      const int64_t books[2] = {
          scalarOr("SELECT IID FROM books WHERE (bookstatus&1)=1 ORDER BY random() LIMIT 1", 0),
          scalarOr("SELECT IID FROM books WHERE (bookstatus&1)=1 ORDER BY random() LIMIT 1", 0)};
      const int count = books[0] != books[1] ? 2 : 1;
      book_borrow(books, count, kDue, &person, card.c_str(), "crash", 0);
    } else {
      const int64_t book =
          scalarOr("SELECT IID FROM books WHERE borrower=" + borrower + " LIMIT 1", 0);
      if (book > 0) book_return(&book, 1, &person, card.c_str(), "crash");
    }
  }
}

// What must hold whenever the file is opened: the number of rows breaking
// each rule.
struct Violations {
  int64_t shelvedWithBorrower = 0;
  int64_t lentToNobody = 0;
  int64_t wrongBookCount = 0;
  int64_t lentWithoutHistory = 0;
  bool operator==(const Violations &) const = default;
};

Violations checkInvariants() {
  Violations found;
  found.shelvedWithBorrower =
      scalarOr("SELECT COUNT(*) FROM books WHERE (bookstatus&1)=1 AND borrower<>zeroblob(16)", -1);
  found.lentToNobody = scalarOr("SELECT COUNT(*) FROM books WHERE (bookstatus&1)=0 AND "
                                "borrower NOT IN (SELECT personid FROM members)",
                                -1);
  found.wrongBookCount =
      scalarOr("SELECT COUNT(*) FROM members m WHERE m.borrowbooks<>(SELECT COUNT(*) FROM books b "
               "WHERE (b.bookstatus&1)=0 AND b.borrower=m.personid)",
               -1);
  found.lentWithoutHistory =
      scalarOr("SELECT COUNT(*) FROM books b WHERE (b.bookstatus&1)=0 AND NOT EXISTS (SELECT 1 "
               "FROM his h WHERE h.bookid=b.IID AND h.borrower=b.borrower AND h.action=0 AND "
               "h.status=0)",
               -1);
  return found;
}

void PrintTo(const Violations &v, std::ostream *out) {
  *out << "shelvedWithBorrower " << v.shelvedWithBorrower << ", lentToNobody " << v.lentToNobody
       << ", wrongBookCount " << v.wrongBookCount << ", lentWithoutHistory "
       << v.lentWithoutHistory;
}

class CrashTest : public LibraryFixture {
protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    for (int member = 1; member <= kMembers; ++member)
      addMember(static_cast<unsigned char>(member), kMonthCard, endOfDay(2099, 12, 31));
    for (int book = 0; book < kBooks; ++book)
      addBook("book" + std::to_string(book));
  }
};

TEST_F(CrashTest, LendingsKilledAtRandomMomentsLeaveAConsistentFile) {
  std::mt19937 random(kSeed);
  int64_t lentAtSomeKill = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    orlix_close_db();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      lendForEver(databasePath(), kSeed + static_cast<unsigned>(kill), ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child could not open the file";
    close(ready[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;

    orlix_open_db();
    ASSERT_EQ(bookDB_check_and_create_db(databasePath().c_str(), kPassPhrase, 0), 1);
    EXPECT_EQ(checkInvariants(), Violations{}) << "after kill " << kill;
    lentAtSomeKill += scalarOr("SELECT COUNT(*) FROM books WHERE (bookstatus&1)=0", 0);
  }
  // The children did lend books (the check is not vacuous).
  EXPECT_GT(lentAtSomeKill, 0);
  EXPECT_GT(scalarOr("SELECT COUNT(*) FROM his", 0), 0);
}

} // namespace
