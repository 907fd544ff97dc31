// Several writers changing one store at once: each read-modify-write holds
// the writer lock, so no writer's values are lost to another's rewrite.
#include "kel_common/platform/settings_store.h"
#include "kel_test/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kel::platform {
namespace {

constexpr int kValuesPerWriter = 60;
constexpr char kKeyPath[] = "Software\\talvane\\orlix";

// Writes kValuesPerWriter values of its own; true when every write succeeded.
bool writeValues(const std::string &folder, const std::string &writer) {
  const std::optional<SettingsKey> key = SettingsStore(folder).createKey(kKeyPath);
  if (!key) return false;
  bool allWritten = true;
  for (int i = 0; i < kValuesPerWriter; ++i) {
    const std::string name = writer + "_" + std::to_string(i);
    allWritten = (i % 2 ? key->writeDword(name, static_cast<std::uint32_t>(i))
                        : key->writeString(name, name)) &&
                 allWritten;
  }
  return allWritten;
}

void expectEveryValue(const std::string &folder, const std::vector<std::string> &writers) {
  const std::optional<SettingsKey> key = SettingsStore(folder).openKey(kKeyPath);
  ASSERT_TRUE(key);
  EXPECT_EQ(key->valueNames().size(), writers.size() * kValuesPerWriter);
  for (const std::string &writer : writers) {
    for (int i = 0; i < kValuesPerWriter; ++i) {
      const std::string name = writer + "_" + std::to_string(i);
      if (i % 2)
        EXPECT_EQ(key->readDword(name), static_cast<std::uint32_t>(i)) << name;
      else
        EXPECT_EQ(key->readStringUtf8(name), name) << name;
    }
  }
}

TEST(SettingsStoreConcurrency, ProcessesWritingAtOnceLoseNothing) {
  const kel_test::TempDir dir("settings-processes");
  const std::string folder = dir.path() + "/registry";
  const std::vector<std::string> writers = {"desk", "backup", "third"};
  std::vector<pid_t> children;
  for (const std::string &writer : writers) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(writeValues(folder, writer) ? 0 : 1);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  expectEveryValue(folder, writers);
}

TEST(SettingsStoreConcurrency, ThreadsWithTheirOwnStoreObjectsLoseNothing) {
  const kel_test::TempDir dir("settings-threads");
  const std::string folder = dir.path() + "/registry";
  const std::vector<std::string> writers = {"one", "two", "three", "four"};
  std::vector<char> succeeded(writers.size(), 0);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < writers.size(); ++i)
    threads.emplace_back([&, i] { succeeded[i] = writeValues(folder, writers[i]); });
  for (std::thread &thread : threads)
    thread.join();
  for (std::size_t i = 0; i < writers.size(); ++i)
    EXPECT_TRUE(succeeded[i]) << writers[i];
  expectEveryValue(folder, writers);
}

} // namespace
} // namespace kel::platform
