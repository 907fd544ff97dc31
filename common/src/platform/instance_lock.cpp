#include "kel_common/platform/instance_lock.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace kel::platform {
namespace {

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

} // namespace

InstanceLock::InstanceLock(std::string_view name) {
  if (!isPlainFileName(name)) return;
  const std::string folder = runtimeFolder();
  if (folder.empty() || !makePrivateFolders(folder)) {
    KEL_Log_Error("instance lock: no folder for %.*s", static_cast<int>(name.size()), name.data());
    return;
  }
  path_ = folder + "/" + std::string(name);
  // Close-on-exec: a program started by the holder must not keep the lock
  // after the holder ends.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    KEL_Log_Error("instance lock: cannot open %s: %s", path_.c_str(), std::strerror(errno));
    return;
  }
  int result;
  while ((result = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (result == 0) {
    state_ = State::Acquired;
    return;
  }
  state_ = errno == EWOULDBLOCK ? State::HeldByOther : State::Failed;
  if (state_ == State::Failed)
    KEL_Log_Error("instance lock: cannot lock %s: %s", path_.c_str(), std::strerror(errno));
  release();
}

InstanceLock::~InstanceLock() {
  release();
}

InstanceLock::InstanceLock(InstanceLock &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::Failed)),
      path_(std::move(other.path_)) {}

InstanceLock &InstanceLock::operator=(InstanceLock &&other) noexcept {
  if (this != &other) {
    release();
    fd_ = std::exchange(other.fd_, -1);
    state_ = std::exchange(other.state_, State::Failed);
    path_ = std::move(other.path_);
  }
  return *this;
}

void InstanceLock::release() {
  // Closing the only descriptor of the lock file drops the lock. The file
  // itself stays: removing it would let a third process lock a new file
  // while a second still waits on the old one.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

} // namespace kel::platform
