// A temporary folder that is removed with everything in it when the object
// goes out of scope. Tests use it for database files, logs and settings.
// Only the process that made the folder removes it: a forked child that
// runs its static destructors on exit leaves the parent's folders alone.
#pragma once

#include <string>
#include <sys/types.h>

namespace kel_test {

class TempDir {
public:
  // Creates a new folder below $TMPDIR (or /tmp) whose name starts with prefix.
  explicit TempDir(const std::string &prefix = "kel-test");
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;

  const std::string &path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string &name) const;

private:
  std::string path_;
  pid_t owner_;
};

// Reads a whole file into a string; empty when it cannot be read.
std::string readFile(const std::string &path);
// Writes (replaces) a whole file; false when it cannot be written.
bool writeFile(const std::string &path, const std::string &content);

// The private folders that the test main gives this process
// (XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR point below it).
const std::string &sandboxRoot();

} // namespace kel_test
