// The main() of every GoogleTest suite. Each run gets a private sandbox folder:
// the settings store, the data folder, the temporary folder and the runtime
// folder all point below it, so no test ever touches the user's own files.
#include "kel_test/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace kel_test {
namespace {
std::unique_ptr<TempDir> g_sandbox;
}

const std::string &sandboxRoot() { return g_sandbox->path(); }

} // namespace kel_test

int main(int argc, char **argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  kel_test::g_sandbox = std::make_unique<kel_test::TempDir>("kel-sandbox");
  const std::string root = kel_test::g_sandbox->path();
  for (const char *name : {"config", "data", "tmp", "runtime"}) {
    std::filesystem::create_directories(root + "/" + name);
    ::chmod((root + "/" + name).c_str(), 0700);
  }
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  // TMPDIR last: the sandbox itself was made under the caller's TMPDIR.
  setenv("TMPDIR", (root + "/tmp").c_str(), 1);

  testing::InitGoogleMock(&argc, argv);
  const int result = RUN_ALL_TESTS();
  kel_test::g_sandbox.reset();
  return result;
}
