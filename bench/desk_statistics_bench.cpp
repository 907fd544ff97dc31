// The statistics page on a large library, against the bare engine on the
// same file in the same run:
//
//   desk_statistics_bench <file>
//
// <file> is the library of `desk_views_bench --make <file>` (100,000 books,
// 10,000 members, 200,000 loans, 70,000 charges and consumptions, all in
// 2026); "now" is 2026-12-15, so "近12个月" covers every loan. For each
// statistic, the median of nine runs, taken in turn with the bare statement, of
//   - ready: the library's query, the table in the desk's list model and the
//     chart built (desk code from the query to the widgets), then
//   - painted: the same plus the chart drawn into a 900x520 image,
// against the bare statement that gives the same figures, prepared and
// stepped on the engine. Then the whole page read at once (every statistic,
// as "统计" does). Logging is off.
#include "app_settings.h"
#include "desk_context.h"
#include "library_access.h"
#include "statistics_chart.h"
#include "statistics_page.h"
#include "statistics_report.h"
#include "statistics_rows.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <orlix_db/shared_connection.h>
#include <sqlcipher/sqlite3.h>

#include "process_timing.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace bench_timing;

constexpr int kRuns = 9;

Timing median(const std::function<void()> &run, int runs) {
  std::vector<Timing> timings;
  for (int index = 0; index < runs; ++index)
    timings.push_back(timed(run));
  return bench_timing::median(timings);
}

// Steps sql on the engine, keeping column values as a caller would.
std::size_t bare(CppSQLite3DB *db, const std::string &sql) {
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(db->handle(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db->handle()));
    std::exit(1);
  }
  std::vector<std::string> cells;
  while (sqlite3_step(statement) == SQLITE_ROW)
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const unsigned char *text = sqlite3_column_text(statement, column);
      cells.emplace_back(text ? reinterpret_cast<const char *>(text) : "");
    }
  sqlite3_finalize(statement);
  return cells.size();
}

const char *sectionName(desk::StatSection section) {
  switch (section) {
  case desk::StatSection::lendingsPerMonth:
    return "lendings per month";
  case desk::StatSection::lendingsPerWeekday:
    return "lendings per weekday";
  case desk::StatSection::mostLentBooks:
    return "most lent books";
  case desk::StatSection::neverLentBooks:
    return "never lent books";
  case desk::StatSection::mostActiveMembers:
    return "most active members";
  case desk::StatSection::activeMembersPerMonth:
    return "active members per month";
  case desk::StatSection::money:
    return "money per month";
  case desk::StatSection::stock:
    return "stock per category";
  }
  return "";
}

// The plainest statements that give each statistic's figures.
std::vector<std::string> bareStatements(desk::StatSection section,
                                        const orlix_stats::Period &period) {
  // The period covers the whole history: a pass over the table reads it
  // fastest ("+" keeps the engine off the indexes).
  const std::string lendings =
      "FROM his WHERE +action=0 AND +eventtime>=" + std::to_string(period.from) +
      " AND +eventtime<=" + std::to_string(period.to);
  switch (section) {
  case desk::StatSection::lendingsPerMonth:
    return {"SELECT eventtime>>22,COUNT(*) " + lendings + " GROUP BY 1"};
  case desk::StatSection::lendingsPerWeekday:
    return {"SELECT eventtime>>17,COUNT(*) " + lendings + " GROUP BY 1"};
  case desk::StatSection::mostLentBooks:
    return {"SELECT books.IID,libiid,bookname,ISBN,n FROM (SELECT bookid,COUNT(*) AS n " +
            lendings +
            " GROUP BY +bookid) AS t JOIN books ON books.IID=t.bookid ORDER BY n DESC LIMIT 20"};
  case desk::StatSection::neverLentBooks:
    return {"SELECT IID,libiid,bookname,ISBN FROM books WHERE brrowedtimes=0 AND IID NOT IN "
            "(SELECT bookid FROM his WHERE action=0 AND bookid IS NOT NULL)"};
  case desk::StatSection::mostActiveMembers:
    return {"SELECT members.IID,membername,members.cardid,n FROM (SELECT borrower,COUNT(*) AS n " +
            lendings +
            " GROUP BY borrower) AS t JOIN members ON members.personid=t.borrower ORDER BY n "
            "DESC LIMIT 20"};
  case desk::StatSection::activeMembersPerMonth:
    return {"SELECT eventtime>>22,COUNT(DISTINCT borrower) " + lendings + " GROUP BY 1"};
  case desk::StatSection::money:
    return {"SELECT IID,typename FROM cardtypes", "SELECT IID,typename FROM producttypes",
            "SELECT consumetime>>22,consumetype,members.cardtype,SUM(account),COUNT(*) FROM "
            "consumes LEFT JOIN members ON members.IID=consumes.memberid WHERE +consumetime>=" +
                std::to_string(period.from) + " AND +consumetime<=" + std::to_string(period.to) +
                " GROUP BY 1,2,3"};
  case desk::StatSection::stock:
    return {"SELECT IID,leftv,rightv,data,fname FROM ffolder ORDER BY leftv",
            "SELECT folderid,COUNT(*),SUM((bookstatus&1)=0) FROM books GROUP BY folderid"};
  }
  return {};
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: desk_statistics_bench <library file of desk_views_bench --make>\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QTemporaryDir sandbox;
  for (const char *name : {"config", "data", "runtime"})
    QDir(sandbox.path()).mkpath(QString::fromLatin1(name));
  qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", sandbox.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());
  QApplication application(argc, argv);
  KEL_Log_SetEnable(0);

  desk::library::orlix_open_db();
  if (desk::library::bookDB_check_and_create_db(QString::fromLocal8Bit(argv[1]), QString(), 0) <
      1) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  CppSQLite3DB *db = orlix_current_db();
  const std::uint64_t now = TDateTime(2026, 12, 15, 10, 0, 0).asUInt64();
  const orlix_stats::Period period =
      orlix_stats::periodOf(orlix_stats::PeriodKind::last12Months, now);

  // Times a statement given on the command line instead (query plans).
  if (argc >= 4 && std::string(argv[2]) == "--sql") {
    std::size_t cells = 0;
    const Timing timing = median([&] { cells = bare(db, argv[3]); }, 3);
    std::printf("%.1f ms wall, %.1f ms CPU, %zu cells: %s\n", timing.wall, timing.cpu, cells,
                argv[3]);
    desk::library::orlix_close_db();
    return 0;
  }

  std::printf("%-26s %15s %15s %15s %9s %9s %5s\n", "statistic (12 months)", "ready wall/CPU",
              "painted", "bare", "ready/x", "paint/x", "rows");
  const auto pair = [](const Timing &timing) {
    return QByteArray::number(timing.wall, 'f', 0) + " / " + QByteArray::number(timing.cpu, 'f', 0);
  };
  // "--only <name part>" times the statistics whose names hold it, and not the whole page.
  const std::string only = argc >= 4 && std::string(argv[2]) == "--only" ? argv[3] : "";
  desk::StatChartBlock chart;
  for (desk::StatSection section : desk::kAllStatSections) {
    if (std::string(sectionName(section)).find(only) == std::string::npos) continue;
    const std::unique_ptr<desk::TableListModel> model =
        desk::makeStatisticsModel(desk::statTableLayout(section));
    std::size_t rows = 0;
    const auto makeReady = [&] {
      desk::StatSectionResult result = desk::loadStatSection(section, period, 0);
      if (!result.ok) {
        std::fprintf(stderr, "%s failed\n", sectionName(section));
        std::exit(1);
      }
      desk::showStatisticsRows(*model, result.table);
      rows = result.table.rows.size();
      if (result.chart) chart.showChart(*result.chart);
      return result.chart.has_value();
    };
    const std::vector<std::string> statements = bareStatements(section, period);
    const auto runBare = [&] {
      for (const std::string &sql : statements)
        bare(db, sql);
    };
    runBare(); // the file's pages in the cache for both sides
    // The three are taken in turn, run after run, so that a change of the
    // machine's load falls on all of them alike.
    bool hasChart = false;
    std::vector<Timing> readyRuns, paintedRuns, bareRuns;
    for (int run = 0; run < kRuns; ++run) {
      readyRuns.push_back(timed([&] { hasChart = makeReady(); }));
      paintedRuns.push_back(timed([&] {
        if (makeReady()) chart.image(QSize(900, 520));
      }));
      bareRuns.push_back(timed(runBare));
    }
    const Timing ready = median(readyRuns), painted = median(paintedRuns),
                 bareTiming = median(bareRuns);
    std::printf("%-26s %15s %15s %15s %4.2f/%4.2f %4.2f/%4.2f %5zu\n", sectionName(section),
                pair(ready).constData(), hasChart ? pair(painted).constData() : "-",
                pair(bareTiming).constData(), ready.wall / bareTiming.wall,
                ready.cpu / bareTiming.cpu, hasChart ? painted.wall / bareTiming.wall : 0.0,
                hasChart ? painted.cpu / bareTiming.cpu : 0.0, rows);
  }

  if (!only.empty()) {
    desk::library::orlix_close_db();
    return 0;
  }
  // The whole page, as the librarian's "统计" reads it (charts laid out on a
  // shown page, every statistic in turn).
  desk::TAppSettings settings;
  desk::DeskContext context(settings);
  context.now = [now] { return now; };
  desk::StatisticsPage page(context);
  page.resize(1280, 760);
  page.show();
  QApplication::processEvents();
  const Timing whole = median(
      [&] {
        page.updatedb();
        page.repaint();
      },
      3);
  std::printf("whole page (8 statistics, categories, shown and painted): %.0f ms wall, %.0f ms "
              "CPU\n",
              whole.wall, whole.cpu);
  page.hide();
  desk::library::orlix_close_db();
  return 0;
}
