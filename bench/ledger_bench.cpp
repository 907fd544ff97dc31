// Benchmarks of the library database's record-keeping tables: the product
// totals of a member's card (tdepositTable::getProductTotals) over a file of
// 10,000 members, against the plainest statement on the same connection (one
// prepared statement, bound and stepped per member). Logging is switched off,
// as bulk work does. Compare the times of a case and its Plain twin.
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/deposit.h"
#include "orlix_db/shared_connection.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

constexpr int kMembers = 10000;
constexpr int kProductTypes = 3;
constexpr int kItems = 64; // what the account operations pass

// Expiry stamps placed around kNow: an allowance whose expiry is kExpired is before kNow and drops
// out of the expiredtime>kNow filter, while one at kValid is after kNow and counts.
const uint64_t kExpired = TDateTime(2020, 1, 1, 0, 0, 0).asUInt64();
const uint64_t kValid = TDateTime(2090, 1, 1, 0, 0, 0).asUInt64();
const uint64_t kNow = TDateTime(2025, 6, 1, 0, 0, 0).asUInt64();

// Formats the card number a member's rows are stored under, e.g. member 7 gives "CARD-00007" and
// member 10000 gives "CARD-10000"; the ten characters and the terminator fit the 16-byte buffer.
std::string cardOf(int member) {
  char text[16];
  std::snprintf(text, sizeof(text), "CARD-%05d", member);
  return text;
}

// A library file with 10,000 members; each holds, on its card, two
// allowances of every product type (one expired) and one on an old card.
class LedgerFile {
public:
  // Setup order matters: the environment variables are set before the library is opened, logging
  // is switched off before any library call, and the shared connection is opened before the file
  // is created and filled through it.
  LedgerFile() {
    const char *tmp = std::getenv("TMPDIR");
    folder_ = std::filesystem::path(tmp != nullptr ? tmp : "/tmp") /
              ("ledger-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The library reads its settings and contacts registry below these.
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    setenv("XDG_DATA_HOME", folder_.c_str(), 1);
    KEL_Log_SetEnable(0);
    db_ = orlix_open_db();
    const std::string path = (folder_ / "ledger.dat").string();
    // Anything but 1 from the create call ends the process, so no benchmark runs on a missing
    // file.
    if (bookDB_check_and_create_db(path.c_str(), "bench-secret", 0) != 1) {
      std::fprintf(stderr, "cannot create %s\n", path.c_str());
      std::exit(1);
    }
    fill();
  }
  // The shared connection is closed before its folder is deleted.
  ~LedgerFile() {
    orlix_close_db();
    std::filesystem::remove_all(folder_);
  }

  CppSQLite3DB *db() const { return db_; }

private:
  // Everything runs in one transaction scope: types 2 and 3 are inserted, then each member gets
  // one members row and nine deposit rows, 10,000 and 90,000 rows in all.
  void fill() {
    ttransactionScope scope(db_);
    db_->execUpdate("INSERT INTO producttypes VALUES(2,100,0,'English story',NULL)");
    db_->execUpdate("INSERT INTO producttypes VALUES(3,100,0,'Crafts',NULL)");
    // Only the IID, name and card number vary per member; personid is a random 16-byte blob.
    sqlite3_stmt *member = db_->prepareStatement(
        "INSERT INTO members VALUES(?,0,randomblob(16),?,'13800000000',0,?,1,0,0,0,0,0,0,NULL)");
    // Bound in order: member, card, product type, total quantity 10, in storage 4, expiry; the
    // NULL lets SQLite pick the row id.
    sqlite3_stmt *deposit = db_->prepareStatement("INSERT INTO deposit VALUES(NULL,?,?,?,?,?,?)");
    for (int i = 1; i <= kMembers; ++i) {
      const std::string name = "member " + std::to_string(i);
      const std::string card = cardOf(i);
      sqlite3_bind_int(member, 1, i);
      sqlite3_bind_text(member, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(member, 3, card.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(member);
      // Reset after each step so the statement can be bound again; the step result is not checked.
      sqlite3_reset(member);
      for (int product = 1; product <= kProductTypes; ++product) {
        // Per product type the rows are expired on the member's card, valid on it, and valid on an
        // "OLD-" card; only the second passes both the card and expiry filters, so each type
        // totals 10 and 4.
        const uint64_t expiries[] = {kExpired, kValid, kValid};
        const std::string cards[] = {card, card, "OLD-" + card};
        for (int row = 0; row < 3; ++row) {
          sqlite3_bind_int(deposit, 1, i);
          sqlite3_bind_text(deposit, 2, cards[row].c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_int(deposit, 3, product);
          sqlite3_bind_int(deposit, 4, 10);
          sqlite3_bind_int(deposit, 5, 4);
          sqlite3_bind_int64(deposit, 6, static_cast<sqlite3_int64>(expiries[row]));
          sqlite3_step(deposit);
          sqlite3_reset(deposit);
        }
      }
    }
    sqlite3_finalize(member);
    sqlite3_finalize(deposit);
  }

  std::filesystem::path folder_;
  CppSQLite3DB *db_ = nullptr;
};

// Built on the first call, which both benchmarks make before their timed loop, so the setup is
// never timed; destroyed at program exit.
LedgerFile &ledgerFile() {
  static LedgerFile file;
  return file;
}

void BM_GetProductTotals(benchmark::State &state) {
  tdepositTable table(ledgerFile().db());
  tproduct_consumeitem items[kItems] = {};
  int member = 0;
  int64_t filled = 0;
  for (auto _ : state) {
    // Cycles the member through 1, 2, …, 10000, then back to 1.
    member = member % kMembers + 1;
    const std::string card = cardOf(member);
    filled += table.getProductTotals(member, card.c_str(), kNow, items, kItems);
    benchmark::DoNotOptimize(items);
  }
  // Every member has three matching product types, so 5,000 iterations must fill 15,000 items;
  // otherwise the run reports an error, not a time.
  if (filled != static_cast<int64_t>(state.iterations()) * kProductTypes)
    state.SkipWithError("getProductTotals gave the wrong number of items");
}
BENCHMARK(BM_GetProductTotals);

// The statement is prepared once, outside the timed loop.
void BM_GetProductTotalsPlain(benchmark::State &state) {
  sqlite3_stmt *statement = ledgerFile().db()->prepareStatement(
      "SELECT producttypeid,SUM(totalquantity),SUM(instorage) from deposit WHERE (memberid=? AND "
      "cardid=? AND expiredtime>?) GROUP BY producttypeid");
  tproduct_consumeitem items[kItems] = {};
  int member = 0;
  int64_t filled = 0;
  for (auto _ : state) {
    member = member % kMembers + 1;
    const std::string card = cardOf(member);
    sqlite3_bind_int64(statement, 1, member);
    // SQLITE_TRANSIENT copies the card text, as the string is destroyed at the end of the
    // iteration.
    sqlite3_bind_text(statement, 2, card.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(kNow));
    int count = 0;
    // The step runs before the count test, so a row beyond kItems would be stepped and dropped;
    // with three rows per member the limit is never reached.
    while (sqlite3_step(statement) == SQLITE_ROW && count < kItems) {
      items[count].producttypeid = sqlite3_column_int(statement, 0);
      items[count].quantity = sqlite3_column_int(statement, 1);
      items[count].instorage = sqlite3_column_int(statement, 2);
      ++count;
    }
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(items);
    filled += count;
  }
  sqlite3_finalize(statement);
  if (filled != static_cast<int64_t>(state.iterations()) * kProductTypes)
    state.SkipWithError("the plain statement gave the wrong number of items");
}
BENCHMARK(BM_GetProductTotalsPlain);

} // namespace

BENCHMARK_MAIN();
