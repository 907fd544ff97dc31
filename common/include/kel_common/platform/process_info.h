// Clock and identity of the running process and thread.
#pragma once

#include "kel_common/export.h"

#include <cstdint>

namespace kel::platform {

// Milliseconds of a monotonic clock (not wall time: never jumps back).
KEL_COMMON_API std::uint64_t tickCountMs();
KEL_COMMON_API std::uint32_t processId();
// The kernel's id of the calling thread (gettid), as shown by ps and top.
KEL_COMMON_API std::uint32_t threadId();

} // namespace kel::platform
