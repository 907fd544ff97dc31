/*
 * Tests the folder helpers under a controlled environment: ScopedEnvironment sets or clears one
 * variable for a scope and puts the old value back, and each test compares the folder a helper
 * returns. The XDG fallbacks run as a parameterized suite. The private temporary folder tests
 * point TMPDIR at a fresh TempDir and first plant a link, a file or a foreign-owned folder at the
 * expected path.
 */
#include "kel_common/platform/special_folders.h"
#include "kel_test/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kel::platform {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
  ScopedEnvironment(const char *name, const char *value) : name_(name) {
    // The old value is copied now, since the pointer from getenv may not stay valid after the
    // setenv below.
    if (const char *old = std::getenv(name)) old_ = old;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment &) = delete;
  ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
  // Only the pointer is kept, so the name passed in must outlive this object.
  const char *name_;
  std::optional<std::string> old_;
};

mode_t modeOf(const std::string &path) {
  struct stat info {};
  // lstat reports a link itself rather than its target; the mask keeps permission and special
  // bits, and 0 stands for a path that cannot be read.
  return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Nothing here sets the XDG variables, so this relies on the values present when the tests start
// naming folders below kel_test::sandboxRoot().
TEST(SpecialFolders, XdgFoldersComeFromTheEnvironment) {
  EXPECT_EQ(dataFolder(), kel_test::sandboxRoot() + "/data");
  EXPECT_EQ(configFolder(), kel_test::sandboxRoot() + "/config");
  EXPECT_EQ(runtimeFolder(), kel_test::sandboxRoot() + "/runtime");
}

struct FolderFallback {
  const char *variable;
  const char *value; // null: unset
  std::string (*folder)();
  const char *expectedBelowHome;
};

class FolderFallbackTest : public ::testing::TestWithParam<FolderFallback> {};

// HOME is fixed first so the default is known; a null value unsets the variable, and empty or
// relative values are treated as unset.
TEST_P(FolderFallbackTest, UsesTheDefaultBelowHomeWhenUnsetEmptyOrRelative) {
  const ScopedEnvironment home("HOME", "/home/desk");
  const ScopedEnvironment variable(GetParam().variable, GetParam().value);
  EXPECT_EQ(GetParam().folder(), std::string("/home/desk") + GetParam().expectedBelowHome);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, FolderFallbackTest,
    ::testing::Values(FolderFallback{"XDG_DATA_HOME", nullptr, dataFolder, "/.local/share"},
                      FolderFallback{"XDG_DATA_HOME", "", dataFolder, "/.local/share"},
                      FolderFallback{"XDG_DATA_HOME", "relative/data", dataFolder, "/.local/share"},
                      FolderFallback{"XDG_CONFIG_HOME", nullptr, configFolder, "/.config"},
                      FolderFallback{"XDG_CONFIG_HOME", "cfg", configFolder, "/.config"}));

TEST(SpecialFolders, RuntimeFolderFallsBackToTheDataFolder) {
  const ScopedEnvironment runtime("XDG_RUNTIME_DIR", nullptr);
  EXPECT_EQ(runtimeFolder(), dataFolder());
}

TEST(SpecialFolders, TrailingSlashesAreDropped) {
  const ScopedEnvironment data("XDG_DATA_HOME", "/srv/desk/data//");
  EXPECT_EQ(dataFolder(), "/srv/desk/data");
}

TEST(SpecialFolders, ProgramFolderHoldsTheRunningExecutable) {
  const std::string path = programPath();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.substr(path.rfind('/') + 1), "kel_common_tests");
  EXPECT_EQ(programFolder() + "/kel_common_tests", path);
}

class PrivateTempFolderTest : public ::testing::Test {
protected:
  // Members start in declaration order, so TMPDIR is set only once parent_ exists, and on teardown
  // it is restored before that folder goes.
  kel_test::TempDir parent_{"tmpdir"};
  ScopedEnvironment tmpdir_{"TMPDIR", parent_.path().c_str()};
  std::string expected_ = parent_.path() + "/kel-" + std::to_string(::geteuid());
};

TEST_F(PrivateTempFolderTest, IsMadeForTheUserOnly) {
  EXPECT_EQ(privateTempFolder(), expected_);
  EXPECT_EQ(modeOf(expected_), 0700u);
  EXPECT_EQ(privateTempFolder(), expected_) << "an existing folder of ours is used again";
}

TEST_F(PrivateTempFolderTest, RefusesASymbolicLink) {
  const kel_test::TempDir target("elsewhere");
  // The link sits at the exact expected path; privateTempFolder must refuse it rather than use the
  // folder it points to.
  ASSERT_EQ(::symlink(target.path().c_str(), expected_.c_str()), 0);
  EXPECT_EQ(privateTempFolder(), "");
}

TEST_F(PrivateTempFolderTest, RefusesAFileOfThatName) {
  ASSERT_TRUE(kel_test::writeFile(expected_, "planted"));
  EXPECT_EQ(privateTempFolder(), "");
}

TEST_F(PrivateTempFolderTest, RefusesAFolderOwnedBySomeoneElse) {
  ASSERT_EQ(::mkdir(expected_.c_str(), 0700), 0);
  // Handing a folder to another uid needs privilege, so without it the case is skipped.
  if (::chown(expected_.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
    GTEST_SKIP() << "giving a folder away needs the right to change owners";
  EXPECT_EQ(privateTempFolder(), "");
}

TEST(MakePrivateFolders, MakesEveryMissingFolderForTheUserOnly) {
  const kel_test::TempDir dir("folders");
  const std::string deepest = dir.path() + "/a/b/c";
  EXPECT_TRUE(makePrivateFolders(deepest));
  EXPECT_EQ(modeOf(dir.path() + "/a"), 0700u);
  EXPECT_EQ(modeOf(deepest), 0700u);
  // A second call on folders that already exist still succeeds.
  EXPECT_TRUE(makePrivateFolders(deepest));
  ASSERT_TRUE(kel_test::writeFile(dir.path() + "/file", "x"));
  EXPECT_FALSE(makePrivateFolders(dir.path() + "/file"));
  EXPECT_FALSE(makePrivateFolders(dir.path() + "/file/below"));
  EXPECT_FALSE(makePrivateFolders(""));
}

} // namespace
} // namespace kel::platform
