// The 今日 page and renewals on the large library of desk_views_bench:
//
//   desk_today_bench <file made by "desk_views_bench --make">
//
// Works on a copy of the file in a temporary folder, logging off, and
// prints, for two "now"s (a day in the year of the loans, and a day on which
// every member's card ends and every open loan is overdue):
//   - the page filled (librarian_day_read, the four list models, the counts)
//     and the library call alone, against the bare statements giving the
//     same rows read into plain structs on the engine directly: medians of
//     seven runs taken in turn, wall and CPU time of the process;
//   - the mean time of a renewal (book_renew) against that of a lending of
//     one book (book_borrow) of the same members.
// No contacts component is registered: the birthday list stays empty.
#include "app_settings.h"
#include "desk_context.h"
#include "library_access.h"
#include "today_page.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <orlix_db/circulation.h>
#include <orlix_db/librarian_day.h>
#include <orlix_db/renewal.h>
#include <orlix_db/shared_connection.h>
#include <sqlcipher/sqlite3.h>

#include "process_timing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace bench_timing;

constexpr int kRuns = 7;

// What the page shows of a row, read on the engine.
struct BareRow {
  std::int64_t iid = 0, other = 0;
  unsigned char guid[16] = {};
  std::string texts[5];
  std::uint64_t times[2] = {};
};

std::string text(sqlite3_stmt *row, int column) {
  const unsigned char *value = sqlite3_column_text(row, column);
  return value ? reinterpret_cast<const char *>(value) : "";
}

int bareRows(sqlite3 *db, const char *sql, std::int64_t from, std::int64_t to, bool loans,
             std::vector<BareRow> &rows) {
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db));
    std::exit(1);
  }
  sqlite3_bind_int64(statement, 1, from);
  sqlite3_bind_int64(statement, 2, to);
  int count = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    BareRow row;
    row.iid = sqlite3_column_int64(statement, 0);
    if (sqlite3_column_bytes(statement, loans ? 2 : 1) == 16)
      std::memcpy(row.guid, sqlite3_column_blob(statement, loans ? 2 : 1), 16);
    if (loans) {
      row.other = sqlite3_column_int64(statement, 1);
      row.texts[0] = text(statement, 3);
      row.times[0] = std::uint64_t(sqlite3_column_int64(statement, 4));
      row.times[1] = std::uint64_t(sqlite3_column_int64(statement, 5));
      for (int column = 8; column <= 11; ++column)
        row.texts[column - 7] = text(statement, column);
    } else {
      for (int column = 2; column <= 4; ++column)
        row.texts[column - 2] = text(statement, column);
      row.times[0] = std::uint64_t(sqlite3_column_int64(statement, 5));
    }
    rows.push_back(std::move(row));
    ++count;
  }
  sqlite3_finalize(statement);
  return count;
}

// The library's statements (librarian_day.cpp), run on the engine directly.
#define LOAN_COLUMNS                                                                               \
  "SELECT his.IID,his.bookid,his.borrower,his.cardid,his.eventtime,his.rtime,his.due,"             \
  "members.IID,members.membername,members.telnumber,books.bookname,books.libiid "
#define LOAN_JOINS                                                                                 \
  "JOIN books ON books.IID=his.bookid LEFT JOIN members ON members.personid=his.borrower "
constexpr const char *kOverdueSql = LOAN_COLUMNS
    "FROM (SELECT IID,bookid,borrower,cardid,eventtime,rtime,due FROM his WHERE his.status=0 AND "
    "+his.action=0 AND +his.rtime>=? AND +his.rtime<? ORDER BY +his.bookid) AS his " LOAN_JOINS
    "ORDER BY his.rtime,his.IID";
constexpr const char *kDueSoonSql = LOAN_COLUMNS
    "FROM his " LOAN_JOINS "WHERE his.rtime>=? AND his.rtime<? AND +his.status=0 AND +his.action=0 "
    "ORDER BY his.rtime,his.IID";
constexpr const char *kCardsSql =
    "SELECT IID,personid,membername,cardid,telnumber,cardendtime FROM members "
    "WHERE cardendtime>=? AND cardendtime<=? ORDER BY cardendtime,IID";

std::uint64_t dayAt(const TDateTime &day, int daysOn, int hour, int minute, int second) {
  TDateTime value = day;
  value.incDay(daysOn);
  value.setTime(hour, minute, second);
  return value.asUInt64();
}

void measurePage(desk::DeskContext &context, const TDateTime &now) {
  context.now = [now] { return now.asUInt64(); };
  desk::TtodayPage page(context);
  page.resize(1280, 800);
  sqlite3 *db = orlix_current_db()->handle();
  int rows = 0;
  const auto readBare = [&] {
    std::vector<BareRow> overdue, dueSoon, cards;
    rows = bareRows(db, kOverdueSql, 1, std::int64_t(now.asUInt64()), true, overdue) +
           bareRows(db, kDueSoonSql, std::int64_t(now.asUInt64()),
                    std::int64_t(dayAt(now, 3, 23, 59, 59)) + 1, true, dueSoon) +
           bareRows(db, kCardsSql, std::int64_t(dayAt(now, -7, 0, 0, 0)),
                    std::int64_t(dayAt(now, 14, 23, 59, 59)), false, cards);
  };
  const auto readLibrary = [&] {
    tlibrarian_day day;
    tlibrarian_day_query query;
    query.now = now.asUInt64();
    librarian_day_read(&query, &day);
  };
  readBare(); // the file's pages in the engine's cache for every side
  // The three are taken in turn, run after run, so that a change of the
  // machine's load falls on all of them alike.
  std::vector<Timing> pageRuns, libraryRuns, bareRuns;
  for (int run = 0; run < kRuns; ++run) {
    pageRuns.push_back(timed([&] { page.reload(); }));
    libraryRuns.push_back(timed(readLibrary));
    bareRuns.push_back(timed(readBare));
  }
  const Timing pageTime = median(pageRuns), library = median(libraryRuns), bare = median(bareRuns);
  std::printf("now %s: %s\n  ms wall / CPU: page filled %.1f / %.1f (library call alone %.1f / "
              "%.1f), bare statements %.1f / %.1f for %d rows (%.2fx wall, %.2fx CPU)\n",
              now.asDateTimeString().p(), qPrintable(page.countsText()), pageTime.wall,
              pageTime.cpu, library.wall, library.cpu, bare.wall, bare.cpu, rows,
              pageTime.wall / bare.wall, pageTime.cpu / bare.cpu);
}

void measureRenewal(const TDateTime &now) {
  // Members with room on their card, and books on the shelf.
  std::vector<std::pair<GUID, std::string>> members;
  std::vector<std::int64_t> books;
  CppSQLite3DB *db = orlix_current_db();
  sqlite3_stmt *statement =
      db->prepareStatement("SELECT personid,cardid FROM members ORDER BY IID LIMIT 200");
  while (sqlite3_step(statement) == SQLITE_ROW) {
    GUID guid{};
    std::memcpy(&guid, sqlite3_column_blob(statement, 0), sizeof guid);
    members.emplace_back(guid, text(statement, 1));
  }
  sqlite3_finalize(statement);
  statement = db->prepareStatement(
      "SELECT IID FROM books WHERE (bookstatus&1)=1 ORDER BY IID DESC LIMIT 200");
  while (sqlite3_step(statement) == SQLITE_ROW)
    books.push_back(sqlite3_column_int64(statement, 0));
  sqlite3_finalize(statement);
  const std::size_t count = std::min(members.size(), books.size());
  const std::uint64_t due = dayAt(now, 30, 23, 59, 59);
  int failures = 0;
  auto start = Clock::now();
  for (std::size_t index = 0; index < count; ++index)
    failures += book_borrow(&books[index], 1, due, &members[index].first,
                            members[index].second.c_str(), "", now.asUInt64()) != 1;
  const double lendMs = msSince(start) / double(count);
  const trenewal_rules rules{30, 2, 7};
  start = Clock::now();
  for (std::size_t index = 0; index < count; ++index)
    failures += book_renew(books[index], &members[index].first, members[index].second.c_str(),
                           &rules, now.asUInt64(), nullptr) != 1;
  const double renewMs = msSince(start) / double(count);
  std::printf("lending of one book %.2f ms, renewal %.2f ms (%.2fx), %zu each, %d failed\n", lendMs,
              renewMs, renewMs / lendMs, count, failures);
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  if (argc < 2) {
    std::fprintf(stderr, "usage: desk_today_bench <library file from desk_views_bench --make>\n");
    return 2;
  }
  QTemporaryDir sandbox;
  for (const char *name : {"config", "data", "runtime"})
    QDir(sandbox.path()).mkpath(QString::fromLatin1(name));
  qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", sandbox.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());
  QApplication application(argc, argv);
  KEL_Log_SetEnable(0);

  const QString path = sandbox.filePath(QStringLiteral("library.dat"));
  if (!QFile::copy(QString::fromLocal8Bit(argv[1]), path)) {
    std::fprintf(stderr, "cannot copy %s\n", argv[1]);
    return 1;
  }
  desk::library::orlix_open_db();
  if (desk::library::bookDB_check_and_create_db(path, QString(), 0) < 1) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
    return 1;
  }
  desk::TAppSettings settings;
  desk::DeskContext context(settings);
  measurePage(context, TDateTime(2026, 12, 13, 10, 0, 0));
  measurePage(context, TDateTime(2027, 6, 25, 10, 0, 0));
  measureRenewal(TDateTime(2026, 12, 13, 10, 0, 0));
  desk::library::orlix_close_db();
  return 0;
}
