// Small file and text helpers of the engine: whole reads and writes on
// descriptors, an owned descriptor, a file written under a temporary name
// and renamed into place, folder removal, UTF-8/UTF-16 conversion and a
// formatted error state.
#pragma once

#include <cstddef>
#include <string>

namespace arcline {

bool readFully(int fd, void *buffer, std::size_t count);
bool writeFully(int fd, const void *buffer, std::size_t count);

class UniqueFd {
public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd &) = delete;
  UniqueFd &operator=(const UniqueFd &) = delete;
  UniqueFd &operator=(UniqueFd &&other) noexcept {
    if (this != &other) {
      close();
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  explicit operator bool() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // Closes now; false when close reported an error (a late write failure).
  bool close();

private:
  int fd_;
};

// The hidden name beside target that its temporary siblings start with:
// "." + name.
std::string hiddenSiblingStem(const std::string &target);

// A new file beside target ("." + name + ".XXXXXX", mode 0600). commit()
// syncs it and renames it over target; otherwise the destructor removes it.
class TemporarySibling {
public:
  explicit TemporarySibling(const std::string &target);
  ~TemporarySibling();
  TemporarySibling(const TemporarySibling &) = delete;
  TemporarySibling &operator=(const TemporarySibling &) = delete;
  bool created() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  bool commit();

private:
  std::string target_;
  std::string path_;
  UniqueFd fd_;
  bool committed_ = false;
};

// Removes the files a killed run left under temporary names made from
// stem: "<stem>.XXXXXX" in stem's folder (six letters or digits, as mkstemp
// makes them), regular files of this user only. Logs each one removed.
void removeStaleTemporaries(const std::string &stem);

// Removes path with everything below it (links are removed, not followed).
void removeTree(const std::string &path);

// Removes a folder with its content when the scope ends.
class FolderRemover {
public:
  explicit FolderRemover(std::string path) : path_(std::move(path)) {}
  ~FolderRemover() { removeTree(path_); }
  FolderRemover(const FolderRemover &) = delete;
  FolderRemover &operator=(const FolderRemover &) = delete;

private:
  std::string path_;
};

std::string toUtf8(const char16_t *text);
std::string toUtf8(const std::u16string &text);
std::u16string toUtf16(const std::string &text);

void setLastErrorFormatted(int code, const char *format, ...) __attribute__((format(printf, 2, 3)));

} // namespace arcline
