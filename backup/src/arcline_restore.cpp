// Restore and the package summary. A package comes from outside, so every
// size, name and byte of it is checked before it is used: the header against
// the file's size, the archive's entries by the extraction, the archive's
// manifest against the header's, the data file names against the restore
// folder. The restore folder starts empty and is removed on every exit.
#include "arcline_engine.h"

#include "file_helpers.h"
#include "manifest.h"
#include "package_format.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace arcline;

namespace {

// The open package with its checked header.
struct OpenedPackage {
  UniqueFd fd;
  PackageHeader header;
};

// Opens and checks the package; 1 or the restore's result with the error
// state set.
int openPackage(const std::string &path, OpenedPackage &package) {
  // Without blocking: a FIFO or a device named as the package is refused
  // rather than waited on.
  package.fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!package.fd || ::fstat(package.fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    setLastErrorFormatted(KEL_ERROR_OPEN_PACKAGE, "open package failed:%s", path.c_str());
    return ARCLINE_RESTORE_BAD_ARGUMENTS;
  }
  if (info.st_size < kSmallestPackage) {
    setLastErrorFormatted(KEL_ERROR_INVALID_INPUT, "%s", path.c_str());
    return ARCLINE_RESTORE_DAMAGED;
  }
  TKELLogAutoTicks ticks("tarcline_impl::read_file_header");
  if (readPackageHeader(package.fd.get(), info.st_size, package.header) < 1) {
    setLastErrorFormatted(KEL_ERROR_OTHER, "invalid package file:%s", path.c_str());
    return ARCLINE_RESTORE_DAMAGED;
  }
  return 1;
}

std::string readWholeFile(const std::string &path, bool &ok) {
  std::string bytes;
  ok = false;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat info {};
  if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > kMaxManifestSize)
    return bytes;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  ok = readFully(fd.get(), bytes.data(), bytes.size());
  return bytes;
}

std::u16string formatText(const char *format, const std::string &first,
                          const std::string &second = {}) {
  char text[4096];
  std::snprintf(text, sizeof text, format, first.c_str(), second.c_str());
  return toUtf16(text);
}

// Opens and checks the package, unscrambles its content beside the restore
// folder (so no entry can collide with it) and extracts it into the folder.
// 1 with the package's header, or the restore's result with the error state
// set.
int unpackPackage(const std::string &package, const std::string &folder,
                  const ExtractLimits &limits, PackageHeader &header) {
  OpenedPackage opened;
  if (const int result = openPackage(package, opened); result < 1) return result;
  const std::string zipPath = folder + ".zipcnt.tmp";
  std::filesystem::remove(zipPath);
  FolderRemover removeZip(zipPath);
  if (unscrambleContent(opened.fd.get(), opened.header, zipPath) < 1) {
    setLastErrorFormatted(KEL_ERROR_OTHER, "invalid package content:%s", package.c_str());
    return ARCLINE_RESTORE_DAMAGED;
  }
  KEL_Log_Info("ZWZipExtract...");
  std::string why;
  if (!extractArchive(zipPath, folder, limits, why)) {
    KEL_Log_Error("ZWZipExtract failed:%s (%s)", package.c_str(), why.c_str());
    setLastError(KEL_ERROR_OTHER, "extract package file failed.");
    return ARCLINE_RESTORE_STOPPED;
  }
  header = std::move(opened.header);
  return 1;
}

// Reads and parses the extracted "manifest.xml", which must be the header's
// manifest: the list the user chose from was read from the header, and the
// restore acts on that same list. 1, or the restore's result.
int readExtractedManifest(const std::string &folder, const std::string &headerManifest,
                          std::vector<ManifestFile> &files) {
  const std::string manifestPath = folder + "/manifest.xml";
  if (!std::filesystem::exists(manifestPath)) {
    setLastError(KEL_ERROR_OTHER, "missing manifest.xml");
    return ARCLINE_RESTORE_DAMAGED;
  }
  bool readOk = false;
  const std::string manifest = readWholeFile(manifestPath, readOk);
  if (!readOk) {
    KEL_Log_Error("open file failed:%s", manifestPath.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "open file failed:%s", manifestPath.c_str());
    return ARCLINE_RESTORE_NO_MANIFEST;
  }
  if (manifest != headerManifest) {
    KEL_Log_Error("manifest.xml differs from the package header");
    setLastError(KEL_ERROR_OTHER, "manifest.xml differs from the package header");
    return ARCLINE_RESTORE_DAMAGED;
  }
  KEL_Log_Info("parse xml...");
  std::string why;
  if (!parseManifest(manifest, files, why)) {
    KEL_Log_Error("ParseXML Error :%s,%s", why.c_str(), manifestPath.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "ParseXML Error :%s,%s", why.c_str(),
                          manifestPath.c_str());
    return ARCLINE_RESTORE_MANIFEST_INVALID;
  }
  return 1;
}

// The path of the entry's data file in the restore folder: a regular file
// whose name stays inside the folder and is not the manifest. 1, or -6.
int findDataFile(const std::string &folder, const ManifestFile &file, std::string &dataFile) {
  std::vector<std::string> nameParts;
  const bool safeName = splitSafeName(file.filename, nameParts);
  dataFile = folder;
  for (const std::string &part : nameParts)
    dataFile += "/" + part;
  // The manifest describes the data files and is none of them.
  if (!safeName || dataFile == folder + "/manifest.xml") {
    KEL_Log_Error("invalid file name:%s", file.filename.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "invalid file name:%s", file.filename.c_str());
    return ARCLINE_RESTORE_DATA_FILE_MISSING;
  }
  struct stat info {};
  if (::lstat(dataFile.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    KEL_Log_Error("missing file:%s", dataFile.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "missing file:%s", file.filename.c_str());
    return ARCLINE_RESTORE_DATA_FILE_MISSING;
  }
  return 1;
}

// 0 with the names of the components that were not restored; 1 when none.
int restoreOutcome(const std::vector<std::string> &notRestored) {
  if (notRestored.empty()) {
    clearLastError();
    return ARCLINE_RESTORE_DONE;
  }
  std::string names;
  for (const std::string &name : notRestored)
    names += (names.empty() ? "" : ",") + name;
  KEL_Log_Warning(kTextRestoreIncomplete, names.c_str());
  setLastErrorFormatted(KEL_ERROR_OTHER, kTextRestoreIncomplete, names.c_str());
  return ARCLINE_RESTORE_PARTLY;
}

} // namespace

int tarcline_impl::restore(const int64_t *positions, int count, const char16_t *packagePath,
                           const KEL_ImportCallbacks *callbacks) {
  TKELLogAutoTicks ticks("tarcline_impl::restore");
  clearLastError();
  auto *summary = new TIPackageSummaryImpl();
  lastSummary_.take(summary);
  const std::string package = toUtf8(packagePath);
  if (package.empty()) {
    setLastError(KEL_ERROR_INVALID_PARAMS, "no package path");
    return ARCLINE_RESTORE_BAD_ARGUMENTS;
  }
  const std::string folder = restoreFolderOf(package);
  if (folder.empty()) {
    setLastError(KEL_ERROR_OTHER, "get temp path failed.");
    return ARCLINE_RESTORE_BAD_ARGUMENTS;
  }
  KEL_Log_Info("read file data...");
  // Whatever an earlier run left there must not mix with this package.
  removeTree(folder);
  FolderRemover removeFolder(folder);
  if (!kel::platform::makePrivateFolders(folder)) {
    setLastErrorFormatted(KEL_ERROR_CREATE_PATH, "failed to create :%s", folder.c_str());
    return ARCLINE_RESTORE_BAD_ARGUMENTS;
  }
  PackageHeader header;
  if (const int result = unpackPackage(package, folder, limits_, header); result < 1) return result;
  std::vector<ManifestFile> files;
  if (const int result = readExtractedManifest(folder, header.manifest, files); result < 1)
    return result;

  std::vector<int64_t> selected;
  if (positions != nullptr && count >= 1) selected.assign(positions, positions + count);
  std::vector<std::string> notRestored;
  for (std::size_t position = 0; position < files.size(); ++position) {
    if (!selected.empty() && std::find(selected.begin(), selected.end(),
                                       static_cast<int64_t>(position)) == selected.end()) {
      KEL_Log_Info("ignore %zu componet importing, for user no select it.", position);
      continue;
    }
    std::string dataFile;
    if (const int result = findDataFile(folder, files[position], dataFile); result < 1)
      return result;
    const int result = restoreFile(files[position], dataFile, *summary, callbacks);
    if (result < 0) return result;
    if (result == 0) notRestored.push_back(files[position].showname);
  }
  return restoreOutcome(notRestored);
}

int tarcline_impl::restoreFile(const ManifestFile &file, const std::string &dataFile,
                               TIPackageSummaryImpl &summary,
                               const KEL_ImportCallbacks *callbacks) {
  const int index = findComponent(components(), toUtf16(file.componetname));
  TIBackUpRestoreComponet *component = index >= 0 ? components_[index]->object.get() : nullptr;
  if (component == nullptr) {
    KEL_Log_Error("create %s componet failed.", file.componetname.c_str());
    summary.addGroup(file.componetname + "(Miss App)");
    const std::u16string question = formatText(kTextLoadFailed, file.showname);
    if (confirm_error(question.c_str(), callbacks, 0, 0) != 0) {
      setLastError(KEL_ERROR_OTHER, toUtf8(question).c_str());
      return ARCLINE_RESTORE_STOPPED;
    }
    return 0;
  }
  const std::string appName = toUtf8(component->getAppName());
  KEL_Log_Info("import %s...", appName.c_str());
  const int group = summary.addGroup(appName + "(" + toUtf8(component->getDescription()) + ")");
  if (component->importData(toUtf16(dataFile).c_str(), callbacks) >= 1) {
    KEL_Log_Info("import %s successful.", appName.c_str());
    if (TIPackageSummary *imported = component->getImportSummary();
        imported != nullptr && imported->getGroupCount() > 0) {
      for (int i = 0; i < imported->getItemCount(0); ++i)
        if (const tdatainfo *item = imported->getItem(0, i)) *summary.addItem(group) = *item;
    }
    return 1;
  }
  const char *error = getLastErrorText();
  KEL_Log_Error("import %s failed:%s", appName.c_str(), error != nullptr ? error : "");
  if (getLastErrorCode() == KEL_ERROR_CANCELLED) return ARCLINE_RESTORE_CANCELLED;
  // The component's text is for the log; the user is told what went wrong.
  const std::u16string question =
      formatText(kTextRestoreError, file.showname, kTextDataFileUnreadable);
  if (confirm_error(question.c_str(), callbacks, 0, 0) != 0) {
    setLastError(KEL_ERROR_INVALID_INPUT, toUtf8(question).c_str());
    return ARCLINE_RESTORE_STOPPED;
  }
  return 0;
}

TIPackageSummary *tarcline_impl::extractSummary(const char16_t *packagePath) {
  TKELLogAutoTicks ticks("tarcline_impl::extractSummary");
  clearLastError();
  const std::string package = toUtf8(packagePath);
  if (package.empty()) {
    setLastError(KEL_ERROR_INVALID_PARAMS, "no package path");
    return nullptr;
  }
  // Only the header is read: the manifest is parsed where it lies in memory.
  OpenedPackage opened;
  if (openPackage(package, opened) < 1) return nullptr;
  std::vector<ManifestFile> files;
  std::string why;
  KEL_Log_Info("parse xml...");
  if (!parseManifest(opened.header.manifest, files, why)) {
    KEL_Log_Error("ParseXML Error :%s,%s", why.c_str(), package.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "ParseXML Error :%s,%s", why.c_str(), package.c_str());
    return nullptr;
  }
  auto *summary = new TIPackageSummaryImpl();
  for (const ManifestFile &file : files) {
    const int group = summary->addGroup(file.showname);
    for (const tdatainfo &entry : file.entries)
      *summary->addItem(group) = entry;
  }
  extractedSummary_.take(summary);
  return summary;
}
