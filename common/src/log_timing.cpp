// Per-thread nesting and timing of log blocks, and the scope timer.
#include "log_state.h"

#include "kel_common/log.h"
#include "kel_common/platform/process_info.h"

#include <cstring>
#include <new>
#include <string>

namespace kel::logging {

int64_t currentTick() {
  return static_cast<int64_t>(platform::tickCountMs());
}

namespace {

// Returned by the timing functions while logging is disabled.
constexpr int64_t kDisabledTicks = 2147483647;
// Bounds the nesting count so that a runaway push loop cannot overflow it.
constexpr int kMaxIndentationCount = 1 << 24;

bool enabled() {
  return state().enabled;
}

void push(bool withBrace) {
  if (withBrace) writeLine(KEL_LOG_LEVEL_INFO, "{");
  ThreadLogState &thread = threadState();
  if (thread.indentation < kMaxIndentationCount) thread.indentation += 2;
}

void pop(bool withBrace) {
  ThreadLogState &thread = threadState();
  thread.indentation = thread.indentation >= 2 ? thread.indentation - 2 : 0;
  if (withBrace) writeLine(KEL_LOG_LEVEL_INFO, "}");
}

} // namespace
} // namespace kel::logging

using namespace kel::logging;

void KEL_Log_FormatPush(int withBrace) {
  if (enabled()) push(withBrace != 0);
}

void KEL_Log_FormatPop(int withBrace) {
  if (enabled()) pop(withBrace != 0);
}

void KEL_Log_BeginTickCount(void) {
  if (!enabled()) return;
  ThreadLogState &thread = threadState();
  if (thread.timingDepth < kMaxOpenTimings) {
    thread.timingStarts[thread.timingDepth++] = currentTick();
    return;
  }
  KEL_Log_AssertA(false, "KEL_Log", __LINE__);
}

int64_t KEL_Log_SnapTickCount(const char *label) {
  if (!enabled()) return kDisabledTicks;
  const ThreadLogState &thread = threadState();
  if (thread.timingDepth <= 0) return 0;
  const int64_t elapsed = currentTick() - thread.timingStarts[thread.timingDepth - 1];
  if (label)
    writeLine(KEL_LOG_LEVEL_INFO, "%s ticks:%lld", label, static_cast<long long>(elapsed));
  else
    writeLine(KEL_LOG_LEVEL_INFO, "ticks:%lld", static_cast<long long>(elapsed));
  return elapsed;
}

int64_t KEL_Log_EndTickCount(const char *label, bool print) {
  if (!enabled()) return kDisabledTicks;
  ThreadLogState &thread = threadState();
  const int64_t now = currentTick();
  int64_t elapsed = now;
  if (thread.timingDepth > 0) {
    --thread.timingDepth;
    elapsed = now - thread.timingStarts[thread.timingDepth];
  }
  if (print) {
    if (label)
      writeLine(KEL_LOG_LEVEL_INFO, "%s -> ticks:%lld", label, static_cast<long long>(elapsed));
    else
      writeLine(KEL_LOG_LEVEL_INFO, "-> ticks:%lld", static_cast<long long>(elapsed));
  }
  return elapsed;
}

namespace {

// Null for a null name, and when no memory is left (the block then goes
// without its name rather than throwing out of the log).
std::unique_ptr<char[]> copyName(const char *name) {
  if (!name) return nullptr;
  const std::size_t size = std::strlen(name) + 1;
  std::unique_ptr<char[]> copy(new (std::nothrow) char[size]);
  if (copy) std::memcpy(copy.get(), name, size);
  return copy;
}

} // namespace

void TKELLogAutoTicks::open(const char *name) {
  armed_ = true;
  name_ = copyName(name);
  push(true);
}

TKELLogAutoTicks::TKELLogAutoTicks(const char *name) {
  if (!enabled()) return;
  open(name);
  if (name_) writeLine(KEL_LOG_LEVEL_INFO, "%s <-", name_.get());
  KEL_Log_BeginTickCount();
}

TKELLogAutoTicks::TKELLogAutoTicks(const char *name, const char *format, ...) {
  if (!enabled()) return;
  open(name);
  va_list args;
  va_start(args, format);
  if (!name_) {
    if (format) writeLineV(KEL_LOG_LEVEL_INFO, format, args);
  } else if (!format) {
    writeLine(KEL_LOG_LEVEL_INFO, "%s <-", name_.get());
  } else {
    // The detail is expanded on its own and the name is passed as an
    // argument, so that a "%" in the name is never read as a conversion.
    try {
      std::string detail;
      if (appendFormatted(detail, format, args))
        writeLine(KEL_LOG_LEVEL_INFO, "%s <- %s", name_.get(), detail.c_str());
    } catch (const std::bad_alloc &) {
      // no memory for the detail: the line is dropped, the block stays
    }
  }
  va_end(args);
  KEL_Log_BeginTickCount();
}

TKELLogAutoTicks::~TKELLogAutoTicks() {
  if (!enabled() || !armed_) return;
  KEL_Log_EndTickCount(name_.get(), true);
  pop(true);
}

TKELLogAutoTicks &TKELLogAutoTicks::operator=(const TKELLogAutoTicks &other) {
  if (this != &other) {
    // A copy of its own: sharing the other's name would free it twice.
    name_ = copyName(other.name_.get());
    armed_ = other.armed_;
  }
  return *this;
}
