// The desk's lists on a large library, against the bare engine on the same
// file in the same run:
//
//   desk_views_bench [--make <file>] [<file>]
//
// --make fills <file> (100,000 books in 1,000 folders with 50 tags, 10,000
// members, 200,000 loans, 1,000,000 log rows, 10,000 charges and 60,000
// consumptions through 2026) and exits; it is the database
// of the screenshots too (pass phrase: the default one). Without --make the
// bench fills a temporary file, then measures with logging off:
//   - opening every page's list (catalogue with folder tree, borrow history,
//     consumption, log) against the bare statements giving the same IIDs;
//   - the catalogue painted after a jump to row 50,000 and after moving on
//     and back by a page, and the resident memory after scrolling through
//     every row;
//   - a search from the debounce firing to the rows painted, against the
//     same statement on the engine plus reading the rows shown;
//   - the CSV export of every book against the same columns written from
//     one statement.
#include "catalogue_generator.h"

#include "app_settings.h"
#include "books_csv_export.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "frame_books.h"
#include "library_access.h"
#include "record_views.h"
#include "search_frame.h"
#include "table_list_model.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/connection.h>
#include <kel_db/db_exports.h>
#include <kel_db/transaction.h>
#include <orlix_db/history.h>
#include <orlix_db/members.h>
#include <orlix_db/shared_connection.h>
#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Returns the time since start in milliseconds and keeps the fraction, so a paint that takes less
// than a millisecond still shows a figure such as 0.37.
double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads the second field of /proc/self/statm, which is the resident size in pages, and converts it
// to KB using the page size. With 4096-byte pages, 10,000 pages give 40,000 KB. If the file cannot
// be read, both fields stay 0 and the result is 0.
long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Runs a statement on the engine, calling row for each result row.
template <typename Row> int bare(CppSQLite3DB *db, const char *sql, Row &&row) {
  sqlite3_stmt *statement = nullptr;
  // If a statement fails to prepare, the whole process ends, so every timing printed afterwards
  // comes from a statement that actually ran.
  if (sqlite3_prepare_v2(db->handle(), sql, -1, &statement, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "bare: %s\n", sqlite3_errmsg(db->handle()));
    std::exit(1);
  }
  int rows = 0;
  // Stepping stops at the first result that is not a row, whether that is the end or an error, and
  // the count returned is the number of rows seen up to that point.
  while (sqlite3_step(statement) == SQLITE_ROW) {
    row(statement);
    ++rows;
  }
  sqlite3_finalize(statement);
  return rows;
}

// The catalogue is built first because the loans below take their book IDs from it. Members and
// loans then go in under one transaction scope that lasts to the end of the function, and it
// covers the raw inserts too.
void fillLibrary(CppSQLite3DB *db) {
  std::fprintf(stderr, "filling: catalogue...\n");
  const bench_catalogue::tcatalogue catalogue = bench_catalogue::buildCatalogue(db);
  std::fprintf(stderr, "filling: members, loans, log...\n");
  ttransactionScope scope(db);
  tmembersTable members(db);
  std::vector<GUID> people;
  for (int index = 0; index < 10000; ++index) {
    tmember_record member;
    // Only Data1 varies, as index + 1, and that alone gives each of the 10,000 members a distinct
    // personid.
    member.personid.Data1 = std::uint32_t(index + 1);
    member.personid.Data2 = 0x3E3B;
    member.membername = std::string("会员") + std::to_string(index + 1);
    // Card numbers run from 20000 to 29999. The loans and the charges below build the same numbers
    // from their own index.
    member.cardid = std::to_string(20000 + index);
    member.cardtype = 1;
    member.cardendtime = TDateTime(2027, 6, 30, 0, 0, 0).asUInt64();
    member.regdatetime = TDateTime(2025, 1, 1, 9, 0, 0).asUInt64();
    members.append(&member, 0);
    people.push_back(member.personid);
  }
  thisTable history(db);
  for (int index = 0; index < 200000; ++index) {
    t_his_record loan;
    // Spreads the loans over the catalogue instead of lending consecutive books. The product stays
    // below 2^31 because index is under 200,000.
    loan.bookid = catalogue.books[std::size_t(index * 7919) % catalogue.books.size()];
    // Both the member and the card number on the next line come from index % 10000, so each loan's
    // cardid belongs to its borrower.
    const GUID &person = people[std::size_t(index) % people.size()];
    loan.borrower = person;
    loan.cardid = std::to_string(20000 + index % 10000);
    // One lending in four still open, spread over the newest rows too.
    loan.status = (index / 1260) % 4 == 0 ? 0 : 1;
    // The day is capped at 28, so every month from 1 to 12 gives a valid date. For example, index
    // 13 gives month 2, day 14, hour 13 and minute 13.
    TDateTime when(2026, 1 + index % 12, 1 + index % 28, 9 + index % 9, index % 60, 0);
    loan.eventtime = when.asUInt64();
    // The return time is thirty days after the lending.
    loan.rtime = when.incDay(30).asUInt64();
    loan.description = index % 3 == 0 ? "按时归还" : "";
    history.append(&loan, 0);
  }
  // The recursive CTE writes the million log rows in a single statement. logtime rises by one per
  // row, and each description carries its row number.
  db->execUpdate("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000000) "
                 "INSERT INTO logtb(username,logtype,logtime,description) "
                 "SELECT '', 0, 0x7E9000000000 + i, '借出 绘本 第' || i || '号' FROM n");
  // Money through 2026 for the statistics page: a year card charge per member
  // (300.0 yuan) and 60,000 uses of two activity products.
  std::fprintf(stderr, "filling: charges and consumptions...\n");
  db->execUpdate("INSERT INTO producttypes(IID,price,status,typename) VALUES(2,500,0,'手工课')");
  // Writes one charge per member. i runs from 0 to 9999, which gives memberid 1 to 10000 and the
  // card numbers 20000 to 29999. The time packs 2026, 1+i%12, 1+i%28 and 10 into bit fields at
  // shifts 26, 22, 17 and 12.
  db->execUpdate("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<9999) "
                 "INSERT INTO consumes(memberid,cardid,consumetype,account,discount,consumetime,"
                 "productquantity) SELECT i+1, CAST(20000+i AS TEXT), 65536, 3000, 0, "
                 "(2026<<26)|((1+i%12)<<22)|((1+i%28)<<17)|(10<<12), 1 FROM n");
  // i%3/2 means (i%3)/2. For i%3 of 0 or 1 the type is 131072|1 with account 300; for i%3 = 2 it
  // is 131072|2 with account 500. For example, i = 5 gives 131072|2 and 500, the same price given
  // to product type 2 above.
  db->execUpdate(
      "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<59999) "
      "INSERT INTO consumes(memberid,cardid,consumetype,account,discount,consumetime,"
      "productquantity) SELECT 1+i%10000, CAST(20000+i%10000 AS TEXT), 131072|(1+i%3/2), "
      "CASE WHEN i%3=2 THEN 500 ELSE 300 END, 0, "
      "(2026<<26)|((1+(i*7)%12)<<22)|((1+i%28)<<17)|(15<<12), 1 FROM n");
}

} // namespace

int main(int argc, char **argv) {
  // Uses the offscreen platform unless the caller chose one, so the bench runs without a display.
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Points the XDG directories into a temporary directory, so anything the desk writes there
  // disappears when the run ends.
  QTemporaryDir sandbox;
  for (const char *name : {"config", "data", "runtime"})
    QDir(sandbox.path()).mkpath(QString::fromLatin1(name));
  qputenv("XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", sandbox.filePath(QStringLiteral("data")).toLocal8Bit());
  qputenv("XDG_RUNTIME_DIR", sandbox.filePath(QStringLiteral("runtime")).toLocal8Bit());
  QApplication application(argc, argv);
  // Turns logging off so that no measured path spends time writing log lines.
  KEL_Log_SetEnable(0);

  QString path = sandbox.filePath(QStringLiteral("library.dat"));
  // With --make, the file comes from the second argument. Otherwise an optional first argument
  // names the file to measure; without one, the file lives in the temporary directory.
  const bool makeOnly = argc >= 3 && std::string(argv[1]) == "--make";
  if (makeOnly)
    path = QString::fromLocal8Bit(argv[2]);
  else if (argc >= 2)
    path = QString::fromLocal8Bit(argv[1]);
  // An existing file named on the command line is measured as it is, with no filling. --make
  // always starts from an empty file.
  const bool fresh = makeOnly || !QFile::exists(path);
  if (makeOnly) QFile::remove(path);

  desk::library::orlix_open_db();
  // A result below 1 means the database could not be opened or created.
  if (desk::library::bookDB_check_and_create_db(path, QString(), 0) < 1) {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
    return 1;
  }
  CppSQLite3DB *db = orlix_current_db();
  // Filling runs before init_db and before any page is built.
  if (fresh) fillLibrary(db);
  if (makeOnly) {
    desk::library::orlix_close_db();
    std::printf("%s filled\n", qPrintable(path));
    return 0;
  }
  desk::library::init_db();

  desk::TAppSettings settings;
  desk::DeskContext context(settings);
  // A no-op, so nothing the pages do during the run opens a file manager.
  context.showInFileManager = [](const QString &) {};

  // Opening every page's list.
  auto start = Clock::now();
  // The timed span covers building the four pages, running their doinit and one pass of the event
  // loop. The catalogue is shown at 1280x800 so that its viewport has a real height.
  desk::TframeBooks books(context);
  desk::TborrowHisFrame history(context);
  desk::TconsumeViewFrame consumes(context);
  desk::TlogViewFrame log(context);
  books.resize(1280, 800);
  books.show();
  books.doinit(true);
  history.doinit();
  consumes.doinit();
  log.doinit();
  QApplication::processEvents();
  const double openDesk = msSince(start);
  start = Clock::now();
  // One vector collects the IIDs from all five statements, so the bare side also keeps every value
  // it reads.
  std::vector<std::int64_t> iids;
  for (const char *sql :
       {"SELECT IID FROM books ORDER BY IID DESC", "SELECT IID FROM ffolder ORDER BY leftv",
        "SELECT his.IID FROM his JOIN members ON members.personid=his.borrower JOIN books ON "
        "books.IID=his.bookid ORDER BY his.eventtime DESC",
        "SELECT IID FROM consumes ORDER BY consumetime DESC",
        "SELECT IID FROM logtb ORDER BY IID DESC"}) {
    const auto began = Clock::now();
    bare(db, sql, [&iids](sqlite3_stmt *row) { iids.push_back(sqlite3_column_int64(row, 0)); });
    std::printf("  bare %.1f ms: %.60s\n", msSince(began), sql);
  }
  const double openBare = msSince(start);
  std::printf("open every list: desk %.1f ms, bare statements %.1f ms (%.2fx)\n", openDesk,
              openBare, openDesk / openBare);

  // The borrow-history page alone: its reload (IID list and first rows) against
  // the plainest statements giving the same IIDs, the join and its equivalent
  // without the join, each the best of three.
  {
    // Each side takes the best of three runs, so one slow run on a busy machine does not decide
    // the ratio.
    double page = 1e9;
    for (int run = 0; run < 3; ++run) {
      const auto began = Clock::now();
      history.updatedb();
      QApplication::processEvents();
      page = std::min(page, msSince(began));
    }
    // The second statement keeps the rows the join keeps, but without joining: it drops rows whose
    // book or borrower is NULL or absent from its table. The third statement has no filter at all
    // and gives the lower bound.
    for (const char *sql :
         {"SELECT his.IID FROM his JOIN members ON members.personid=his.borrower JOIN books ON "
          "books.IID=his.bookid ORDER BY his.eventtime DESC, his.IID DESC",
          "SELECT his.IID FROM his WHERE his.IID NOT IN (SELECT IID FROM his WHERE bookid IS "
          "NULL OR bookid NOT IN (SELECT +IID FROM books) UNION ALL SELECT IID FROM his WHERE "
          "borrower IS NULL OR borrower NOT IN (SELECT +personid FROM members WHERE personid IS "
          "NOT NULL)) ORDER BY his.eventtime DESC, his.IID DESC",
          "SELECT his.IID FROM his ORDER BY his.eventtime DESC, his.IID DESC"}) {
      double best = 1e9;
      for (int run = 0; run < 3; ++run) {
        std::vector<std::int64_t> found;
        const auto began = Clock::now();
        bare(db, sql,
             [&found](sqlite3_stmt *row) { found.push_back(sqlite3_column_int64(row, 0)); });
        best = std::min(best, msSince(began));
      }
      // The same page time is compared against each of the three statements in turn.
      std::printf("history page opened in %.1f ms; bare %.1f ms (%.2fx): %.70s\n", page, best,
                  page / best, sql);
    }
  }

  // Jumping and scrolling in the catalogue.
  desk::DeskListView *list = books.list();
  desk::TableListModel *model = books.model();
  // Times a scroll that puts the row at the top plus a synchronous repaint, so the figure includes
  // whatever the model does to supply the rows drawn.
  auto paintAt = [&](int row) {
    const auto began = Clock::now();
    list->scrollTo(model->index(row, 0), QAbstractItemView::PositionAtTop);
    list->viewport()->repaint();
    return msSince(began);
  };
  // Integer division drops a partly visible last row. This count is the page step used by the
  // jumps and the scroll loop below.
  const int visible = list->viewport()->height() / desk::TableListModel::kRowHeight;
  std::printf("catalogue: %d rows shown at once\n", visible);
  std::printf("jump to row 50,000 painted in %.2f ms; next page %.2f ms; back a page %.2f ms; "
              "back to 50,000 %.2f ms\n",
              paintAt(50000), paintAt(50000 + visible), paintAt(50000 - visible), paintAt(50000));
  {
    // Repainting without scrolling gives the cost of drawing rows the model already holds, which
    // is the floor for the jump figures.
    double repaintOnly = 1e9;
    for (int run = 0; run < 5; ++run) {
      const auto began = Clock::now();
      list->viewport()->repaint();
      repaintOnly = std::min(repaintOnly, msSince(began));
    }
    double jumps = 1e9;
    for (int run = 0; run < 5; ++run) {
      // Each timed jump follows an untimed one far away. For example, run 2 goes to 40,005 first
      // and then times 52,000, so the target rows are not the ones just drawn.
      paintAt(run * 20000 + 5);
      jumps = std::min(jumps, paintAt(50000 + run * 1000));
    }
    std::printf("repaint of the rows shown (no reading) %.2f ms; best of five far jumps %.2f ms\n",
                repaintOnly, jumps);
  }
  // Setting SKIP_SCROLL to any non-empty value skips the full scroll. The line is still printed,
  // with 0 for the slowest page.
  const bool scrollAll = qEnvironmentVariableIsEmpty("SKIP_SCROLL");
  const long before = residentKb();
  double slowest = 0;
  start = Clock::now();
  // Steps one page at a time; with 25 rows a page, 100,000 rows take 4,000 paints. The memory
  // change afterwards is shown next to cachedRowCount.
  for (int row = 0; scrollAll && row < model->rowCount(); row += visible)
    slowest = std::max(slowest, paintAt(row));
  std::printf("scrolled through %d rows page by page in %.0f ms (slowest page %.2f ms); resident "
              "memory %+ld KB (cache holds %zu rows)\n",
              model->rowCount(), msSince(start), slowest, residentKb() - before,
              model->cachedRowCount());

  // Search as you type: from the debounce firing to the rows painted.
  const QString text = QStringLiteral("小熊");
  start = Clock::now();
  // The debounce timer's tick is called right after setText, so the wait before it fires is not
  // part of the figure.
  books.search()->edit()->setText(text);
  books.search()->onTimerTick();
  list->viewport()->repaint();
  const double searchDesk = msSince(start);
  // Read after the search has run, so it counts the matching books.
  const int found = model->rowCount();
  start = Clock::now();
  std::vector<std::int64_t> matches;
  // The bare side runs the same LIKE over seven columns. It then fetches, by IID, the rows a page
  // would show.
  bare(db,
       "SELECT IID FROM books WHERE ((ISBN LIKE '%小熊%' ESCAPE '\\') OR (libiid LIKE '%小熊%' "
       "ESCAPE '\\') OR (bookname LIKE '%小熊%' ESCAPE '\\') OR (description LIKE '%小熊%' ESCAPE "
       "'\\') OR (publisher LIKE '%小熊%' ESCAPE '\\') OR (authors LIKE '%小熊%' ESCAPE '\\') OR "
       "(translators LIKE '%小熊%' ESCAPE '\\')) ORDER BY IID DESC",
       [&matches](sqlite3_stmt *row) { matches.push_back(sqlite3_column_int64(row, 0)); });
  std::string shown;
  // Reads at most visible rows, each with its own SELECT *. Column 8 is appended to shown so the
  // reads produce a result, and a NULL text counts as empty.
  for (std::size_t index = 0; index < matches.size() && index < std::size_t(visible); ++index) {
    const std::string sql = "SELECT * FROM books WHERE IID=" + std::to_string(matches[index]);
    bare(db, sql.c_str(), [&shown](sqlite3_stmt *row) {
      shown += reinterpret_cast<const char *>(
          sqlite3_column_text(row, 8) ? sqlite3_column_text(row, 8) : (const unsigned char *)"");
    });
  }
  const double searchBare = msSince(start);
  std::printf("search \"小熊\" (%d books): desk %.1f ms, bare %.1f ms (%.2fx)\n", found, searchDesk,
              searchBare, searchDesk / searchBare);

  // CSV export of every book.
  books.search()->edit()->clear();
  books.search()->onTimerTick();
  const QString csv = sandbox.filePath(QStringLiteral("books.CSV"));
  // Best of three alternating rounds: the machine is shared.
  double csvDesk = 1e12, csvBare = 1e12;
  for (int round = 0; round < 3; ++round) {
    start = Clock::now();
    books.exportCSV(csv);
    csvDesk = std::min(csvDesk, msSince(start));
    start = Clock::now();
    {
      // The bare file is rewritten each round; opening it WriteOnly truncates it.
      QFile out(sandbox.filePath(QStringLiteral("bare.CSV")));
      out.open(QIODevice::WriteOnly);
      // Passes each field through the desk's csvField, so both sides pay the same quoting cost. A
      // NULL text becomes an empty field, as happens for a book with no folder in the LEFT JOIN.
      auto field = [](const unsigned char *text) {
        return desk::csvField(QString::fromUtf8(reinterpret_cast<const char *>(text))).toUtf8();
      };
      // The read runs between beginTransaction_db and endTransaction_db, the way bulk work runs
      // it.
      beginTransaction_db(db);
      bare(db,
           "SELECT ffolder.fname, books.authors, books.bookname, books.description FROM books LEFT "
           "JOIN ffolder ON ffolder.IID=books.folderid ORDER BY books.IID DESC",
           [&](sqlite3_stmt *row) {
             // Writes folder name, authors, bookname and description in that order, separated by
             // commas, with each line ending in CRLF.
             QByteArray line = field(sqlite3_column_text(row, 0)) + ',' +
                               field(sqlite3_column_text(row, 1)) + ',' +
                               field(sqlite3_column_text(row, 2)) + ',' +
                               field(sqlite3_column_text(row, 3)) + "\r\n";
             out.write(line);
           });
      endTransaction_db(db);
    }
    csvBare = std::min(csvBare, msSince(start));
  }
  // The byte count is that of the desk's file; the bare file's size is not reported.
  std::printf("CSV export of %d books: desk %.0f ms, bare %.0f ms (%.2fx), %lld bytes\n",
              model->rowCount(), csvDesk, csvBare, csvDesk / csvBare,
              static_cast<long long>(QFile(csv).size()));
  // Teardown reverses setup: the page is hidden, then deinit_db runs, and the database is closed
  // last.
  books.hide();
  desk::library::deinit_db();
  desk::library::releaseProgramObjects();
  desk::library::orlix_close_db();
  return 0;
}
