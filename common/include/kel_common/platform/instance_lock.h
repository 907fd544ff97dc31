// A named lock that at most one process of the user holds at a time, so that
// a program can make sure it runs only once. It is an exclusive flock on the
// file <name> in runtimeFolder(); the kernel drops it when the holder ends,
// however it ends, so a crashed instance never blocks the next start. The
// lock is not inherited by programs the holder starts.
#pragma once

#include "kel_common/export.h"

#include <string>
#include <string_view>

namespace kel::platform {

class KEL_COMMON_API InstanceLock {
public:
  enum class State {
    Acquired,    // this object holds the lock until it is destroyed
    HeldByOther, // another process (or another object) holds it
    Failed,      // bad name or the lock file could not be opened
  };

  // Tries to take the lock without waiting. name is a plain file name such
  // as "orlix_mutex".
  explicit InstanceLock(std::string_view name);
  ~InstanceLock();
  InstanceLock(InstanceLock &&other) noexcept;
  InstanceLock &operator=(InstanceLock &&other) noexcept;
  InstanceLock(const InstanceLock &) = delete;
  InstanceLock &operator=(const InstanceLock &) = delete;

  State state() const { return state_; }
  bool acquired() const { return state_ == State::Acquired; }
  // Path of the lock file (empty for a bad name).
  const std::string &path() const { return path_; }

private:
  void release();

  int fd_ = -1;
  State state_ = State::Failed;
  std::string path_;
};

} // namespace kel::platform
