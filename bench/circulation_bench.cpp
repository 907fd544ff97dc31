// The desk's lending and account operations on a catalogue of 100,000 books
// and 10,000 members, each call its own transaction as the desk runs them,
// against the plainest write transaction that changes the same rows on the
// same file (cached prepared statements with bound parameters, one
// transaction per call):
//
//   borrow_return   book_borrow of one book, then book_return of it
//   charge          account_charge of one unit of a month card (with its
//                   allowance row and charge row)
//   consume         product_consume of one story hour
//
// The file is a real enciphered library file made by bookDB_check_and_create_db
// under $TMPDIR. The operations are run with logging switched off (arg 0) and
// with the log written to a file as the desk does (arg 1). Before the runs,
// one call of each operation is profiled from its log: statements run, table
// objects made and log lines written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "catalogue_generator.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/transaction.h"
#include "orlix_db/account.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/circulation.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/deposit.h"
#include "orlix_db/members.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/shared_connection.h"

namespace {

// Members are taken in turn by index modulo this count. Each member gets one allowance row, so the
// members and allowances vectors both hold this many entries.
constexpr int kMembers = 10000;
// The IID given to the card type appended in fillMembers. Every member record and the story-hour
// product setting refer to it.
constexpr int64_t kMonthCard = 2;
constexpr int kStoryHour = 1;
// Computed once. Every borrow in the benchmarks and in the profile passes this same due time.
const uint64_t kDue = TDateTime(2099, 1, 1, 0, 0, 0).asUInt64();

// Data1 is index+1, so indices 0..9999 give 1..10000, and Data4[7] is a fixed byte; no member's
// GUID equals the all-zero GUID that BM_PlainBorrowReturn writes as the borrower of a shelved
// book.
GUID personOf(int index) {
  GUID guid{};
  guid.Data1 = static_cast<uint32_t>(index + 1);
  guid.Data4[7] = 0xC1;
  return guid;
}

// Index 0 gives "CIRC100000" and index 9999 gives "CIRC109999", so every card number is unique and
// ten characters long.
std::string cardOf(int index) {
  return "CIRC" + std::to_string(100000 + index);
}

// These parameter helpers store a pointer to the caller's data, not a copy, so the data must stay
// alive until the statement has run; the benchmarks keep it in locals of the loop body.
_TParamContentType blobParam(const void *data, int size) {
  return _TParamContentType{data, size, KEL_PARAM_BLOB};
}
_TParamContentType intParam(const int64_t &value) {
  return _TParamContentType{&value, 8, KEL_PARAM_INT64};
}
_TParamContentType textParam(const std::string &text) {
  // The size counts the terminating zero: "CIRC100000" is passed with size 11.
  return _TParamContentType{text.c_str(), static_cast<int>(text.size()) + 1, KEL_PARAM_TEXT};
}

// A process-wide file shared by every benchmark and by the profile, built on the first instance()
// call. BM_Charge and the charge profile change members[].cardendtime in place, so later runs see
// the advanced card end.
class LibraryFile {
public:
  // The function-local static is built once, in main before profiling. It is destroyed at exit,
  // which closes the database, closes the logs and deletes the folder.
  static LibraryFile &instance() {
    static LibraryFile file;
    return file;
  }
  CppSQLite3DB *db() const { return db_; }
  const std::string &logPath() const { return logPath_; }
  // IIDs of catalogue books whose bookstatus bit 0 was set at start-up. Every borrow here is
  // followed by a return of the same book, so the bit is set again before the book comes round.
  std::vector<int64_t> shelvedBooks;
  std::vector<tmember_record> members;
  std::vector<int64_t> allowances; // one big story-hour allowance per member

private:
  // The folder name carries the process id, so two runs at once use different files. The log is
  // set up and switched off before anything else, so building the catalogue and members writes no
  // log lines.
  LibraryFile() {
    folder_ = std::filesystem::temp_directory_path() /
              ("orlix-circulation-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    logPath_ = (folder_ / "desk.log").string();
    KEL_Log_QuickInit("circbench", logPath_.c_str(), 0, 1, 0);
    KEL_Log_SetEnable(0);
    orlix_close_db();
    db_ = orlix_open_db();
    const std::string path = (folder_ / "library.dat").string();
    // Any result other than 1 ends the process, since no benchmark can run without the file.
    if (bookDB_check_and_create_db(path.c_str(), "bench", 0) != 1) {
      std::fprintf(stderr, "cannot create %s\n", path.c_str());
      std::exit(1);
    }
    const bench_catalogue::tcatalogue catalogue = bench_catalogue::buildCatalogue(db_);
    // One scalar query per book. A book whose query fails or whose bit 0 is clear is left out of
    // shelvedBooks.
    for (int64_t iid : catalogue.books) {
      int64_t status = 0;
      const std::string sql = "SELECT bookstatus FROM books WHERE IID=" + std::to_string(iid);
      if (db_->execScalar64(sql.c_str(), &status) == 1 && (status & 1) != 0)
        shelvedBooks.push_back(iid);
    }
    fillMembers();
  }
  ~LibraryFile() {
    orlix_close_db();
    KEL_Log_Close_all();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Everything here is appended in one transaction. The story-hour setting gives quantity 4 per
  // month card, the same 4,4 that BM_PlainCharge inserts into deposit.
  void fillMembers() {
    ttransactionScope scope(db_);
    tcardtypesTable cardtypes(db_);
    tcardtype_record month;
    month.IID = kMonthCard;
    month.cycleUnitType = 1;
    month.account = 300;
    month.maxbookskeep = 5;
    month.typeName = "月卡";
    cardtypes.append(&month, 0);
    tproductsettingsTable settings(db_);
    tproductsetting_record setting;
    setting.producttypeid = kStoryHour;
    setting.cardtype = kMonthCard;
    setting.quantity = 4;
    settings.append(&setting, 0);

    tmembersTable table(db_);
    tdepositTable deposit(db_);
    for (int i = 0; i < kMembers; ++i) {
      tmember_record record;
      record.personid = personOf(i);
      record.membername = "会员" + std::to_string(i);
      // i % 9000 + 1000 stays within 1000..9999, so every telephone number has 11 digits; members
      // i and i+9000 share a number.
      record.telnumber = "1380013" + std::to_string(1000 + i % 9000);
      record.cardid = cardOf(i);
      record.cardtype = kMonthCard;
      record.cardendtime = TDateTime(2098, 12, 31, 23, 59, 59).asUInt64();
      // append returns the new row's IID, and it is stored in the record before the copy is kept,
      // because the benchmarks bind member.IID.
      record.IID = table.append(&record, 1);
      members.push_back(record);
      tdeposit_record allowance;
      allowance.memberid = record.IID;
      allowance.cardid = record.cardid;
      allowance.producttypeid = kStoryHour;
      // One million units is never exhausted. With 10,000 members taken in turn, each allowance
      // loses one unit per 10,000 consume calls.
      allowance.totalquantity = 1000000;
      allowance.instorage = 1000000;
      allowance.expiredtime = record.cardendtime;
      // Pushed in the same order as members, so allowances[i] belongs to members[i];
      // BM_PlainConsume relies on this.
      allowances.push_back(deposit.append(&allowance, 1));
    }
  }

  std::filesystem::path folder_;
  std::string logPath_;
  CppSQLite3DB *db_ = nullptr;
};

// Runs sql with params as a cached statement; aborts the benchmark on failure.
void run(benchmark::State &state, CppSQLite3DB *db, const char *sql,
         std::vector<_TParamContentType> params) {
  // A negative row count means failure. params is taken by value, but its entries still point at
  // the caller's locals.
  if (db->execRowsCached(sql, params.data(), static_cast<int>(params.size()), nullptr, nullptr) < 0)
    state.SkipWithError(sql);
}

// Turns logging on or off for one benchmark run. The destructor always switches it off, so the
// next benchmark starts with logging off.
class LogSwitch {
public:
  explicit LogSwitch(bool on) { KEL_Log_SetEnable(on ? 1 : 0); }
  ~LogSwitch() { KEL_Log_SetEnable(0); }
};

// The book index cycles modulo the shelved count and the member index modulo 10,000, so each turn
// pairs a book with a member. The return puts the book back on the shelf and the member's count
// back to where it was. The first failure records the library's error text and ends the run.
void BM_BorrowReturn(benchmark::State &state) {
  LibraryFile &file = LibraryFile::instance();
  const LogSwitch log(state.range(0) != 0);
  size_t turn = 0;
  for (auto _ : state) {
    const int64_t book = file.shelvedBooks[turn % file.shelvedBooks.size()];
    const tmember_record &member = file.members[turn % file.members.size()];
    ++turn;
    if (book_borrow(&book, 1, kDue, &member.personid, member.cardid.c_str(), nullptr, 0) != 1 ||
        book_return(&book, 1, &member.personid, member.cardid.c_str(), nullptr) != 1) {
      state.SkipWithError(getLastErrorText());
      break;
    }
  }
  // One item is one borrow-and-return pair.
  state.SetItemsProcessed(state.iterations());
}

// Uses two transactions per iteration, as the two library calls do. The parameter structs are
// declared before the scopes so their pointers stay valid through every statement.
void BM_PlainBorrowReturn(benchmark::State &state) {
  LibraryFile &file = LibraryFile::instance();
  CppSQLite3DB *db = file.db();
  const GUID none{};
  size_t turn = 0;
  for (auto _ : state) {
    const int64_t book = file.shelvedBooks[turn % file.shelvedBooks.size()];
    const tmember_record &member = file.members[turn % file.members.size()];
    ++turn;
    const _TParamContentType person = blobParam(&member.personid, 16);
    // The zero GUID is the borrower written for a book on the shelf.
    const _TParamContentType nobody = blobParam(&none, 16);
    const _TParamContentType card = textParam(member.cardid);
    const _TParamContentType bookIID = intParam(book);
    const _TParamContentType memberIID = intParam(member.IID);
    {
      ttransactionScope scope(db);
      // &~1 clears the shelf bit that BM_BorrowReturn's book list and the return below (|1) depend
      // on.
      run(state, db,
          "UPDATE books SET bookstatus=bookstatus&~1,borrower=?,brrowedtimes=brrowedtimes+1 "
          "WHERE IID=?",
          {person, bookIID});
      run(state, db, "INSERT INTO his VALUES(NULL,?,?,?,0,0,1,2,0,0,NULL)",
          {bookIID, person, card});
      run(state, db, "UPDATE members SET borrowbooks=borrowbooks+1 WHERE IID=?", {memberIID});
    }
    {
      ttransactionScope scope(db);
      run(state, db, "UPDATE books SET bookstatus=bookstatus|1,borrower=? WHERE IID=?",
          {nobody, bookIID});
      // This matches every history row of the book, so the rows it touches grow by two each time
      // the book comes round.
      run(state, db, "UPDATE his SET status=1 WHERE bookid=?", {bookIID});
      run(state, db, "INSERT INTO his VALUES(NULL,?,?,?,1,1,3,0,0,0,NULL)",
          {bookIID, person, card});
      run(state, db, "UPDATE members SET borrowbooks=borrowbooks-1 WHERE IID=?", {memberIID});
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// recommendvalues fills payment, units, uses and end from the member record. After a successful
// charge, the record's card end is moved to end, so the next recommendation for that member starts
// from it.
void BM_Charge(benchmark::State &state) {
  LibraryFile &file = LibraryFile::instance();
  const LogSwitch log(state.range(0) != 0);
  size_t turn = 0;
  for (auto _ : state) {
    tmember_record &member = file.members[turn++ % file.members.size()];
    int payment = 0, units = 1, uses = 0;
    TDateTime end;
    account_charge_recommendvalues(&member, &payment, &units, &uses, &end, 1);
    if (account_charge(&member.personid, member.cardid.c_str(), payment, units, end.asUInt64(), 0,
                       nullptr) != 1) {
      state.SkipWithError(getLastErrorText());
      break;
    }
    member.cardendtime = end.asUInt64();
  }
  state.SetItemsProcessed(state.iterations());
}

// Reads cardendtime without changing it, so every row written for one member carries the same end.
void BM_PlainCharge(benchmark::State &state) {
  LibraryFile &file = LibraryFile::instance();
  CppSQLite3DB *db = file.db();
  size_t turn = 0;
  for (auto _ : state) {
    const tmember_record &member = file.members[turn++ % file.members.size()];
    const int64_t endValue = static_cast<int64_t>(member.cardendtime);
    const _TParamContentType memberIID = intParam(member.IID);
    const _TParamContentType end = intParam(endValue);
    const _TParamContentType card = textParam(member.cardid);
    ttransactionScope scope(db);
    run(state, db, "UPDATE members SET cardendtime=?,cardRemainTimes=0 WHERE IID=?",
        {end, memberIID});
    run(state, db, "INSERT INTO deposit VALUES(NULL,?,?,1,4,4,?)", {memberIID, card, end});
    run(state, db, "INSERT INTO consumes VALUES(NULL,?,?,65536,300,0,1,1,2,?,0,NULL)",
        {memberIID, card, end});
  }
  state.SetItemsProcessed(state.iterations());
}

// The same consume item is used for every call, charged against each member's own card type and
// card number.
void BM_Consume(benchmark::State &state) {
  LibraryFile &file = LibraryFile::instance();
  const LogSwitch log(state.range(0) != 0);
  const tproduct_consumeitem item{kStoryHour, 1, 0, 300, 0};
  size_t turn = 0;
  for (auto _ : state) {
    const tmember_record &member = file.members[turn++ % file.members.size()];
    if (product_consume(&item, 1, &member, member.cardtype, member.cardid.c_str(), 0, nullptr) !=
        1) {
      state.SkipWithError(getLastErrorText());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// One index picks both the member and that member's allowance row.
void BM_PlainConsume(benchmark::State &state) {
  LibraryFile &file = LibraryFile::instance();
  CppSQLite3DB *db = file.db();
  size_t turn = 0;
  for (auto _ : state) {
    const size_t index = turn++ % file.members.size();
    const tmember_record &member = file.members[index];
    const _TParamContentType memberIID = intParam(member.IID);
    const _TParamContentType allowance = intParam(file.allowances[index]);
    const _TParamContentType card = textParam(member.cardid);
    ttransactionScope scope(db);
    run(state, db, "UPDATE deposit SET instorage=instorage-1 WHERE IID=?", {allowance});
    run(state, db, "INSERT INTO consumes VALUES(NULL,?,?,131073,300,0,1,1,1,2,0,NULL)",
        {memberIID, card});
  }
  state.SetItemsProcessed(state.iterations());
}

// Arg becomes state.range(0): 0 runs with logging off and 1 with the log written. The plain runs
// take no argument, as they write no log.
BENCHMARK(BM_BorrowReturn)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBorrowReturn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Charge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCharge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Consume)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainConsume)->Unit(benchmark::kMicrosecond);

// One call of each operation with logging on: what its log says it did.
void profileOneCall(const char *name, const std::function<void()> &call) {
  LibraryFile &file = LibraryFile::instance();
  const auto before = std::filesystem::file_size(file.logPath());
  KEL_Log_SetEnable(1);
  call();
  KEL_Log_SetEnable(0);
  std::ifstream log(file.logPath());
  log.seekg(static_cast<std::streamoff>(before));
  int lines = 0, statements = 0, tableObjects = 0;
  const bool printLines = std::getenv("PROFILE_LINES") != nullptr;
  for (std::string line; std::getline(log, line);) {
    ++lines;
    if (printLines) std::printf("  %s\n", line.c_str());
    if (line.find("SQL(t:") != std::string::npos) ++statements;
    if (line.find("create_com_") != std::string::npos) ++tableObjects;
  }
  std::printf("profile %-14s statements %3d, table objects %2d, log lines %4d\n", name, statements,
              tableObjects, lines);
}

} // namespace

// The file is built before profiling, so the setup itself writes no log.
int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  LibraryFile &file = LibraryFile::instance();
  const tmember_record member = file.members.front();
  const int64_t book = file.shelvedBooks.front();
  // The borrow profile and then the return profile use the same book, which is back on the shelf
  // before the benchmarks run.
  profileOneCall("book_borrow", [&] {
    book_borrow(&book, 1, kDue, &member.personid, member.cardid.c_str(), nullptr, 0);
  });
  profileOneCall("book_return",
                 [&] { book_return(&book, 1, &member.personid, member.cardid.c_str(), nullptr); });
  profileOneCall("account_charge", [&] {
    // A copy is taken because recommendvalues takes a non-const record. Only the new card end is
    // written back, so BM_Charge continues from it for the last member.
    tmember_record copy = file.members.back();
    int payment = 0, units = 1, uses = 0;
    TDateTime end;
    account_charge_recommendvalues(&copy, &payment, &units, &uses, &end, 1);
    account_charge(&copy.personid, copy.cardid.c_str(), payment, units, end.asUInt64(), 0, nullptr);
    file.members.back().cardendtime = end.asUInt64();
  });
  profileOneCall("product_consume", [&] {
    const tproduct_consumeitem item{kStoryHour, 1, 0, 300, 0};
    product_consume(&item, 1, &member, member.cardtype, member.cardid.c_str(), 0, nullptr);
  });
  // The benchmarks run on the same file after the profiles and see the rows they wrote.
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
