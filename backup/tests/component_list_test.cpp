// Component libraries are loaded only from files that no other user can
// have changed.
#include "arcline_fixture.h"
#include "component_list.h"

#include <unistd.h>

using namespace arcline_test;

namespace {

// Tests arcline::isTrustedLibrary and the engine's component list. Copies of the real library are
// placed in the test folder with different permissions, paths and a symbolic link, and each path
// is judged trusted or not. The same files are then registered one after another, and a new engine
// lists the component only when its registered path passes. The open folder's mode is put back to
// 0700 before the end.
class ComponentTrust : public ArclineFixture {};

TEST_F(ComponentTrust, OnlyAbsolutePathsToFilesOthersCannotWrite) {
  const std::string good = ORLIX_DB_LIBRARY;
  const std::string copy = file("lib/liborlix_db.so");
  std::filesystem::create_directories(file("lib"));
  std::filesystem::copy_file(good, copy);
  const std::string groupWritable = file("lib/group.so");
  std::filesystem::copy_file(good, groupWritable);
  ::chmod(groupWritable.c_str(), 0664);
  // The folder is made writable by every user, so a library inside it is refused whatever the
  // file's own mode.
  const std::string openFolder = file("open");
  std::filesystem::create_directories(openFolder);
  std::filesystem::copy_file(good, openFolder + "/liborlix_db.so");
  ::chmod(openFolder.c_str(), 0777);
  ::symlink(copy.c_str(), file("lib/link.so").c_str());

  const struct {
    std::string path;
    bool trusted;
  } cases[] = {
      {good, true},
      {copy, true},
      {file("lib/link.so"), true}, // judged by the file it names
      {"liborlix_db.so", false},
      {"lib/../" + copy, false},
      {groupWritable, false},
      {openFolder + "/liborlix_db.so", false},
      {file("lib"), false},
      {file("lib/missing.so"), false},
      {"", false},
  };
  for (const auto &c : cases) {
    std::string why;
    EXPECT_EQ(arcline::isTrustedLibrary(c.path, why), c.trusted) << c.path << ": " << why;
  }
  ::chmod(openFolder.c_str(), 0700);

  // A refused library is not in the engine's list.
  registerComponent(groupWritable);
  EXPECT_EQ(newEngine()->getComponetCount(), 0);
  registerComponent("liborlix_db.so");
  EXPECT_EQ(newEngine()->getComponetCount(), 0);
  registerComponent(copy);
  EXPECT_EQ(newEngine()->getComponetCount(), 1);
}

} // namespace
