// Internal state of the process-wide log, shared by the log's source files.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace kel::logging {

inline constexpr int kMaxSinks = 32;
inline constexpr int kMaxSinkPathLength = 260;
inline constexpr int kMaxTagLength = 259;
// At most 49 timings are open at once; the 50th slot is never used.
inline constexpr int kTimingSlots = 50;
inline constexpr int kMaxOpenTimings = kTimingSlots - 1;
// Messages are indented by at most this many blanks, however deep the
// nesting; the nesting itself is still counted so that pops stay balanced.
inline constexpr int kMaxPrintedIndentation = 256;

struct Sink {
  std::FILE *stream;
  int threshold;
  char path[kMaxSinkPathLength + 1];
};

// Trivially destructible on purpose: other libraries may still log while
// the process runs its exit handlers.
struct LogState {
  bool enabled = true;
  bool initialised = false;
  bool assertSwitch = false;
  int useCount = 0;
  uint32_t processId = 0;
  char tag[kMaxTagLength + 1] = {};
  Sink sinks[kMaxSinks] = {};
  int sinkCount = 0;
};

struct ThreadLogState {
  int indentation = 0;
  int timingDepth = 0;
  int64_t timingStarts[kTimingSlots] = {};
};

LogState &state();
ThreadLogState &threadState();

// Forms one line of the given level and writes it to every sink that takes
// that level. Does nothing before the log is initialised or while disabled.
void writeLineV(int level, const char *format, va_list args) __attribute__((format(printf, 2, 0)));
void writeLine(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Appends the expansion of format to text; false when it cannot be expanded.
// Throws std::bad_alloc when memory runs out.
bool appendFormatted(std::string &text, const char *format, va_list args)
    __attribute__((format(printf, 2, 0)));

// Milliseconds of a monotonic clock.
int64_t currentTick();

// Closes every sink, the last opened first, and empties the table.
void closeAllSinks();

} // namespace kel::logging
