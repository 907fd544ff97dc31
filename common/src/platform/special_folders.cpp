/*
 * Finds the per-user folders for configuration, data and runtime files from the XDG environment
 * variables, falling back to the home folder. It also makes folders and checks that they are
 * private to the user. A lookup that finds no usable absolute path returns an empty string, which
 * callers must check for.
 */
#include "kel_common/platform/special_folders.h"

#include "kel_common/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kel::platform {
namespace {

// A lone "/" is kept as it is; "/home/u//" becomes "/home/u".
std::string withoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// The value of an environment variable when it holds an absolute path, as the
// XDG rules ask; empty otherwise.
std::string absoluteFromEnvironment(const char *name) {
  const char *value = std::getenv(name);
  if (!value || value[0] != '/') return {};
  return withoutTrailingSlashes(value);
}

std::string homeFolder() {
  std::string home = absoluteFromEnvironment("HOME");
  if (!home.empty()) return home;
  // A passwd entry larger than this buffer makes getpwuid_r fail, and the home folder then comes
  // back empty.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd *found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/')
    return withoutTrailingSlashes(found->pw_dir);
  return {};
}

std::string xdgFolder(const char *variable, const char *belowHome) {
  std::string folder = absoluteFromEnvironment(variable);
  if (!folder.empty()) return folder;
  const std::string home = homeFolder();
  // With HOME=/home/u and XDG_CONFIG_HOME unset, configFolder gives "/home/u/.config".
  return home.empty() ? std::string() : home + belowHome;
}

} // namespace

std::string configFolder() {
  return xdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string dataFolder() {
  return xdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string runtimeFolder() {
  std::string folder = absoluteFromEnvironment("XDG_RUNTIME_DIR");
  return folder.empty() ? dataFolder() : folder;
}

std::string privateTempFolder() {
  const char *base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR means /tmp. A parent of "/" is dropped below, so the folder is
  // "/kel-1000" and not "//kel-1000".
  const std::string parent = withoutTrailingSlashes(base && *base ? base : "/tmp");
  const uid_t user = ::geteuid();
  const std::string folder =
      (parent == "/" ? std::string() : parent) + "/kel-" + std::to_string(user);
  // A folder that already exists is accepted here and checked below.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    KEL_Log_Error("temporary folder %s cannot be made: %s", folder.c_str(), std::strerror(errno));
    return {};
  }
  // Whoever can write to the parent could have put something there first;
  // lstat so that a symbolic link is seen as one and not followed.
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) {
    KEL_Log_Error("temporary folder %s cannot be checked: %s", folder.c_str(),
                  std::strerror(errno));
    return {};
  }
  if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode) || info.st_uid != user) {
    KEL_Log_Error("temporary folder %s refused: not a directory owned by user %u", folder.c_str(),
                  static_cast<unsigned>(user));
    return {};
  }
  return folder;
}

std::string programPath() {
  std::vector<char> buffer(4096);
  for (;;) {
    // readlink writes no terminating zero and cuts the path at the buffer's size. A result that
    // fills the buffer may have been cut, so it is retried with a buffer twice as big.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string programFolder() {
  const std::string path = programPath();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // "/usr/bin/app" gives "/usr/bin", and "/app" gives "/".
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool makePrivateFolders(const std::string &folder) {
  if (folder.empty()) return false;
  // Makes each prefix that ends before a slash, then the whole path: "/a/b" makes "/a" and then
  // "/a/b". Starting the search at 1 skips the leading slash, which would give an empty prefix.
  for (std::size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string prefix = folder.substr(0, end);
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (end == std::string::npos) break;
  }
  struct stat info {};
  // mkdir also reports EEXIST when a file is in the way, so the final path is checked to be a
  // directory.
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace kel::platform
