// Forming and writing log lines, and the plain level and assertion writers.
#include "log_state.h"

#include "kel_common/log.h"
#include "kel_common/platform/process_info.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

namespace kel::logging {
namespace {

// A format longer than this (with its indentation) is not expanded at all, so
// that a runaway text cannot flood the log.
constexpr std::size_t kMaxFormatColumns = 974;
constexpr const char kHeaderFormat[] = "[%s-%s(%d-%d) %d-%d-%d %02d:%02d:%02d]:";

const char *levelLetter(int level) {
  switch (level) {
  case KEL_LOG_LEVEL_INFO:
    return "I";
  case KEL_LOG_LEVEL_WARNING:
    return "W";
  default:
    return "E";
  }
}

void appendHeader(std::string &line, int level) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char header[sizeof(kHeaderFormat) + kMaxTagLength + 64];
  std::snprintf(header, sizeof header, kHeaderFormat, levelLetter(level), state().tag,
                static_cast<int>(state().processId), static_cast<int>(platform::threadId()),
                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                local.tm_sec);
  line += header;
}

// The line of one message, ending with a line feed; empty when it is dropped.
__attribute__((format(printf, 2, 0))) std::string formLine(int level, const char *format,
                                                           va_list args) {
  const std::size_t indentation =
      static_cast<std::size_t>(std::clamp(threadState().indentation, 0, kMaxPrintedIndentation));
  std::string line;
  if (format && std::strlen(format) + indentation > kMaxFormatColumns) {
    line.assign(indentation, ' ');
    line += " <OUTPUT message too long>\n";
    return line;
  }
  // The header is formed apart from the message, so that a tag holding "%"
  // can never be read as a conversion.
  appendHeader(line, level);
  line.append(indentation, ' ');
  if (!format) {
    line += " (logerror:null string)\r\n";
    return line;
  }
  if (!appendFormatted(line, format, args)) return {};
  // A message that brings its own line feed keeps it alone.
  if (format[0] == '\0' || format[std::strlen(format) - 1] != '\n') line += "\r\n";
  return line;
}

void writeToSinks(int level, const std::string &line) {
  LogState &log = state();
  for (int i = 0; i < log.sinkCount; ++i) {
    Sink &sink = log.sinks[i];
    if (sink.threshold > level) continue;
    // One write per line, flushed at once, so that lines of different
    // threads never mix and nothing is lost when the program dies.
    std::fwrite(line.data(), 1, line.size(), sink.stream);
    std::fflush(sink.stream);
  }
}

} // namespace

bool appendFormatted(std::string &line, const char *format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return false;
  const std::size_t start = line.size();
  // One more byte for the terminating zero that vsnprintf always writes.
  line.resize(start + static_cast<std::size_t>(length) + 1);
  std::vsnprintf(line.data() + start, static_cast<std::size_t>(length) + 1, format, args);
  line.resize(start + static_cast<std::size_t>(length));
  return true;
}

void writeLineV(int level, const char *format, va_list args) {
  const LogState &log = state();
  if (!log.initialised || !log.enabled || log.sinkCount == 0) return;
  std::string line;
  try {
    line = formLine(level, format, args);
  } catch (const std::bad_alloc &) {
    return; // no memory to expand the message: it is dropped
  }
  if (!line.empty()) writeToSinks(level, line);
}

void writeLine(int level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  writeLineV(level, format, args);
  va_end(args);
}

} // namespace kel::logging

using kel::logging::writeLineV;

void KEL_Log_Info(const char *format, ...) {
  va_list args;
  va_start(args, format);
  writeLineV(KEL_LOG_LEVEL_INFO, format, args);
  va_end(args);
}

void KEL_Log_Warning(const char *format, ...) {
  va_list args;
  va_start(args, format);
  writeLineV(KEL_LOG_LEVEL_WARNING, format, args);
  va_end(args);
}

void KEL_Log_Error(const char *format, ...) {
  va_list args;
  va_start(args, format);
  writeLineV(KEL_LOG_LEVEL_ERROR, format, args);
  va_end(args);
}

void KEL_Log_AssertA(bool condition, const char *fileName, int line) {
  if (condition) return;
  const char *baseName = fileName ? fileName : "";
  for (const char *p = baseName; *p; ++p)
    if (*p == '\\' || *p == ':' || *p == '/') baseName = p + 1;
  kel::logging::writeLine(KEL_LOG_LEVEL_ERROR, "Fatal Error:FileName:%s Line:%d", baseName, line);
}

void KEL_Error(int condition, const char *fileName, int line) {
  if (condition != 0) return;
  kel::logging::writeLine(KEL_LOG_LEVEL_ERROR, "Error:FileName:%s Line:%d",
                          fileName ? fileName : "", line);
}
