/*
 * Builds and unpacks zip archives with libzip. compressFolder walks a folder and adds each regular
 * file under its relative path; progress and cancelling go through two callbacks that share one
 * ProgressState. extractArchive opens an archive with consistency checks and holds its declared
 * sizes against limits and free space. For each entry it then checks the name with splitSafeName,
 * refuses links and special files, makes folders with makeFolders and streams the data through
 * extractEntry, which counts the bytes actually written. ZWZipCompress and ZWZipExtract wrap
 * these, returning 1 or 0 and logging the reason.
 */
#include "zip_archive.h"

#include "file_helpers.h"

#include "kel_common/log.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace arcline {
namespace {

namespace fs = std::filesystem;

// zip_discard frees the archive without writing it, so an early return never leaves a half-written
// archive. The success path releases ownership after zip_close.
struct ArchiveCloser {
  void operator()(zip_t *archive) const { zip_discard(archive); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

constexpr zip_uint32_t kDeflateLevel = 6;

// Windows archivers mark links and junctions with this attribute.
constexpr zip_uint32_t kDosReparsePoint = 0x400;

// Attributes that cannot be read count as unsafe. For Unix archivers the file type sits in the
// upper 16 bits: a symlink type is refused, while 0 (no type recorded), regular files and folders
// pass. For other systems only the reparse-point bit is judged.
bool isLinkOrSpecial(zip_t *archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0) return true;
  if (system == ZIP_OPSYS_UNIX) {
    const mode_t type = (attributes >> 16) & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
  }
  return (attributes & kDosReparsePoint) != 0;
}

// Makes the folders of components below root one by one, refusing anything
// on the way that is not a real folder.
bool makeFolders(const std::string &root, const std::vector<std::string> &components,
                 std::size_t count, std::string &path) {
  path = root;
  for (std::size_t i = 0; i < count; ++i) {
    path += "/" + components[i];
    // Mode 0700 keeps unpacked data private. An existing entry is accepted only when lstat shows a
    // real folder, so a link placed on the way is refused, not followed.
    if (::mkdir(path.c_str(), 0700) == 0) continue;
    struct stat info {};
    if (errno != EEXIST || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return false;
  }
  return true;
}

bool extractEntry(zip_t *archive, zip_uint64_t index, const std::string &target,
                  std::uint64_t declaredSize, std::uint64_t &totalBytes,
                  const ExtractLimits &limits, std::string &why) {
  // O_EXCL makes a second entry with the same name fail instead of overwriting the first, and
  // O_NOFOLLOW refuses a link at the target.
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!out) {
    why = "cannot create " + target + ": " + std::strerror(errno);
    return false;
  }
  Entry entry(zip_fopen_index(archive, index, 0));
  if (!entry) {
    why = std::string("cannot open entry: ") + zip_strerror(archive);
    return false;
  }
  std::vector<char> block(1 << 16);
  std::uint64_t written = 0;
  for (;;) {
    const zip_int64_t got = zip_fread(entry.get(), block.data(), block.size());
    if (got < 0) {
      why = std::string("damaged entry: ") + zip_file_strerror(entry.get());
      return false;
    }
    if (got == 0) break;
    written += static_cast<std::uint64_t>(got);
    totalBytes += static_cast<std::uint64_t>(got);
    // Counted as written, not as declared: the directory's sizes may lie.
    if (written > declaredSize || totalBytes > limits.maxTotalBytes) {
      why = "entry inflates beyond its size or the archive's limit: " + target;
      return false;
    }
    if (!writeFully(out.get(), block.data(), static_cast<std::size_t>(got))) {
      why = "write failed: " + target;
      return false;
    }
  }
  // Closing explicitly catches write errors that are only reported at close.
  if (!out.close()) {
    why = "write failed: " + target;
    return false;
  }
  return true;
}

// libzip reports progress and asks about cancelling through two callbacks;
// the caller's one answer to the last report serves the second.
struct ProgressState {
  const ZipProgress *report;
  bool stop = false;
};

// Once the caller has asked to stop, it is not asked again, and the flag stays set for
// cancelThunk.
void progressThunk(zip_t *, double done, void *state) {
  auto *progress = static_cast<ProgressState *>(state);
  if (!progress->stop) progress->stop = (*progress->report)(done);
}

// libzip aborts writing the archive when this returns non-zero.
int cancelThunk(zip_t *, void *state) {
  return static_cast<ProgressState *>(state)->stop ? 1 : 0;
}

// A statvfs failure reads as zero free bytes, so the free-space check then refuses unless nothing
// is needed. f_bavail counts the blocks available to unprivileged users.
std::uint64_t diskFreeBytes(const std::string &folder) {
  struct statvfs disk {};
  if (::statvfs(folder.c_str(), &disk) != 0) return 0;
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

// Holds the sizes the archive's directory declares against the limits and
// the destination's free space, before anything is unpacked. The sizes may
// lie low; extractEntry then stops at the declared size.
bool declaredSizesFit(zip_t *archive, zip_uint64_t count, const std::string &destination,
                      const ExtractLimits &limits, std::string &why) {
  std::uint64_t total = 0;
  for (zip_uint64_t index = 0; index < count; ++index) {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE) ||
        !(info.valid & ZIP_STAT_COMP_SIZE)) {
      why = "unreadable entry " + std::to_string(index);
      return false;
    }
    // Uses integer division with a packed size of at least 1, so an entry whose packed size is 0
    // causes no division by zero. Entries up to ratioFloor bytes are exempt, since tiny files can
    // compress extremely well.
    if (info.size > limits.ratioFloor &&
        info.size / std::max<std::uint64_t>(info.comp_size, 1) > limits.maxRatio) {
      why = "entry inflates " +
            std::to_string(info.size / std::max<std::uint64_t>(info.comp_size, 1)) +
            " times its packed size: " + (info.valid & ZIP_STAT_NAME ? info.name : "");
      return false;
    }
    total += info.size;
    // Checked after each entry, so the running sum is bounded while it grows.
    if (total > limits.maxTotalBytes) {
      why =
          "the archive unpacks to more than " + std::to_string(limits.maxTotalBytes >> 20) + " MiB";
      return false;
    }
  }
  const std::uint64_t free =
      limits.freeSpace ? limits.freeSpace(destination) : diskFreeBytes(destination);
  // spareBytes keeps headroom beyond the data itself.
  if (free < total + limits.spareBytes) {
    why = "not enough free space: the archive unpacks to " + std::to_string(total >> 20) +
          " MiB, the disk has " + std::to_string(free >> 20) + " MiB free";
    return false;
  }
  return true;
}

} // namespace

// Splits on both slash kinds and drops empty and "." parts. A name is refused when it is absolute,
// starts with a drive letter, contains a ".." part or an embedded NUL, or yields no parts.
// Example: "a/./b//c" gives a, b, c; "dir/" gives dir; "a/../b" and "/etc/x" are refused. The loop
// runs one step past the last separator so the final part is read, and it ends once start passes
// the size.
bool splitSafeName(std::string_view name, std::vector<std::string> &components) {
  components.clear();
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false; // "C:..." names a drive
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return false;
    if (part.find('\0') != std::string_view::npos) return false;
    if (!part.empty() && part != ".") components.emplace_back(part);
    start = end + 1;
  }
  return !components.empty();
}

bool compressFolder(const std::string &folder, const std::string &zipPath,
                    const ZipProgress &progress, std::string &why) {
  int error = 0;
  // ZIP_TRUNCATE discards whatever archive content zipPath already holds.
  Archive archive(zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error));
  if (!archive) {
    zip_error_t detail;
    zip_error_init_with_code(&detail, error);
    why = std::string("cannot create ") + zipPath + ": " + zip_error_strerror(&detail);
    zip_error_fini(&detail);
    return false;
  }
  std::error_code walkError;
  for (fs::recursive_directory_iterator it(folder, walkError), end; !walkError && it != end;
       it.increment(walkError)) {
    // symlink_status does not follow links, so links are left out with a warning instead of being
    // stored as their targets. Folders are not stored themselves, so an empty folder does not
    // appear in the archive.
    const fs::file_status status = it->symlink_status();
    if (fs::is_directory(status)) continue;
    // generic_string gives '/' separators, as zip entry names use.
    const std::string name = fs::relative(it->path(), folder).generic_string();
    if (!fs::is_regular_file(status)) {
      KEL_Log_Warning("ZWZipCompress: %s is no regular file, left out.", name.c_str());
      continue;
    }
    zip_source_t *source = zip_source_file(archive.get(), it->path().c_str(), 0, -1);
    const zip_int64_t index =
        source != nullptr ? zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_ENC_UTF_8)
                          : -1;
    // libzip deflates at level 9 unless told otherwise; level 6, the zip
    // tool's default, is more than twice as fast for a few percent in size.
    if (index < 0 || zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                              ZIP_CM_DEFLATE, kDeflateLevel) != 0) {
      // After a successful zip_file_add the archive owns the source, so it is freed here only when
      // the add failed.
      if (source != nullptr && index < 0) zip_source_free(source);
      why = std::string("cannot add ") + name + ": " + zip_strerror(archive.get());
      return false;
    }
  }
  if (walkError) {
    why = "cannot read " + folder + ": " + walkError.message();
    return false;
  }
  ProgressState state{&progress};
  if (progress) {
    zip_register_progress_callback_with_state(archive.get(), 0.01, progressThunk, nullptr, &state);
    zip_register_cancel_callback_with_state(archive.get(), cancelThunk, nullptr, &state);
  }
  // libzip reads and compresses the files only in zip_close. That is why the callbacks are
  // registered just before it, and why a cancel shows up as zip_close failing.
  if (zip_close(archive.get()) != 0) {
    why = state.stop ? std::string("cancelled")
                     : std::string("cannot write ") + zipPath + ": " + zip_strerror(archive.get());
    return false;
  }
  (void)archive.release(); // zip_close freed it
  // A stop asked for at the last report still counts: the archive is dropped.
  if (state.stop) {
    std::filesystem::remove(zipPath, walkError);
    why = "cancelled";
    return false;
  }
  return true;
}

bool extractArchive(const std::string &zipPath, const std::string &destination,
                    const ExtractLimits &limits, std::string &why) {
  int error = 0;
  // ZIP_CHECKCONS makes libzip check the archive's internal consistency when opening it.
  Archive archive(zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!archive) {
    why = "not a zip archive (libzip error " + std::to_string(error) + ")";
    return false;
  }
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  // A negative count means libzip reported an error; it gets the same message.
  if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
    why = "too many entries: " + std::to_string(count);
    return false;
  }
  // Every entry is checked before anything is written, so a refused archive leaves the destination
  // untouched.
  if (!declaredSizesFit(archive.get(), static_cast<zip_uint64_t>(count), destination, limits, why))
    return false;
  std::uint64_t totalBytes = 0;
  std::vector<std::string> components;
  for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
    zip_stat_t info;
    zip_stat_init(&info);
    if (zip_stat_index(archive.get(), index, 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME) ||
        !(info.valid & ZIP_STAT_SIZE)) {
      why = "unreadable entry " + std::to_string(index);
      return false;
    }
    const std::string_view name(info.name);
    if (!splitSafeName(name, components)) {
      why = "entry name leaves the folder: " + std::string(name);
      return false;
    }
    if (isLinkOrSpecial(archive.get(), index)) {
      why = "entry is a link or special file: " + std::string(name);
      return false;
    }
    // A name ending in a separator is a folder, and all its parts are made. For a file the last
    // part is the file name, so one folder fewer is made; components is never empty here.
    const bool isFolder = name.back() == '/' || name.back() == '\\';
    std::string path;
    if (!makeFolders(destination, components, isFolder ? components.size() : components.size() - 1,
                     path)) {
      why = "cannot make the folder of " + std::string(name);
      return false;
    }
    if (isFolder) continue;
    // totalBytes carries over from entry to entry, so the archive-wide limit applies to the real
    // output.
    if (!extractEntry(archive.get(), index, path + "/" + components.back(), info.size, totalBytes,
                      limits, why))
      return false;
  }
  return true;
}

// Returns 1 when the folder was archived and 0 on bad arguments or failure, with the reason
// logged. No progress is reported.
int ZWZipCompress(const char *const *patterns, int count, const char16_t *zipPath,
                  const char *folder, int) {
  if (patterns == nullptr || count < 1 || zipPath == nullptr || folder == nullptr) return 0;
  std::string why;
  if (compressFolder(folder, toUtf8(zipPath), {}, why)) return 1;
  KEL_Log_Error("ZWZipCompress: %s", why.c_str());
  return 0;
}

// Uses the default ExtractLimits. Returns 1 on success, otherwise 0 with the reason logged.
int ZWZipExtract(const char *zipPath, const char *destination) {
  if (zipPath == nullptr || destination == nullptr) return 0;
  std::string why;
  if (extractArchive(zipPath, destination, ExtractLimits{}, why)) return 1;
  KEL_Log_Error("ZWZipExtract: %s", why.c_str());
  return 0;
}

} // namespace arcline
