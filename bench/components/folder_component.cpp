// A backup component for the backup benchmark: its export puts the folder
// named by $ARCLINE_BENCH_SOURCE beside its data file as hard links (no
// copying, so the benchmark times the engine, not the component), and its
// import only checks that the data file arrived.
#include "kel_component/backup_component.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

std::string narrow(const char16_t *path) {
  std::string out;
  for (const char16_t *c = path; *c != 0; ++c)
    out += static_cast<char>(*c); // the benchmark's paths are ASCII
  return out;
}

class FolderComponent final : public TIBackUpRestoreComponet {
public:
  const char16_t *getAppID() override { return u"bench"; }
  const char16_t *getAppName() override { return u"Bench"; }
  const char16_t *getDescription() override { return u"benchmark folder"; }
  int runApp(int) override { return 0; }

  int exportData(const char16_t *path, const KEL_ExportCallbacks *,
                 tdatasummary *summary) override {
    const char *source = std::getenv("ARCLINE_BENCH_SOURCE");
    if (source == nullptr) return -1;
    const std::string dataFile = narrow(path);
    std::ofstream(dataFile) << "<bench/>\n";
    int files = 0;
    std::error_code error;
    for (const auto &entry : fs::recursive_directory_iterator(source)) {
      const fs::path target = fs::path(dataFile + ".datas") / fs::relative(entry.path(), source);
      if (entry.is_directory()) {
        fs::create_directories(target, error);
      } else {
        fs::create_directories(target.parent_path(), error);
        fs::create_hard_link(entry.path(), target, error);
        if (error) return -1;
        ++files;
      }
    }
    if (summary != nullptr) {
      std::snprintf(summary->items[0].dataname, sizeof summary->items[0].dataname, "files");
      summary->items[0].recordcount = files;
      summary->count = 1;
    }
    return 1;
  }
  int importData(const char16_t *path, const KEL_ImportCallbacks *) override {
    return fs::is_regular_file(narrow(path)) ? 1 : -1;
  }
  TIPackageSummary *getImportSummary() override { return nullptr; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) interface_classbase *
createInterfaceObject(const char16_t *identifier, intptr_t) {
  if (identifier == nullptr || std::u16string_view(identifier) != u"brcomponet") return nullptr;
  return new FolderComponent();
}
