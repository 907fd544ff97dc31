// Creation of every missing folder along a path.
#include "paths_parts.h"

#include "kel_common/files_io.h"
#include "kel_common/log.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace {

// Folders hold members' data and logs: readable by the user only.
constexpr mode_t kNewFolderMode = 0700;

bool exists(const std::string &path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

} // namespace

bool KEL_ForceCreateDir(const char *path) {
  if (!path || path[0] == '\0') return false;
  const std::string_view text(path);
  const std::size_t drive = kel::paths::driveLength(text);
  // Only absolute paths are supported: for a relative one the parts would be
  // made below the root instead of below the current folder.
  if (drive >= text.size() || !kel::paths::isSeparator(text[drive])) return false;
  std::string built(text.substr(0, drive));
  bool anyFolder = false;
  for (int n = 2;; ++n) {
    const std::string_view part = kel::paths::pathPart(text, n);
    if (part.empty()) break;
    built += part;
    anyFolder = true;
    if (exists(built)) continue;
    if (::mkdir(built.c_str(), kNewFolderMode) != 0 && errno != EEXIST) {
      KEL_Log_Error("force create:%s", built.c_str());
      return false;
    }
    KEL_Log_Info("force create:%s", built.c_str());
  }
  return anyFolder;
}
