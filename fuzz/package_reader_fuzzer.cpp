// Backup package reader: any bytes given as a package either give no summary
// or a summary whose groups and entries can all be read; the same bytes given
// as a zip archive either are refused or unpack into regular files and
// folders below the destination, and nothing is written anywhere else.
#include "fuzz_check.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "arcline/arcline.h"
#include "kel_common/log.h"
#include "kel_common/strings_wide.h"
#include "kel_db/ref.h"
#include "zip_archive.h"

namespace fs = std::filesystem;

namespace {

std::string scratch(const char *name) {
  return std::string(kel_fuzz::scratchFolder()) + "/" + name;
}

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *file = std::fopen(path.c_str(), "wb");
  FUZZ_CHECK(file != nullptr);
  FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, file) == size);
  FUZZ_CHECK(std::fclose(file) == 0);
}

TIArcline *engine() {
  static TIArcline *instance = [] {
    KEL_Log_SetEnable(0);
    TIArcline *made = create_com_arcline_object();
    FUZZ_CHECK(made != nullptr);
    made->AddRef();
    return made;
  }();
  return instance;
}

void checkSummary(const std::string &package) {
  TWideString path;
  path.FromUTF8(package.c_str());
  const kel::db::Ref<TIPackageSummary> summary(engine()->extractSummary(path.GetBuffer()));
  if (!summary) return;
  const int groups = summary->getGroupCount();
  FUZZ_CHECK(groups >= 0);
  for (int g = 0; g < groups; ++g) {
    FUZZ_CHECK(summary->getGroupName(g) != nullptr);
    const int items = summary->getItemCount(g);
    FUZZ_CHECK(items >= 0);
    for (int i = 0; i < items; ++i) {
      const tdatainfo *item = summary->getItem(g, i);
      FUZZ_CHECK(item != nullptr);
      FUZZ_CHECK(std::memchr(item->dataname, 0, sizeof item->dataname) != nullptr);
    }
    FUZZ_CHECK(summary->getItem(g, items) == nullptr);
  }
  FUZZ_CHECK(summary->getGroupName(groups) == nullptr);
}

// Only the archive and the destination may exist in the scratch folder, and
// the destination holds only regular files and folders.
void checkExtraction(const std::string &zip, const std::string &destination) {
  for (const auto &entry : fs::directory_iterator(kel_fuzz::scratchFolder()))
    FUZZ_CHECK(entry.path() == zip || entry.path() == destination ||
               entry.path() == scratch("package.dat"));
  for (const auto &entry : fs::recursive_directory_iterator(destination)) {
    const fs::file_status status = entry.symlink_status();
    FUZZ_CHECK(fs::is_regular_file(status) || fs::is_directory(status));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string package = scratch("package.dat");
  writeFile(package, data, size);
  checkSummary(package);

  const std::string zip = scratch("archive.zip");
  const std::string destination = scratch("out");
  writeFile(zip, data, size);
  fs::remove_all(destination);
  FUZZ_CHECK(fs::create_directory(destination));
  arcline::ExtractLimits limits;
  limits.maxEntries = 64;
  limits.maxTotalBytes = 1 << 20;
  std::string why;
  arcline::extractArchive(zip, destination, limits, why);
  checkExtraction(zip, destination);
  fs::remove_all(destination);
  return 0;
}
