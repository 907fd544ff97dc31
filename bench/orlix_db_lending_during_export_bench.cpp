// A lending at the desk while the backup manager exports the library: the
// lending's time during an XML export of 100,000 books, against a lending
// alone, for the library file as it is kept (write-ahead log) and, for
// comparison, with the rollback journal the file had before.
//
// A timing program, since the export must run in another process, as the
// backup manager does: the program starts itself again with "--export" and
// lends on its own connection while that process exports. Each lending is one
// book_borrow of one book (timed) and its book_return (not timed). The export
// process tells through a pipe when its first progress call comes and when it
// has written the file; only lendings that ended while it still ran count.
//
//   orlix_db_lending_during_export_bench [books]   (default 100000)
#include "catalogue_generator.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/circulation.h"
#include "orlix_db/data_file.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/members.h"
#include "orlix_db/shared_connection.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char *kPassPhrase = "bench";
constexpr int64_t kCardType = 7;
constexpr int kLendingsAlone = 40;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Opens the file on the shared connection without the library's set-up, so
// that its journal mode stays as the caller left it.
void openPlain(const std::string &path) {
  orlix_close_db();
  if (orlix_open_db()->open(path.c_str(), kPassPhrase) != 1) std::abort();
}

// ---- the export process ----

int progressFd = -1;
bool toldStarted = false;

int onProgress(intptr_t, const char16_t *, const char16_t *, int, int, int) {
  if (!toldStarted) {
    toldStarted = true;
    if (::write(progressFd, "s", 1) != 1) std::abort();
  }
  return 0;
}

int runExport(const std::string &path, const std::string &dataFile, int fd) {
  KEL_Log_SetEnable(0);
  progressFd = fd;
  openPlain(path);
  KEL_ExportCallbacks callbacks{0, onProgress, nullptr};
  const int result = orlix_export_db_to_file(dataFile.c_str(), &callbacks, nullptr);
  if (::write(fd, result == 1 ? "d" : "f", 1) != 1) return 1;
  orlix_close_db();
  return result == 1 ? 0 : 1;
}

// ---- the desk's side ----

struct Library {
  std::string folder;
  std::string path;
  std::vector<int64_t> books;
  tmember_record member;
};

void fill(Library &library, int books) {
  orlix_close_db();
  CppSQLite3DB *db = orlix_open_db();
  if (bookDB_check_and_create_db(library.path.c_str(), kPassPhrase, 0) != 1) std::abort();
  bench_catalogue::tcatalogue_shape shape;
  shape.books = books;
  shape.isbns = std::max(1, books / 5);
  // The catalogue has books off the shelf: lend only the others.
  for (int64_t iid : bench_catalogue::buildCatalogue(db, shape).books) {
    int64_t status = 0;
    const std::string sql = "SELECT bookstatus FROM books WHERE IID=" + std::to_string(iid);
    if (db->execScalar64(sql.c_str(), &status) == 1 && (status & 1) != 0)
      library.books.push_back(iid);
    if (library.books.size() == 2000) break;
  }
  ttransactionScope scope(db);
  tcardtypesTable cardtypes(db);
  tcardtype_record card;
  card.IID = kCardType;
  card.cycleUnitType = 1;
  card.account = 300;
  card.maxbookskeep = 1000;
  card.typeName = "月卡";
  cardtypes.append(&card, 0);
  tmembersTable members(db);
  library.member.membername = "会员";
  library.member.cardid = "C1";
  library.member.cardtype = kCardType;
  library.member.personid.Data1 = 1;
  library.member.personid.Data2 = 0xBEEF;
  library.member.cardendtime = TDateTime(2098, 12, 31, 23, 59, 59).asUInt64();
  library.member.IID = members.append(&library.member, 1);
}

// One lending of the book (timed) and its return; milliseconds, or -1.
double lendOnce(const Library &library, int64_t book) {
  const uint64_t now = TDateTime(2026, 12, 13, 10, 0, 0).asUInt64();
  const uint64_t due = TDateTime(2027, 1, 12, 23, 59, 59).asUInt64();
  const Clock::time_point start = Clock::now();
  const int lent = book_borrow(&book, 1, due, &library.member.personid,
                               library.member.cardid.c_str(), "bench", now);
  const double ms = millisecondsSince(start);
  if (lent < 1) {
    std::fprintf(stderr, "lending refused after %.0f ms: %d %s\n", ms, getLastErrorCode(),
                 getLastErrorText() != nullptr ? getLastErrorText() : "");
    return -1;
  }
  if (book_return(&book, 1, &library.member.personid, library.member.cardid.c_str(), "") < 1)
    std::abort();
  return ms;
}

struct Figures {
  std::vector<double> times;
  double median() {
    if (times.empty()) return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  }
  double most() const { return times.empty() ? 0 : *std::max_element(times.begin(), times.end()); }
};

Figures lendAlone(const Library &library) {
  Figures figures;
  for (int i = 0; i < kLendingsAlone; ++i)
    figures.times.push_back(lendOnce(library, library.books[size_t(i) % library.books.size()]));
  return figures;
}

// Starts the export process; lends while it runs. The export's duration in
// exportMs.
Figures lendDuringExport(const Library &library, const char *self, double *exportMs, int *failed) {
  int channel[2];
  if (::pipe(channel) != 0) std::abort();
  const std::string dataFile = library.folder + "/library.xml";
  const Clock::time_point started = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    const std::string fd = std::to_string(channel[1]);
    ::execl(self, self, "--export", library.path.c_str(), dataFile.c_str(), fd.c_str(),
            static_cast<char *>(nullptr));
    ::_exit(127);
  }
  ::close(channel[1]);
  char signal = 0;
  if (::read(channel[0], &signal, 1) != 1 || signal != 's') std::abort();
  const double startupMs = millisecondsSince(started);
  ::fcntl(channel[0], F_SETFL, O_NONBLOCK);

  Figures figures;
  *failed = 0;
  for (size_t i = 0;; ++i) {
    const double ms = lendOnce(library, library.books[i % library.books.size()]);
    if (::read(channel[0], &signal, 1) == 1) {
      // The export ended during this lending: it does not count as "during".
      figures.times.push_back(ms);
      break;
    }
    if (ms < 0)
      ++*failed;
    else
      figures.times.push_back(ms);
  }
  *exportMs = millisecondsSince(started) - startupMs;
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(channel[0]);
  if (signal != 'd' || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the export failed\n");
    std::exit(1);
  }
  return figures;
}

void report(const char *mode, Figures alone, Figures during, double exportMs, int failed) {
  const double lastDuring = during.times.empty() ? 0 : during.times.back();
  std::printf("%-22s alone: median %7.2f ms max %7.2f ms | during export (%5.0f ms): "
              "%3zu lendings, median %8.2f ms, max %8.2f ms, failed %d (last one %.0f ms)\n",
              mode, alone.median(), alone.most(), exportMs, during.times.size(), during.median(),
              during.most(), failed, lastDuring);
}

} // namespace

int main(int argc, char **argv) {
  if (argc == 5 && std::strcmp(argv[1], "--export") == 0)
    return runExport(argv[2], argv[3], std::atoi(argv[4]));
  const int books = argc > 1 ? std::atoi(argv[1]) : 100000;
  KEL_Log_SetEnable(0);

  Library library;
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/lendexport-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  library.folder = pattern;
  library.path = library.folder + "/library.dat";
  fill(library, books);
  std::printf("library: %d books, %ju bytes\n", books,
              static_cast<uintmax_t>(std::filesystem::file_size(library.path)));

  double exportMs = 0;
  int failed = 0;
  // As the library file is kept: the write-ahead log.
  {
    Figures alone = lendAlone(library);
    Figures during = lendDuringExport(library, "/proc/self/exe", &exportMs, &failed);
    report("write-ahead log", alone, during, exportMs, failed);
  }
  // As before: the rollback journal, where the export's reading holds back
  // every commit until it ends (the desk waits up to 60 s per statement).
  {
    openPlain(library.path);
    if (orlix_current_db()->execUpdate("PRAGMA journal_mode=DELETE") < 0) std::abort();
    Figures alone = lendAlone(library);
    Figures during = lendDuringExport(library, "/proc/self/exe", &exportMs, &failed);
    report("rollback journal", alone, during, exportMs, failed);
  }
  orlix_close_db();
  std::filesystem::remove_all(library.folder);
  return 0;
}
