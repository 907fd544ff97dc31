/*
 * Starts programs through posix_spawn and turns its error number into a StartResult. startProgram
 * passes the path as argv[0], the current environment and a clean signal setup, and keeps the pid
 * only when the start succeeded; startProgramBeside first puts the file name in the program's own
 * folder. waitForExit collects a child's exit status, and reapWhenDone does so on a detached
 * thread for a child nobody waits on.
 */
#include "kel_common/platform/process_start.h"

#include "kel_common/platform/special_folders.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char **environ;

namespace kel::platform {
namespace {

// Missing files and non-programs get their own results; any other nonzero error is Failed.
StartResult resultOf(int error) {
  switch (error) {
  case 0:
    return StartResult::Started;
  case ENOENT:
  case ENOTDIR:
    return StartResult::FileMissing;
  case ENOEXEC:
  case EACCES:
    return StartResult::NotAProgram;
  case ENOMEM:
    return StartResult::OutOfMemory;
  default:
    return StartResult::Failed;
  }
}

// Spawn attributes for a clean child: no blocked signals, and default
// handling of the signals a program commonly ignores for itself.
class SpawnAttributes {
public:
  // The empty set becomes the child's mask before SIGPIPE and SIGCHLD are added, so one variable
  // serves both steps in this order.
  SpawnAttributes() {
    ::posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes_, &signals);
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGCHLD);
    ::posix_spawnattr_setsigdefault(&attributes_, &signals);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes &) = delete;
  SpawnAttributes &operator=(const SpawnAttributes &) = delete;
  const posix_spawnattr_t *get() const { return &attributes_; }

private:
  posix_spawnattr_t attributes_;
};

} // namespace

StartOutcome startProgram(const std::string &path, const std::vector<std::string> &arguments) {
  StartOutcome outcome;
  if (path.empty()) {
    outcome.error = ENOENT;
    outcome.result = StartResult::FileMissing;
    return outcome;
  }
  std::vector<char *> argv;
  // Room for the path, every argument and the closing null that posix_spawn needs.
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char *>(path.c_str()));
  for (const std::string &argument : arguments)
    argv.push_back(const_cast<char *>(argument.c_str()));
  argv.push_back(nullptr);

  const SpawnAttributes attributes;
  pid_t pid = -1;
  // posix_spawn reports a failed exec (missing file, not a program) as its
  // result, so no child is left behind for those.
  outcome.error =
      ::posix_spawn(&pid, path.c_str(), nullptr, attributes.get(), argv.data(), environ);
  outcome.result = resultOf(outcome.error);
  if (outcome.started()) outcome.pid = pid;
  return outcome;
}

StartOutcome startProgramBeside(const std::string &fileName,
                                const std::vector<std::string> &arguments) {
  const std::string folder = programFolder();
  if (folder.empty() || fileName.empty()) {
    StartOutcome outcome;
    outcome.error = ENOENT;
    outcome.result = StartResult::FileMissing;
    return outcome;
  }
  // A root folder gives "/name" rather than "//name".
  return startProgram((folder == "/" ? std::string() : folder) + "/" + fileName, arguments);
}

std::optional<int> waitForExit(pid_t pid) {
  int status = 0;
  pid_t result;
  while ((result = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  // An error such as ECHILD for a child already collected gives nullopt.
  if (result != pid) return std::nullopt;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // A child ended by a signal gives 128 plus its number, e.g. 137 for signal 9.
  return 128 + WTERMSIG(status);
}

void reapWhenDone(pid_t pid) {
  if (pid > 0) std::thread([pid] { waitForExit(pid); }).detach();
}

std::string systemErrorText(int error) {
  char buffer[256];
  // The returned pointer is used, not buffer, as the text may be a fixed string rather than
  // written into buffer.
  return ::strerror_r(error, buffer, sizeof buffer);
}

} // namespace kel::platform
