// The members table's look-ups and the account totals over 10,000 members,
// against the plainest code that gets the same result on the same
// connection: one prepared statement, bound and stepped per look-up, its row
// read into the same record.
//
//   find_person   tmembersTable::findByPersonID (person cache emptied first)
//   by_card       tmembersTable::readRecordByCardID
//   totals        tdepositTable::getProductTotals (two product types per member)
//
// The file is a real enciphered library file made by bookDB_check_and_create_db
// under $TMPDIR; logging is switched off, as bulk work does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "kel_common/log.h"
#include "kel_db/kel_db.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/deposit.h"
#include "orlix_db/members.h"
#include "orlix_db/shared_connection.h"

namespace {

constexpr int kMembers = 10000;
// Deposit expiries are 500 and 2000, so at 1000 only the rows expiring at 2000 count; cards end at
// 5000.
constexpr uint64_t kNow = 1000;

// A distinct person id per index: index 0 gives Data1 = 1 and Data4[7] = 0x5A, with all other
// bytes zero.
GUID personOf(int index) {
  GUID guid{};
  guid.Data1 = static_cast<uint32_t>(index + 1);
  guid.Data4[7] = 0x5A;
  return guid;
}

// Index 0 gives "CARD100000" and index 9999 "CARD109999", so every card number has the same
// length.
std::string cardOf(int index) {
  return "CARD" + std::to_string(100000 + index);
}

// A NULL column yields an empty string, since building a std::string from a null pointer is
// undefined.
std::string columnText(sqlite3_stmt *row, int column) {
  const auto *text = sqlite3_column_text(row, column);
  return text != nullptr ? reinterpret_cast<const char *>(text) : std::string();
}

// The plain side's record reader: the same fields the table object reads.
void readMember(sqlite3_stmt *row, tmember_record &record) {
  // Reads SELECT * by column position 0 to 14, so it depends on the members table keeping this
  // column order.
  record.IID = sqlite3_column_int64(row, 0);
  record.folderid = sqlite3_column_int64(row, 1);
  // The person id is copied only when the blob is exactly 16 bytes; otherwise the record keeps its
  // default.
  if (sqlite3_column_bytes(row, 2) == 16)
    std::memcpy(&record.personid, sqlite3_column_blob(row, 2), 16);
  record.membername = columnText(row, 3);
  record.telnumber = columnText(row, 4);
  record.membertype = sqlite3_column_int(row, 5);
  record.cardid = columnText(row, 6);
  record.cardtype = sqlite3_column_int64(row, 7);
  record.memberstatus = sqlite3_column_int(row, 8);
  record.borrowbooks = sqlite3_column_int(row, 9);
  record.regdatetime = static_cast<uint64_t>(sqlite3_column_int64(row, 10));
  record.cardendtime = static_cast<uint64_t>(sqlite3_column_int64(row, 11));
  record.cardRemainTimes = sqlite3_column_int(row, 12);
  record.deposit = sqlite3_column_int(row, 13);
  record.description = columnText(row, 14);
}

class MembersFile {
public:
  // A function-local static, built on the first call, which each benchmark makes before its timed
  // loop.
  static MembersFile &instance() {
    static MembersFile file;
    return file;
  }
  CppSQLite3DB *db() const { return db_; }

private:
  MembersFile() {
    KEL_Log_SetEnable(0);
    folder_ = std::filesystem::temp_directory_path() /
              ("orlix-members-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    // Closes any shared connection still open before a new one is opened for this file.
    orlix_close_db();
    db_ = orlix_open_db();
    const std::string path = (folder_ / "library.dat").string();
    if (bookDB_check_and_create_db(path.c_str(), "bench", 0) != 1) {
      std::fprintf(stderr, "cannot create %s\n", path.c_str());
      std::exit(1);
    }
    fill();
  }
  ~MembersFile() {
    orlix_close_db();
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing during static destruction.
    std::filesystem::remove_all(folder_, ignored);
  }

  // Members are added through tmembersTable::append in one transaction; each gets four deposit
  // rows, products 1 and 2 at expiries 500 and 2000, so at kNow each has two product totals of 10
  // and 4.
  void fill() {
    ttransactionScope scope(db_);
    tmembersTable members(db_);
    for (int i = 0; i < kMembers; ++i) {
      tmember_record record;
      record.personid = personOf(i);
      record.membername = "会员" + std::to_string(i) + " Member Name";
      // The suffix repeats every 9,000 members, so telephone numbers are not unique; index 0 gives
      // "13800131000".
      record.telnumber = "1380013" + std::to_string(1000 + i % 9000);
      record.cardid = cardOf(i);
      record.cardtype = 1;
      record.cardendtime = 5000;
      record.description = "bench member";
      // The totals benchmarks pass index + 1 as the member id, so they match these rows when
      // append gives IIDs counting up from 1.
      const int64_t iid = members.append(&record, 1);
      for (int product = 1; product <= 2; ++product) {
        for (int expired : {500, 2000}) {
          const std::string sql =
              "INSERT INTO deposit(memberid,cardid,producttypeid,totalquantity,instorage,"
              "expiredtime) VALUES(" +
              std::to_string(iid) + ",'" + cardOf(i) + "'," + std::to_string(product) + ",10,4," +
              std::to_string(expired) + ")";
          db_->execUpdate(sql.c_str());
        }
      }
    }
  }

  std::filesystem::path folder_;
  CppSQLite3DB *db_ = nullptr;
};

// ---- findByPersonID ----

void BM_FindByPersonID(benchmark::State &state) {
  MembersFile &file = MembersFile::instance();
  tmembersTable members(file.db());
  int i = 0;
  for (auto _ : state) {
    // The cache is emptied inside the timed loop, so each look-up reaches the database like the
    // plain side, and the clearing is timed too.
    members.clearPersonCache();
    const GUID person = personOf(i++ % kMembers);
    benchmark::DoNotOptimize(members.findByPersonID(&person));
  }
}
BENCHMARK(BM_FindByPersonID);

void BM_FindByPersonIDPlain(benchmark::State &state) {
  MembersFile &file = MembersFile::instance();
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(file.db()->handle(), "SELECT * FROM members WHERE personid=?", -1, &statement,
                     nullptr);
  int i = 0;
  for (auto _ : state) {
    const GUID person = personOf(i++ % kMembers);
    // SQLITE_STATIC is enough: person outlives the step and reset of this iteration.
    sqlite3_bind_blob(statement, 1, &person, 16, SQLITE_STATIC);
    tmember_record record;
    // With no matching row the record keeps its default values.
    if (sqlite3_step(statement) == SQLITE_ROW) readMember(statement, record);
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(record.IID);
  }
  sqlite3_finalize(statement);
}
BENCHMARK(BM_FindByPersonIDPlain);

// ---- readRecordByCardID ----

void BM_ReadRecordByCardID(benchmark::State &state) {
  MembersFile &file = MembersFile::instance();
  tmembersTable members(file.db());
  int i = 0;
  for (auto _ : state) {
    const std::string card = cardOf(i++ % kMembers);
    benchmark::DoNotOptimize(members.readRecordByCardID(card.c_str()));
  }
}
BENCHMARK(BM_ReadRecordByCardID);

void BM_ReadRecordByCardIDPlain(benchmark::State &state) {
  MembersFile &file = MembersFile::instance();
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(file.db()->handle(), "SELECT * FROM members WHERE cardid=?", -1, &statement,
                     nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string card = cardOf(i++ % kMembers);
    // SQLITE_STATIC is enough: card lives until after the reset at the end of this iteration.
    sqlite3_bind_text(statement, 1, card.c_str(), -1, SQLITE_STATIC);
    tmember_record record;
    if (sqlite3_step(statement) == SQLITE_ROW) readMember(statement, record);
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(record.IID);
  }
  sqlite3_finalize(statement);
}
BENCHMARK(BM_ReadRecordByCardIDPlain);

// ---- getProductTotals ----

void BM_GetProductTotals(benchmark::State &state) {
  MembersFile &file = MembersFile::instance();
  tdepositTable deposits(file.db());
  tproduct_consumeitem items[64];
  int i = 0;
  for (auto _ : state) {
    const int index = i++ % kMembers;
    const std::string card = cardOf(index);
    // The member id is index + 1, matching the IIDs that fill expects append to give.
    benchmark::DoNotOptimize(deposits.getProductTotals(index + 1, card.c_str(), kNow, items, 64));
  }
}
BENCHMARK(BM_GetProductTotals);

void BM_GetProductTotalsPlain(benchmark::State &state) {
  MembersFile &file = MembersFile::instance();
  sqlite3_stmt *statement = nullptr;
  sqlite3_prepare_v2(file.db()->handle(),
                     "SELECT producttypeid,SUM(totalquantity),SUM(instorage) from deposit WHERE "
                     "(memberid=?1 AND cardid=?2 AND expiredtime>?3) GROUP BY producttypeid",
                     -1, &statement, nullptr);
  tproduct_consumeitem items[64];
  int i = 0;
  for (auto _ : state) {
    const int index = i++ % kMembers;
    const std::string card = cardOf(index);
    sqlite3_bind_int64(statement, 1, index + 1);
    sqlite3_bind_text(statement, 2, card.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_int64(statement, 3, static_cast<sqlite3_int64>(kNow));
    int filled = 0;
    // The step runs before the limit test, as in the table object's statement loop; two rows per
    // member never reach 64.
    while (sqlite3_step(statement) == SQLITE_ROW && filled < 64) {
      items[filled].producttypeid = sqlite3_column_int(statement, 0);
      items[filled].quantity = sqlite3_column_int(statement, 1);
      items[filled].instorage = sqlite3_column_int(statement, 2);
      ++filled;
    }
    sqlite3_reset(statement);
    benchmark::DoNotOptimize(items);
    // Unlike the item arrays, the row count is not checked against an expected value.
    benchmark::DoNotOptimize(filled);
  }
  sqlite3_finalize(statement);
}
BENCHMARK(BM_GetProductTotalsPlain);

} // namespace

BENCHMARK_MAIN();
