/*
 * Reads, checks, writes and unscrambles the package layout. checkPackageHeader walks the fixed
 * fields in order and classifies any mismatch. unscrambleContent uses the offset and size it found
 * to stream the content out with pread. writePackage builds the head in memory, then streams the
 * zip through scramble into a TemporarySibling that is committed only after every byte is written.
 * Fixed-size blocks keep memory use the same whatever the package size.
 */
#include "package_format.h"

#include "file_helpers.h"

#include "arcline/arcline.h"

#include "kel_common/log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace arcline {
namespace {

constexpr char kTag[6] = {'k', 'e', 'l', 'z', 'i', 'p'};
constexpr std::size_t kBlockSize = 1 << 20;

// Builds the value little-endian whatever the host order: bytes 10 00 00 00 give 16, and FF FF FF
// FF give -1.
bool readInt32(int fd, std::int32_t &value) {
  unsigned char bytes[4];
  if (!readFully(fd, bytes, sizeof bytes)) return false;
  value = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
  return true;
}

// The inverse of readInt32, low byte first.
std::string int32Bytes(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8 & 0xFF),
          static_cast<char>(bits >> 16 & 0xFF), static_cast<char>(bits >> 24 & 0xFF)};
}

// Logs the failure, sets the error state with the package path and returns the write-failure code,
// so every failing write step ends the same way.
int writeFailed(const std::string &packagePath) {
  KEL_Log_Error("write file fail:%s", packagePath.c_str());
  setLastErrorFormatted(KEL_ERROR_OTHER, "write file fail:%s", packagePath.c_str());
  return ARCLINE_BACKUP_WRITE_FAILED;
}

} // namespace

// XOR with a fixed key undoes itself, so the same call both scrambles and unscrambles.
void scramble(unsigned char *bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    bytes[i] ^= kScrambleKey;
}

HeaderFault checkPackageHeader(int fd, std::int64_t fileSize, PackageHeader &header) {
  // A file shorter than the tag is cut short when what it holds begins the
  // tag, and no package otherwise.
  char tag[sizeof kTag];
  // Example: the 3-byte file "kel" compares 3 bytes, matches and is cut short, while "abc" is no
  // package. A 0-byte file compares nothing and counts as cut short.
  const auto tagBytes = static_cast<std::size_t>(std::min<std::int64_t>(fileSize, sizeof kTag));
  if (!readFully(fd, tag, tagBytes)) return HeaderFault::CutShort;
  if (std::memcmp(tag, kTag, tagBytes) != 0) {
    KEL_Log_Error("invalid file tag");
    return HeaderFault::NotAPackage;
  }
  if (tagBytes < sizeof kTag) return HeaderFault::CutShort;
  std::int32_t version = 0;
  if (!readInt32(fd, version)) return HeaderFault::CutShort;
  if (version != 0) {
    KEL_Log_Error("invalid file ver:%d", version);
    return HeaderFault::NotAPackage;
  }
  std::int32_t manifestSize = 0;
  if (!readInt32(fd, manifestSize)) {
    KEL_Log_Error("invalid manifest size:%d", manifestSize);
    return HeaderFault::CutShort;
  }
  if (manifestSize <= 0 || manifestSize > kMaxManifestSize) {
    KEL_Log_Error("invalid manifest size:%d", manifestSize);
    return HeaderFault::Damaged;
  }
  // Checked against the file before the buffer is made: a size field may lie.
  if (14 + static_cast<std::int64_t>(manifestSize) > fileSize) {
    KEL_Log_Error("read manifest failed");
    return HeaderFault::CutShort;
  }
  header.manifest.assign(static_cast<std::size_t>(manifestSize), '\0');
  if (!readFully(fd, header.manifest.data(), header.manifest.size())) {
    KEL_Log_Error("read manifest failed");
    return HeaderFault::CutShort;
  }
  std::int32_t contentSize = 0;
  if (!readInt32(fd, contentSize)) {
    KEL_Log_Error("read zip content size fail:%d", contentSize);
    return HeaderFault::CutShort;
  }
  // Example: manifestSize 100 gives offset 118, so with contentSize 50 the file must be exactly
  // 168 bytes. A 160-byte file is cut short. A 200-byte file (bytes after the content) or a
  // non-positive size is damaged.
  const std::int64_t contentOffset = kHeaderFixedBytes + manifestSize;
  if (contentSize <= 0 || contentOffset + contentSize != fileSize) {
    KEL_Log_Error("read zip content size fail:%d", contentSize);
    return contentSize > 0 && contentOffset + contentSize > fileSize ? HeaderFault::CutShort
                                                                     : HeaderFault::Damaged;
  }
  header.contentOffset = contentOffset;
  header.contentSize = contentSize;
  return HeaderFault::None;
}

int readPackageHeader(int fd, std::int64_t fileSize, PackageHeader &header) {
  return checkPackageHeader(fd, fileSize, header) == HeaderFault::None ? 1 : -2;
}

// Reads with pread at explicit offsets, so the file position left by the header check does not
// matter. O_EXCL refuses an existing file at zipPath, and O_NOFOLLOW refuses a link there.
int unscrambleContent(int fd, const PackageHeader &header, const std::string &zipPath) {
  UniqueFd out(::open(zipPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out) {
    KEL_Log_Error("extract zip content to disk fail:%s", zipPath.c_str());
    return ARCLINE_RESTORE_DAMAGED;
  }
  std::vector<unsigned char> block(kBlockSize);
  std::int64_t left = header.contentSize;
  std::int64_t offset = header.contentOffset;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(std::min<std::int64_t>(left, kBlockSize));
    const ssize_t got = ::pread(fd, block.data(), want, offset);
    // If the file is now shorter than the header says, pread returns 0 and the result is damaged.
    if (got <= 0) {
      KEL_Log_Error("read zip content failed");
      return ARCLINE_RESTORE_DAMAGED;
    }
    scramble(block.data(), static_cast<std::size_t>(got));
    if (!writeFully(out.get(), block.data(), static_cast<std::size_t>(got))) {
      KEL_Log_Error("extract zip content to disk fail:%s", zipPath.c_str());
      return ARCLINE_RESTORE_DAMAGED;
    }
    left -= got;
    offset += got;
  }
  KEL_Log_Info("decrypt ok %lld", static_cast<long long>(header.contentSize));
  return 1;
}

// Mirrors the reader's limits: an empty manifest, or one above kMaxManifestSize, would be read
// back as damaged.
bool manifestFitsReader(const std::string &manifest) {
  if (!manifest.empty() && manifest.size() <= static_cast<std::size_t>(kMaxManifestSize))
    return true;
  KEL_Log_Error("manifest size %zu out of range (1 to %d bytes)", manifest.size(),
                kMaxManifestSize);
  setLastErrorFormatted(KEL_ERROR_OTHER, "manifest size %zu out of range (1 to %d bytes)",
                        manifest.size(), kMaxManifestSize);
  return false;
}

int writePackage(const std::string &packagePath, const std::string &manifest,
                 const std::string &zipPath) {
  if (!manifestFitsReader(manifest)) return ARCLINE_BACKUP_WRITE_FAILED;
  UniqueFd zip(::open(zipPath.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat zipInfo {};
  // The content size field is a signed 32-bit integer, so a larger archive cannot be described,
  // and the reader rejects an empty one.
  if (!zip || ::fstat(zip.get(), &zipInfo) != 0 || zipInfo.st_size <= 0 ||
      zipInfo.st_size > INT32_MAX) {
    const long long size = zip ? static_cast<long long>(zipInfo.st_size) : -1;
    KEL_Log_Error("read zip file failed 2:code:%lld,%s", size, zipPath.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "read zip file failed 2:code:%lld,%s", size,
                          zipPath.c_str());
    return ARCLINE_BACKUP_ARCHIVE_UNREADABLE;
  }
  const auto contentSize = static_cast<std::int32_t>(zipInfo.st_size);

  // Any early return below lets the temporary's destructor remove the partial file, so the old
  // package stays untouched.
  TemporarySibling temporary(packagePath);
  if (!temporary.created()) {
    KEL_Log_Error("write encrypt zip file failed 2:code:%d,%s", contentSize, packagePath.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "write zip file failed:code:%d,%s", contentSize,
                          packagePath.c_str());
    return ARCLINE_BACKUP_PACKAGE_NOT_CREATED;
  }
  // Head layout: 6 tag bytes, version 0, manifest size, the manifest, then the content size. That
  // is 18 bytes plus the manifest, matching kHeaderFixedBytes.
  std::string head(kTag, sizeof kTag);
  head += int32Bytes(0);
  head += int32Bytes(static_cast<std::int32_t>(manifest.size()));
  head += manifest;
  head += int32Bytes(contentSize);
  if (!writeFully(temporary.fd(), head.data(), head.size())) return writeFailed(packagePath);

  std::vector<unsigned char> block(kBlockSize);
  std::int64_t left = contentSize;
  while (left > 0) {
    const ssize_t got = ::read(zip.get(), block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return writeFailed(packagePath); // the archive shrank underneath
    // Clamped to left, so if the archive grew after fstat only its first contentSize bytes are
    // written and the header's size stays exact.
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(got, left));
    scramble(block.data(), count);
    if (!writeFully(temporary.fd(), block.data(), count)) return writeFailed(packagePath);
    left -= static_cast<std::int64_t>(count);
  }
  if (!temporary.commit()) return writeFailed(packagePath);
  return 1;
}

} // namespace arcline
