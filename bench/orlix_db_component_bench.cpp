// The backup component's exportData and importData against the data file
// functions they wrap, called directly, on a catalogue of 20,000 books: the
// component should add nothing measurable. The import reads back the file
// just written into the same library (nothing to change, nothing asked).
#include <benchmark/benchmark.h>

#include "catalogue_generator.h"
#include "kel_common/log.h"
#include "kel_common/strings_wide.h"
#include "kel_db/connection.h"
#include "kel_db/ref.h"
#include "orlix_db/app_objects.h"
#include "orlix_db/data_file.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/settings.h"
#include "orlix_db/shared_connection.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Destruction order: component first, then the shared connection, then the temporary folder.
struct tbench_world {
  std::string folder;
  kel::db::Ref<TIBackUpRestoreComponet> component;
  ~tbench_world() {
    component.reset(); // before the connection its tables are made on
    orlix_close_db();
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
};

// Converts UTF-8 text into the wide string the settings and component calls take.
TWideString wide(const std::string &utf8) {
  TWideString text;
  text.FromUTF8(utf8.c_str());
  return text;
}

// Built once on the first call; every benchmark calls it before its loop, directly or through
// dataFile, so setup is never timed.
tbench_world &world() {
  static tbench_world instance = [] {
    tbench_world w;
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp ? tmp : "/tmp") + "/component-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    w.folder = pattern;
    KEL_Log_SetEnable(0);
    // The component opens the library its settings name.
    const std::string file = w.folder + "/library.dat";
    // The file name and password are set on a settings object, which is destroyed before the
    // component is created.
    torlix_settings *settings = create_com_orlix_settings_obj();
    settings->setDBFileName(wide(file).GetBuffer());
    settings->setDBPassword(u"bench");
    destroy_orlix_settings_obj(settings);
    CppSQLite3DB *db = orlix_open_db();
    if (bookDB_check_and_create_db(file.c_str(), "bench", 0) != 1) std::abort();
    // 20,000 books sharing 4,000 ISBNs, five copies per ISBN.
    bench_catalogue::tcatalogue_shape shape;
    shape.books = 20000;
    shape.isbns = 4000;
    bench_catalogue::buildCatalogue(db, shape);
    // The reference takes ownership of the created object; a null result ends the process.
    w.component.take(
        static_cast<TIBackUpRestoreComponet *>(createInterfaceObject(u"brcomponet", 0)));
    if (!w.component) std::abort();
    return w;
  }();
  return instance;
}

// The same path each run, so every export overwrites the last file.
std::string dataFile() {
  return world().folder + "/data.xml";
}

void BM_ExportDirect(benchmark::State &state) {
  world();
  auto summary = std::make_unique<tdatasummary>();
  // Any result but 1 aborts, so a failed export is never timed as a fast one.
  for (auto _ : state)
    if (orlix_export_db_to_file(dataFile().c_str(), nullptr, summary.get()) != 1) std::abort();
}

void BM_ExportComponent(benchmark::State &state) {
  const TWideString path = wide(dataFile());
  auto summary = std::make_unique<tdatasummary>();
  for (auto _ : state)
    if (world().component->exportData(path.GetBuffer(), nullptr, summary.get()) != 1) std::abort();
}

void BM_ImportDirect(benchmark::State &state) {
  world();
  // One untimed export writes the file, so each timed import reads back exactly the library's own
  // data.
  if (orlix_export_db_to_file(dataFile().c_str(), nullptr, nullptr) != 1) std::abort();
  for (auto _ : state)
    if (orlix_import_data_from_file(dataFile().c_str(), nullptr) != 1) std::abort();
}

void BM_ImportComponent(benchmark::State &state) {
  world();
  if (orlix_export_db_to_file(dataFile().c_str(), nullptr, nullptr) != 1) std::abort();
  const TWideString path = wide(dataFile());
  for (auto _ : state)
    if (world().component->importData(path.GetBuffer(), nullptr) != 1) std::abort();
}

// Each case runs for at least two seconds and reports milliseconds.
BENCHMARK(BM_ExportDirect)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ExportComponent)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ImportDirect)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ImportComponent)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
