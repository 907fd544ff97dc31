/*
 * Gives a monotonic millisecond clock and the process and thread numbers as 32-bit values.
 */
#include "kel_common/platform/process_info.h"

#include <ctime>
#include <unistd.h>

namespace kel::platform {

std::uint64_t tickCountMs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  // E.g. 5 s and 250000000 ns give 5250.
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

std::uint32_t processId() {
  return static_cast<std::uint32_t>(::getpid());
}

std::uint32_t threadId() {
  return static_cast<std::uint32_t>(::gettid());
}

} // namespace kel::platform
