// The special folders of the current user. Paths are returned without a
// trailing "/"; an empty text means the folder could not be determined.
#pragma once

#include "kel_common/export.h"

#include <string>

namespace kel::platform {

// $XDG_CONFIG_HOME, or ~/.config when unset, empty or relative.
KEL_COMMON_API std::string configFolder();
// The application-data folder: $XDG_DATA_HOME, or ~/.local/share when unset,
// empty or relative.
KEL_COMMON_API std::string dataFolder();
// $XDG_RUNTIME_DIR when set to an absolute path, otherwise dataFolder().
KEL_COMMON_API std::string runtimeFolder();

// The private temporary folder: $TMPDIR (or /tmp) followed by "kel-<uid>",
// made with mode 0700 when missing. Because other users can write to /tmp,
// an existing entry of that name is used only when it is a real directory
// (not a symbolic link) owned by the user; otherwise the refusal is logged
// and the result is empty.
KEL_COMMON_API std::string privateTempFolder();

// Full path of the running executable (/proc/self/exe) and its folder.
KEL_COMMON_API std::string programPath();
KEL_COMMON_API std::string programFolder();

// Makes folder and every missing parent with mode 0700 (existing folders keep
// their rights). True when the folder exists afterwards.
KEL_COMMON_API bool makePrivateFolders(const std::string &folder);

} // namespace kel::platform
