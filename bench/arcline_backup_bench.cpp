// Backup and restore of a large folder by the engine, against the plain
// tools doing the same work: `zip -r` followed by one XOR pass over the
// archive (what a package is), and `unzip` of that archive.
//
//   arcline_backup_bench [megabytes, default 256]
//
// The folder holds files of 256 KiB, half random bytes (like pictures, which
// do not compress) and half repetitive text (like the XML data file). The
// engine backs it up through a benchmark component that hard-links the folder
// into the working folder (bench/components/folder_component.cpp), so the
// times are the engine's: archive, scramble, write under a temporary name;
// unscramble, check and extract every entry, remove the folder. The peak
// resident set of this process (the engine runs in it; the tools run as
// child processes) shows whether memory grows with the package.
#include "arcline/arcline.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/strings_wide.h"
#include "kel_db/ref.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kFileSize = 256 * 1024;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long peakKb(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return usage.ru_maxrss;
}

void makeFolder(const fs::path &folder, std::size_t megabytes) {
  std::mt19937_64 random(42);
  std::vector<char> bytes(kFileSize);
  const std::size_t files = megabytes * 1024 * 1024 / kFileSize;
  for (std::size_t i = 0; i < files; ++i) {
    const fs::path sub = folder / (i % 2 == 0 ? "bookicons" : "attachs") / std::to_string(i / 64);
    fs::create_directories(sub);
    if (i % 2 == 0) {
      for (std::size_t j = 0; j < bytes.size(); j += 8) {
        const uint64_t value = random();
        std::memcpy(&bytes[j], &value, 8);
      }
    } else {
      std::string text;
      while (text.size() < kFileSize)
        text += "<book name=\"绘本" + std::to_string(random() % 1000) + "\" isbn=\"978750000" +
                std::to_string(random() % 100) + "\"/>\n";
      std::memcpy(bytes.data(), text.data(), bytes.size());
    }
    std::ofstream(sub / (std::to_string(i) + (i % 2 == 0 ? ".jpg" : ".xml")), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

void xorPass(const fs::path &in, const fs::path &out) {
  std::ifstream source(in, std::ios::binary);
  std::ofstream target(out, std::ios::binary);
  std::vector<char> block(1 << 20);
  while (source) {
    source.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = source.gcount();
    for (std::streamsize i = 0; i < got; ++i)
      block[i] = static_cast<char>(block[i] ^ 0xC3);
    target.write(block.data(), got);
  }
}

int run(const std::string &command) {
  const int status = std::system(command.c_str());
  if (status != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  return status;
}

std::u16string wide(const std::string &text) {
  TWideString converted;
  converted.FromUTF8(text.c_str());
  return converted.GetBuffer();
}

} // namespace

int main(int argc, char **argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 256;
  const fs::path root = fs::temp_directory_path() / ("arcline-bench-" + std::to_string(getpid()));
  fs::create_directories(root / "config");
  fs::create_directories(root / "tmp");
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("TMPDIR", (root / "tmp").c_str(), 1);
  const fs::path source = root / "tmp" / "library";
  setenv("ARCLINE_BENCH_SOURCE", source.c_str(), 1);
  makeFolder(source, megabytes);
  const auto key =
      kel::platform::SettingsKey::create("SOFTWARE\\talvane\\componets\\quorbel_br\\bench");
  key->writeString("dllpath", ARCLINE_BENCH_COMPONENT);
  std::printf("folder: %zu MiB in %zu files of 256 KiB\n", megabytes,
              megabytes * 1024 * 1024 / kFileSize);

  kel::db::Ref<TIArcline> engine(create_com_arcline_object());
  if (!engine || engine->getComponetCount() != 1) {
    std::fprintf(stderr, "benchmark component not loaded\n");
    return 1;
  }
  const long rssBefore = peakKb(RUSAGE_SELF);

  const fs::path package = root / "library.mdt";
  double cpu = cpuSeconds(RUSAGE_SELF);
  auto start = Clock::now();
  const int backedUp = engine->backup(nullptr, 0, wide(package.string()).c_str(), nullptr);
  const double engineBackup = secondsSince(start);
  const double engineBackupCpu = cpuSeconds(RUSAGE_SELF) - cpu;
  cpu = cpuSeconds(RUSAGE_SELF);

  start = Clock::now();
  const int restored = engine->restore(nullptr, 0, wide(package.string()).c_str(), nullptr);
  const double engineRestore = secondsSince(start);
  const double engineRestoreCpu = cpuSeconds(RUSAGE_SELF) - cpu;
  const long rssAfter = peakKb(RUSAGE_SELF);
  if (backedUp != 1 || restored != 1) {
    std::fprintf(stderr, "engine failed: backup %d, restore %d\n", backedUp, restored);
    return 1;
  }

  cpu = cpuSeconds(RUSAGE_CHILDREN) + cpuSeconds(RUSAGE_SELF);
  start = Clock::now();
  if (run("cd '" + source.string() + "' && zip -r -q '" + (root / "plain.zip").string() + "' .") !=
      0)
    return 1;
  xorPass(root / "plain.zip", root / "plain.xor");
  const double toolBackup = secondsSince(start);
  const double toolBackupCpu = cpuSeconds(RUSAGE_CHILDREN) + cpuSeconds(RUSAGE_SELF) - cpu;
  cpu = cpuSeconds(RUSAGE_CHILDREN);

  start = Clock::now();
  if (run("unzip -q '" + (root / "plain.zip").string() + "' -d '" + (root / "unzipped").string() +
          "'") != 0)
    return 1;
  const double toolRestore = secondsSince(start);
  const double toolRestoreCpu = cpuSeconds(RUSAGE_CHILDREN) - cpu;

  std::printf("package: %.1f MiB, zip -r archive: %.1f MiB\n",
              static_cast<double>(fs::file_size(package)) / (1 << 20),
              static_cast<double>(fs::file_size(root / "plain.zip")) / (1 << 20));
  std::printf("backup : engine %.2f s (cpu %.2f s), zip -r + XOR %.2f s (cpu %.2f s), ratio %.2f "
              "(cpu %.2f)\n",
              engineBackup, engineBackupCpu, toolBackup, toolBackupCpu, engineBackup / toolBackup,
              engineBackupCpu / toolBackupCpu);
  std::printf("restore: engine %.2f s (cpu %.2f s), unzip %.2f s (cpu %.2f s), ratio %.2f "
              "(cpu %.2f)\n",
              engineRestore, engineRestoreCpu, toolRestore, toolRestoreCpu,
              engineRestore / toolRestore, engineRestoreCpu / toolRestoreCpu);
  // The tools' own peak is not shown: their shell is forked from this
  // process and inherits its resident set.
  std::printf("peak resident set of the engine's process: %ld KiB before, %ld KiB after\n",
              rssBefore, rssAfter);
  engine.reset();
  fs::remove_all(root);
  return 0;
}
