// Whole-file reading and writing, the rights check and file sizes.
#include "kel_common/files_io.h"
#include "kel_common/charset.h"
#include "kel_common/log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files written here hold members' data (exports, attachments, dumps):
// created readable by the user only.
constexpr mode_t kNewFileMode = 0600;

class FileDescriptor {
public:
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;

  int get() const { return descriptor_; }
  bool valid() const { return descriptor_ >= 0; }
  // Closes now and reports whether everything written reached the file.
  bool close() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return ::close(descriptor) == 0;
  }

private:
  int descriptor_;
};

bool readFully(int descriptor, char *buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::read(descriptor, buffer + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

bool writeFully(int descriptor, const char *data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t count = ::write(descriptor, data + done, size - done);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// The common read of the narrow and the wide reader; path is not empty. The
// file is opened without blocking, so that a FIFO or a device given as the
// path cannot stall the caller, and only a regular file is read.
int readWholeFile(const char *path, char **buffer, bool terminate, bool logFailure) {
  FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.valid()) {
    if (logFailure) KEL_Log_Error("KEL_ReadFileA(),failed:%s", path);
    return -1;
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return -4;
  if (info.st_size == 0) return -2;
  // The size is returned as an int and two bytes follow the data.
  if (info.st_size > INT_MAX - 2) return -3;
  const auto size = static_cast<std::size_t>(info.st_size);
  char *data = static_cast<char *>(std::malloc(size + 2));
  if (!data) return -3;
  if (!readFully(file.get(), data, size)) {
    std::free(data);
    return -4;
  }
  if (terminate) {
    data[size] = '\0';
    data[size + 1] = '\0';
  }
  *buffer = data;
  return static_cast<int>(size);
}

int writeWholeFile(const char *path, const void *data, unsigned int size) {
  if (size > static_cast<unsigned int>(INT_MAX)) return -3;
  FileDescriptor file(::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode));
  if (!file.valid()) return -2;
  if (data && size > 0 && !writeFully(file.get(), static_cast<const char *>(data), size)) return -3;
  if (!file.close()) return -3;
  return static_cast<int>(size);
}

// The UTF-8 form of a UTF-16 path; empty for a null or empty path.
std::string utf8Path(const char16_t *path) {
  if (!path || path[0] == u'\0') return {};
  std::size_t units = 0;
  while (path[units] != u'\0')
    ++units;
  // Each UTF-16 unit gives at most 3 UTF-8 bytes.
  std::string converted(units * 3 + 1, '\0');
  const int length = StrUnicodeToUtf8(converted.data(), static_cast<int>(converted.size()), path);
  converted.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return converted;
}

} // namespace

int KEL_ReadFileA(const char *path, char **buffer, bool terminate) {
  if (buffer) *buffer = nullptr;
  if (!path || path[0] == '\0' || !buffer) return 0;
  return readWholeFile(path, buffer, terminate, true);
}

int KEL_ReadFileW(const char16_t *path, char **buffer, bool terminate) {
  if (buffer) *buffer = nullptr;
  const std::string narrow = utf8Path(path);
  if (narrow.empty() || !buffer) return 0;
  return readWholeFile(narrow.c_str(), buffer, terminate, false);
}

int KEL_WriteFileA(const char *path, const void *data, unsigned int size) {
  if (!path || path[0] == '\0') return -1;
  KEL_Log_Info("KEL_WriteFile(),size:%u,name:%s", size, path);
  return writeWholeFile(path, data, size);
}

int KEL_WriteFileW(const char16_t *path, const void *data, unsigned int size) {
  const std::string narrow = utf8Path(path);
  if (narrow.empty()) return -1;
  TKELLogAutoTicks timer("KEL_WriteFile", "size:%u,name:%s", size, narrow.c_str());
  return writeWholeFile(narrow.c_str(), data, size);
}

int64_t KEL_GetFileSize(const char *path) {
  if (!path || path[0] == '\0') return 0;
  FileDescriptor file(::open(path, O_RDWR | O_CLOEXEC));
  struct stat info {};
  if (!file.valid() || ::fstat(file.get(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_size);
}

bool check_file_rights(const char *path) {
  if (!path || path[0] == '\0') return false;
  FileDescriptor file(::open(path, O_RDWR | O_CLOEXEC));
  char firstByte = 0;
  return file.valid() && ::read(file.get(), &firstByte, 1) == 1;
}
