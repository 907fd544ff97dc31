// Starting and ending the log, its sink table and its switches.
#include "log_state.h"

#include "kel_common/files_io.h"
#include "kel_common/files_paths.h"
#include "kel_common/log.h"
#include "kel_common/platform/process_info.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel::logging {

LogState &state() {
  static constinit LogState log;
  return log;
}

ThreadLogState &threadState() {
  thread_local constinit ThreadLogState thread;
  return thread;
}

void closeAllSinks() {
  LogState &log = state();
  while (log.sinkCount > 0) {
    Sink &sink = log.sinks[--log.sinkCount];
    std::fclose(sink.stream);
    sink = Sink{};
  }
}

namespace {

// An existing path other than an empty file (which fails the rights check
// only for want of a first byte).
bool existsWithContent(const char *path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && !(S_ISREG(info.st_mode) && info.st_size == 0);
}

bool exists(const char *path) {
  struct stat info {};
  return ::stat(path, &info) == 0;
}

// Creates (or truncates) the log file, readable by the user only: the log
// holds members' names and card numbers.
// Every write goes to the end of the file: the desk and the backup manager
// (or a second start of either) may write into one log at the same time, and
// writes at each program's own position overwrote the other's lines.
std::FILE *openForAppending(const char *path, int extraFlags) {
  const int descriptor = ::open(path, O_WRONLY | O_APPEND | O_CLOEXEC | extraFlags, 0600);
  if (descriptor < 0) return nullptr;
  std::FILE *stream = ::fdopen(descriptor, "ab");
  if (!stream) ::close(descriptor);
  return stream;
}

std::FILE *createLogFile(const char *path) {
  return openForAppending(path, O_CREAT | O_TRUNC);
}

std::FILE *openLogFile(const char *path) {
  // A log file that we may not read and write is reported, never repaired by
  // widening its rights: that would expose the log to every user.
  if (existsWithContent(path) && !check_file_rights(path))
    writeLine(KEL_LOG_LEVEL_ERROR,
              "Log file `%s' cannot be read and written; rights left unchanged.", path);
  if (std::FILE *stream = openForAppending(path, 0)) return stream;
  char folder[KEL_PATH_BUFFER];
  ExtractFileDir(path, folder);
  if (folder[0] != '\0' && !exists(folder)) KEL_ForceCreateDir(folder);
  return createLogFile(path);
}

void openSink(const char *path, int threshold) {
  LogState &log = state();
  if (!log.enabled) return;
  threadState().indentation = 0;
  if (log.sinkCount == kMaxSinks) {
    writeLine(KEL_LOG_LEVEL_ERROR, "Too many log files already open, not adding `%s'",
              path ? path : "");
    return;
  }
  if (!path || path[0] == '\0') return;
  if (std::strlen(path) > static_cast<std::size_t>(kMaxSinkPathLength)) {
    writeLine(KEL_LOG_LEVEL_ERROR, "Log filename too long: `%s'.", path);
    return;
  }
  for (int i = 0; i < log.sinkCount; ++i)
    if (std::strcmp(log.sinks[i].path, path) == 0) return;
  std::FILE *stream = openLogFile(path);
  if (!stream) return;
  Sink &sink = log.sinks[log.sinkCount++];
  sink.stream = stream;
  sink.threshold = threshold;
  std::strcpy(sink.path, path);
  writeLine(KEL_LOG_LEVEL_INFO,
            "KELLog Open All:<-----------------------------------------------------");
}

} // namespace
} // namespace kel::logging

using namespace kel::logging;

int KEL_Log_QuickInit(const char *tag, const char *path, int threshold, int openFile,
                      int assertSwitch) {
  LogState &log = state();
  threadState().timingDepth = 0;
  log.processId = kel::platform::processId();
  log.tag[0] = '\0';
  if (tag) {
    std::strncpy(log.tag, tag, kMaxTagLength);
    log.tag[kMaxTagLength] = '\0';
  }
  if (log.useCount == 0) {
    log.enabled = true;
    closeAllSinks();
  }
  ++log.useCount;
  log.initialised = true;
  if (openFile) {
    openSink(path, threshold);
    if (assertSwitch) log.assertSwitch = true;
  }
  return 1;
}

void KEL_Log_Close_all(void) {
  LogState &log = state();
  writeLine(KEL_LOG_LEVEL_INFO,
            "KELLog Close All:----------------------------------------------------->");
  if (log.useCount == 1) closeAllSinks();
  // An unmatched close must not drive the count below 0: the next start
  // would then keep (and leak) the sinks of the previous run.
  if (log.useCount > 0) --log.useCount;
}

void KEL_Log_SetEnable(int value) {
  state().enabled = value == 1;
}

int KEL_Log_GetEnable(void) {
  return state().enabled ? 1 : 0;
}

void KEL_Log_EnabledAssert(void) {
  state().assertSwitch = true;
}

void KEL_Log_DisableAssert(void) {
  state().assertSwitch = false;
}

int KEL_Log_DebugDump(const char *fileName, const void *data, int size) {
  if (!state().enabled || size < 0) return 0;
  return KEL_WriteFileA(fileName, data, static_cast<unsigned int>(size));
}
