// orlix_import_books_from_csv on a list of 100,000 books (Chinese titles,
// authors, publishers, a library number each) into an empty library file,
// against the bare work on the same kind of file: split each line at its
// commas, look the library number up and insert the row with prepared
// statements, all in one transaction. Each run starts from a new file, whose
// set-up is not timed.
#include <benchmark/benchmark.h>

#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "orlix_db/csv_import.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Lines in the CSV, and also the count each import must report.
constexpr int kLines = 100000;

const char *const kWords[] = {"小熊", "月亮", "森林", "大海", "彩虹", "恐龙", "魔法", "冒险",
                              "朋友", "星星", "花园", "旅行", "妈妈", "晚安", "下雨", "雪人"};

// mkdtemp gives a new directory per process; it is removed at exit with everything in it.
struct tbench_folder {
  std::string path;
  tbench_folder() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/csv-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~tbench_folder() { std::filesystem::remove_all(path); }
};

tbench_folder &folder() {
  static tbench_folder instance;
  return instance;
}

std::string word(std::mt19937 &random) {
  return kWords[random() % std::size(kWords)];
}

// The CSV file, written once.
const std::string &csvPath() {
  // Written once per process with a fixed seed, so every run imports the same content.
  static const std::string path = [] {
    const std::string file = folder().path + "/books.csv";
    std::ofstream out(file);
    out << "书架,书架号,编号,ISBN,书名,,作者,译者,出版社,价格,分类1,分类2,年龄段,所属\n";
    std::mt19937 random(20261213);
    for (int i = 0; i < kLines; ++i) {
      // Library numbers L0 to L99999 are unique; ISBNs repeat every 20,000 lines (i = 3 gives
      // 9787510000003); prices run from 0 to 49.99; each line has 14 fields.
      out << "A" << i % 40 << ',' << i % 200 << ",L" << i << ",97875" << 10000000 + i % 20000 << ','
          << word(random) << word(random) << word(random) << ",," << word(random) << "作者,,"
          << word(random) << "出版社," << (random() % 5000) / 100.0 << ",绘本,,3-6岁,本馆\n";
    }
    return file;
  }();
  return path;
}

// A new, empty library file as the shared connection.
CppSQLite3DB *freshLibrary(int run) {
  orlix_close_db();
  CppSQLite3DB *db = orlix_open_db();
  const std::string file = folder().path + "/run" + std::to_string(run) + ".dat";
  std::filesystem::remove(file);
  if (bookDB_check_and_create_db(file.c_str(), "bench", 0) != 1) std::abort();
  return db;
}

void BM_CsvImport(benchmark::State &state) {
  KEL_Log_SetEnable(0);
  const std::string &path = csvPath();
  int run = 0;
  for (auto _ : state) {
    // Only the new library's creation is left out of the timing.
    state.PauseTiming();
    freshLibrary(++run);
    state.ResumeTiming();
    // Each library number is unique, so all 100,000 lines must be inserted.
    if (orlix_import_books_from_csv(path.c_str(), 1, nullptr) != kLines) std::abort();
  }
  orlix_close_db();
  // Gives rows per second beside the time.
  state.SetItemsProcessed(state.iterations() * kLines);
}

// A plain split with no quoting: "a,,b" gives "a", "", "b", a trailing comma gives an empty last
// field, and an empty line gives one empty field.
std::vector<std::string> splitAtCommas(const std::string &line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = line.find(',', start);
    // For the last field npos is passed as the length, which takes the rest of the line.
    fields.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

// An empty field is stored as NULL, not as empty text.
void bindText(sqlite3_stmt *statement, int index, const std::string &text) {
  if (text.empty())
    sqlite3_bind_null(statement, index);
  else
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
}

void plainImport(sqlite3 *handle, const std::string &content) {
  sqlite3_stmt *find = nullptr, *insert = nullptr;
  sqlite3_prepare_v2(handle, "SELECT IID FROM books WHERE libiid=?", -1, &find, nullptr);
  sqlite3_prepare_v2(handle,
                     "INSERT INTO books(folderid,libiid,bookguid,shelfno,positionid,bookstatus,"
                     "ISBN,brrowedtimes,bookname,authors,translators,publisher,price,description)"
                     " VALUES(0,?,?,?,0,1,?,0,?,?,?,?,?,?)",
                     -1, &insert, nullptr);
  // One transaction around all inserts, as in the summary at the top.
  sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
  std::istringstream lines(content);
  std::string line;
  // Drops the header line.
  std::getline(lines, line);
  std::mt19937_64 random(7);
  while (std::getline(lines, line)) {
    std::vector<std::string> f = splitAtCommas(line);
    // Pads short lines to 14 fields, so every index below is valid; the missing ones bind as NULL.
    f.resize(14);
    bindText(find, 1, f[2]);
    const bool exists = sqlite3_step(find) == SQLITE_ROW;
    sqlite3_reset(find);
    // A library number that is already stored is skipped, never inserted twice.
    if (exists) continue;
    // A 16-byte book GUID from a generator seeded with 7.
    const uint64_t guid[2] = {random(), random()};
    const std::string description =
        "书架:" + f[0] + "\n分类1:" + f[10] + "\n年龄段:" + f[12] + "\n所属:" + f[13];
    bindText(insert, 1, f[2]);
    sqlite3_bind_blob(insert, 2, guid, sizeof guid, SQLITE_TRANSIENT);
    // atoi gives 0 for a shelf number that is not a number.
    sqlite3_bind_int(insert, 3, std::atoi(f[1].c_str()));
    bindText(insert, 4, f[3]);
    bindText(insert, 5, f[4]);
    bindText(insert, 6, f[6]);
    bindText(insert, 7, f[7]);
    bindText(insert, 8, f[8]);
    // The price is stored in hundredths, rounded: "12.34" becomes 12.345 × 100 = 1234.5, stored as
    // 1234.
    sqlite3_bind_int(insert, 9, static_cast<int>((std::atof(f[9].c_str()) + 0.005) * 100));
    bindText(insert, 10, description);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_finalize(find);
  sqlite3_finalize(insert);
}

// The whole file is read into memory before the loop, so the plain side's file reading is not
// timed.
void BM_CsvImportPlain(benchmark::State &state) {
  KEL_Log_SetEnable(0);
  std::ifstream in(csvPath());
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CppSQLite3DB *db = freshLibrary(++run);
    state.ResumeTiming();
    plainImport(db->handle(), content);
  }
  orlix_close_db();
  state.SetItemsProcessed(state.iterations() * kLines);
}

// Three runs each, timed by wall clock, as each run includes file writes.
BENCHMARK(BM_CsvImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImportPlain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
