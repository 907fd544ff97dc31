// The package file: "kelzip", version 0, the manifest size N and the
// manifest's bytes, the content size M and M bytes of a zip archive each
// XORed with 0xC3. All integers are 32-bit little-endian and nothing follows
// the content. Stored packages rely on these bytes; the format stays.
//
// The sizes come from the file and are checked against the file's real size
// before anything is read or allocated; the content is streamed in blocks,
// so memory stays flat whatever the package size.
#pragma once

#include <cstdint>
#include <string>

namespace arcline {

inline constexpr unsigned char kScrambleKey = 0xC3;
inline constexpr std::int32_t kMaxManifestSize = 1 << 20;
// Tag, version, manifest size, content size.
inline constexpr std::int64_t kHeaderFixedBytes = 18;
inline constexpr std::int64_t kSmallestPackage = 10;

struct PackageHeader {
  std::string manifest;
  std::int64_t contentOffset = 0;
  std::int64_t contentSize = 0;
};

// What is wrong with a package's header, for the user: a file that is no
// package at all, one cut short (a copy or download that did not finish), or
// one whose fields contradict each other.
enum class HeaderFault { None, NotAPackage, CutShort, Damaged };

// Reads and checks the header of the open package fd (positioned at 0) of
// fileSize bytes, up to the start of the content (faults are logged).
HeaderFault checkPackageHeader(int fd, std::int64_t fileSize, PackageHeader &header);

// checkPackageHeader as a result: 1, or -2.
int readPackageHeader(int fd, std::int64_t fileSize, PackageHeader &header);

// Writes the unscrambled content to a new file zipPath (mode 0600). 1 or -2.
int unscrambleContent(int fd, const PackageHeader &header, const std::string &zipPath);

// Whether the manifest is within what the reader accepts (it refuses a
// larger one as damaged); false logs and sets the error state.
bool manifestFitsReader(const std::string &manifest);

// Writes the package at packagePath from the manifest and the zip archive
// at zipPath: under a temporary name in the same folder (mode 0600), synced,
// then renamed over packagePath, so a failure leaves any earlier package as
// it was. Only what the reader accepts is written. 1; -6 zip not read; -7
// package not created; -8 write failed or manifest beyond the reader's
// limit. The error state says why.
int writePackage(const std::string &packagePath, const std::string &manifest,
                 const std::string &zipPath);

// XORs every byte with the key (scrambling and unscrambling alike).
void scramble(unsigned char *bytes, std::size_t count);

} // namespace arcline
