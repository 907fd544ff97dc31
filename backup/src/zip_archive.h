// The zip archive calls of the backup engine, made over libzip.
//
// ZWZipCompress archives every regular file below a folder with names
// relative to it ("/" between folders); links and special files are left out.
// ZWZipExtract unpacks an archive that came from outside (a package) and so
// trusts nothing in it: every name is checked before anything is written
// ("\" separates folders too; absolute names, drive letters and ".."
// refused), only regular files and folders are made (links and special
// entries refused), files are created new (never over an existing one,
// never through a link) with mode 0600, and the number of entries and the
// bytes written are capped while writing. Before anything is written, the
// sizes the archive declares are held against what a library's package can
// hold (total size, compression ratio of large entries) and against the
// free space of the destination's disk, so that a small package that
// inflates without end is refused at once. Any refusal fails the whole
// extraction; the caller removes the folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace arcline {

// The free bytes of the disk that holds a folder (statvfs by default; tests
// give their own).
using FreeSpace = std::function<std::uint64_t(const std::string &folder)>;

// What a package of a real library stays within: a library of 100,000 books
// with a cover picture each and a few attachments unpacks to a few GiB, and
// its data file deflates about 10:1 (pictures barely at all).
struct ExtractLimits {
  std::uint64_t maxEntries = 200000;
  std::uint64_t maxTotalBytes = std::uint64_t{16} << 30;
  // Entries larger than ratioFloor may inflate at most maxRatio times
  // their packed size.
  std::uint64_t ratioFloor = std::uint64_t{16} << 20;
  std::uint64_t maxRatio = 200;
  // Free space left on the destination's disk after the unpacking.
  std::uint64_t spareBytes = std::uint64_t{64} << 20;
  FreeSpace freeSpace; // empty: the disk's own figure
};

// Called while an archive is written with the share done (0 to 1); true asks
// to stop.
using ZipProgress = std::function<bool(double done)>;

// Splits an entry name into its folder and file names, or returns false
// when the name is empty, absolute, begins with a drive letter or holds a
// ".." component. Empty and "." components are dropped.
bool splitSafeName(std::string_view name, std::vector<std::string> &components);

// Archives folder's files into a new archive at zipPath. True on success;
// why says what failed.
bool compressFolder(const std::string &folder, const std::string &zipPath,
                    const ZipProgress &progress, std::string &why);

// Unpacks zipPath below destination (an existing, empty folder).
bool extractArchive(const std::string &zipPath, const std::string &destination,
                    const ExtractLimits &limits, std::string &why);

// The two calls by their traditional shapes: the pattern list is
// "<folder>*.*" and the whole folder is archived; non-zero means success.
int ZWZipCompress(const char *const *patterns, int count, const char16_t *zipPath,
                  const char *folder, int recurse);
int ZWZipExtract(const char *zipPath, const char *destination);

} // namespace arcline
