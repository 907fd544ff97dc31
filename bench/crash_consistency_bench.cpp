// Crash consistency of lending: a child process lends and takes back books
// until it is killed with SIGKILL at a random moment (fixed seed); after each
// kill the file is opened again and checked:
//   - every book is on the shelf with no borrower, or lent to an existing member;
//   - each member's borrowbooks equals the books lent to that member;
//   - every lent book has an open lending row in the history for that member.
//
//   crash_consistency_bench [--kills N] [--seed S] [--max-wait-ms M]
//
// (defaults: 1000 kills, seed 20261213, kills within 100 ms of the child's start)
//
// Prints the number of kills, how many left books lent at the moment of the
// kill, and every violation found; the exit status is 0 only when none was.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/circulation.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/members.h"
#include "orlix_db/shared_connection.h"

namespace {

// Members are numbered 1..8, and personOf and blobOf turn each number into the same 16-byte
// pattern.
constexpr int kMembers = 8;
constexpr int kBooks = 40;
constexpr char kPassPhrase[] = "crash";
const uint64_t kDue = TDateTime(2099, 1, 1, 0, 0, 0).asUInt64();

// Every byte equals member: member 3 gives sixteen 0x03 bytes. Member 0 would give the zero GUID,
// which the rules read as no borrower, so numbering starts at 1.
GUID personOf(int member) {
  GUID guid{};
  std::memset(&guid, member, sizeof guid);
  return guid;
}

// The SQL blob literal of personOf(member): member 3 gives X'03…03' with 32 hex digits.
std::string blobOf(int member) {
  char text[40];
  std::string literal = "X'";
  for (int i = 0; i < 16; ++i) {
    std::snprintf(text, sizeof text, "%02X", member);
    literal += text;
  }
  return literal + "'";
}

// Texts made with printf: GCC 12 warns falsely (-Wrestrict) about
// "literal" + std::string at -O2.
std::string numbered(const char *prefix, int number) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%d", prefix, number);
  return text;
}

// Returns fallback when the query fails. checkInvariants passes -1, so a failed count is reported
// as a violation.
int64_t scalarOr(const std::string &sql, int64_t fallback) {
  int64_t value = fallback;
  return orlix_current_db()->execScalar64(sql.c_str(), &value) == 1 ? value : fallback;
}

bool openLibrary(const std::string &path) {
  orlix_open_db();
  return bookDB_check_and_create_db(path.c_str(), kPassPhrase, 0) == 1;
}

// Members get card type 1. The books start in the library, with Data1 from 1 to 40 so each book
// has its own GUID.
void fillLibrary() {
  tmemberstable_interface *members = create_com_memberstable_obj();
  for (int member = 1; member <= kMembers; ++member) {
    tmember_record record;
    record.personid = personOf(member);
    record.membername = numbered("member ", member);
    record.cardid = numbered("C", member);
    record.cardtype = 1;
    record.cardendtime = TDateTime(2098, 12, 31, 23, 59, 59).asUInt64();
    members->append(&record, 0);
  }
  destroy_com_memberstable_obj(members);
  tbookstable_interface *books = create_com_bookstable_obj();
  for (int book = 0; book < kBooks; ++book) {
    tbook_record record;
    record.bookname = numbered("book ", book);
    record.bookguid.Data1 = static_cast<uint32_t>(book + 1);
    record.bookstatus = BOOK_STATUS_IN_LIBRARY;
    books->append(&record, 0);
  }
  destroy_com_bookstable_obj(books);
}

// Runs only in the forked child and never returns. It ends through the kill or through _exit,
// which skips the parent's static destructors. Exit status 3 means the file could not be opened
// and 4 means the ready byte could not be written.
[[noreturn]] void lendForEver(const std::string &path, unsigned seed, int readyFd) {
  if (!openLibrary(path)) _exit(3);
  const char ready = 1;
  // The parent waits for this byte, so the random wait before the kill starts only once the file
  // is open.
  if (write(readyFd, &ready, 1) != 1) _exit(4);
  std::mt19937 random(seed);
  for (;;) {
    const int member = 1 + static_cast<int>(random() % kMembers);
    const GUID person = personOf(member);
    const std::string card = numbered("C", member);
    if (random() % 2 == 0) {
      const char *pick = "SELECT IID FROM books WHERE (bookstatus&1)=1 ORDER BY random() LIMIT 1";
      // Two random shelved books are picked; when both picks are the same, only one is lent.
      const int64_t books[2] = {scalarOr(pick, 0), scalarOr(pick, 0)};
      book_borrow(books, books[0] != books[1] ? 2 : 1, kDue, &person, card.c_str(), "crash", 0);
    } else {
      const int64_t book =
          scalarOr("SELECT IID FROM books WHERE borrower=" + blobOf(member) + " LIMIT 1", 0);
      // book is 0 when the member has nothing lent, and then nothing is returned.
      if (book > 0) book_return(&book, 1, &person, card.c_str(), "crash");
    }
  }
}

// Each rule adds one violation when its count is not zero, however many rows break it; a failed
// integrity check adds one more.
int checkInvariants(int kill) {
  const struct {
    const char *rule;
    const char *sql;
  } rules[] = {
      {"book on the shelf with a borrower",
       "SELECT COUNT(*) FROM books WHERE (bookstatus&1)=1 AND borrower<>zeroblob(16)"},
      {"book lent to no member", "SELECT COUNT(*) FROM books WHERE (bookstatus&1)=0 AND "
                                 "borrower NOT IN (SELECT personid FROM members)"},
      {"borrowbooks differs from the books lent",
       "SELECT COUNT(*) FROM members m WHERE m.borrowbooks<>(SELECT COUNT(*) FROM books b "
       "WHERE (b.bookstatus&1)=0 AND b.borrower=m.personid)"},
      {"lent book without open history row",
       "SELECT COUNT(*) FROM books b WHERE (b.bookstatus&1)=0 AND NOT EXISTS (SELECT 1 FROM "
       "his h WHERE h.bookid=b.IID AND h.borrower=b.borrower AND h.action=0 AND h.status=0)"}};
  int violations = 0;
  for (const auto &rule : rules) {
    const int64_t count = scalarOr(rule.sql, -1);
    if (count != 0) {
      std::printf("kill %d: %s: %lld\n", kill, rule.rule, static_cast<long long>(count));
      ++violations;
    }
  }
  if (!orlix_current_db()->checkIntegrity()) {
    std::printf("kill %d: integrity check failed\n", kill);
    ++violations;
  }
  return violations;
}

} // namespace

int main(int argc, char **argv) {
  int kills = 1000;
  unsigned seed = 20261213;
  int maxWaitMs = 100;
  // Arguments are read in flag-value pairs, so a final flag without a value is ignored. maxWaitMs
  // is kept at 1 or more, so the modulo in the sleep below never divides by zero.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--kills") == 0) kills = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--seed") == 0) seed = static_cast<unsigned>(std::atoll(argv[i + 1]));
    if (std::strcmp(argv[i], "--max-wait-ms") == 0) maxWaitMs = std::max(1, std::atoi(argv[i + 1]));
  }
  KEL_Log_SetEnable(0);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / numbered("orlix-crash-bench-", getpid());
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "library.dat").string();
  if (!openLibrary(path)) {
    std::fprintf(stderr, "cannot create %s\n", path.c_str());
    return 2;
  }
  fillLibrary();

  std::mt19937 random(seed);
  int violations = 0, killsWithBooksOut = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int kill = 0; kill < kills; ++kill) {
    int ready[2];
    if (pipe(ready) != 0) return 2;
    // The parent's connection is closed before fork, and the file is opened again only after the
    // child is dead.
    orlix_close_db();
    const pid_t child = fork();
    if (child < 0) return 2;
    if (child == 0) {
      close(ready[0]);
      // Each kill gets its own reproducible sequence: the parent's generator uses seed, and child
      // k uses seed+k+1.
      lendForEver(path, seed + static_cast<unsigned>(kill) + 1, ready[1]);
    }
    close(ready[1]);
    char byte = 0;
    // If the child exits before writing, read returns 0 and the run stops with status 2.
    if (read(ready[0], &byte, 1) != 1) {
      std::fprintf(stderr, "kill %d: the child could not open the file\n", kill);
      return 2;
    }
    close(ready[0]);
    // With the default of 100 ms, the wait is 0 to 99,999 microseconds.
    std::this_thread::sleep_for(
        std::chrono::microseconds(random() % (static_cast<unsigned>(maxWaitMs) * 1000)));
    ::kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must have died from the signal; any other ending stops the run with status 2.
    if (!WIFSIGNALED(status)) {
      std::fprintf(stderr, "kill %d: the child ended by itself (%d)\n", kill, status);
      return 2;
    }
    // The file stays open for the checks until the next iteration's close.
    if (!openLibrary(path)) {
      std::printf("kill %d: the file cannot be opened again\n", kill);
      ++violations;
      break;
    }
    violations += checkInvariants(kill);
    // Counts the kills that left at least one book lent.
    if (scalarOr("SELECT COUNT(*) FROM books WHERE (bookstatus&1)=0", 0) > 0) ++killsWithBooksOut;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("kills %d, with books lent at the kill %d, lendings and returns recorded %lld, "
              "violations %d, %.1f s\n",
              kills, killsWithBooksOut,
              static_cast<long long>(scalarOr("SELECT COUNT(*) FROM his", 0)), violations, seconds);
  orlix_close_db();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // Returns 0 only when no rule or integrity check failed across all kills.
  return violations == 0 ? 0 : 1;
}
