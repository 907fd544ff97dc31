// Starting other programs. Arguments go to the program as an argument vector
// (posix_spawn; no shell reads them), so no text can turn into a command.
#pragma once

#include "kel_common/export.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kel::platform {

enum class StartResult {
  Started,
  FileMissing, // the program file (or a folder of its path) does not exist
  NotAProgram, // the file exists but is no program or lacks the execute right
  OutOfMemory,
  Failed, // any other reason; see error
};

struct StartOutcome {
  StartResult result = StartResult::Failed;
  int error = 0;  // errno of the failure, 0 when started
  pid_t pid = -1; // the new process when started
  bool started() const { return result == StartResult::Started; }
};

// Starts the program at path (absolute or relative to the working folder)
// with the given arguments (argv[0] is the path itself). The caller either
// waits for it (waitForExit) or lets it go (reapWhenDone); otherwise it
// stays a zombie after it ends.
KEL_COMMON_API StartOutcome startProgram(const std::string &path,
                                         const std::vector<std::string> &arguments);
// Starts the program of that file name in programFolder().
KEL_COMMON_API StartOutcome startProgramBeside(const std::string &fileName,
                                               const std::vector<std::string> &arguments);

// Waits for a started process to end: its exit status (128 + signal number
// when a signal ended it), or nothing when pid is not a child of ours.
KEL_COMMON_API std::optional<int> waitForExit(pid_t pid);
// Lets a started process run on its own: a background thread collects its
// exit status when it ends.
KEL_COMMON_API void reapWhenDone(pid_t pid);

// The system's text for an errno value (strerror), for messages and logs.
KEL_COMMON_API std::string systemErrorText(int error);

} // namespace kel::platform
