// Backup: each selected component exports into the working folder, the
// manifest is written beside the data files, the folder is archived and the
// archive is wrapped into the package, which replaces any earlier package
// only once it is complete.
#include "arcline_engine.h"

#include "file_helpers.h"
#include "manifest.h"
#include "package_format.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

using namespace arcline;

namespace {

// Asks the progress function; true when it asks to cancel.
bool reportProgress(const KEL_ExportCallbacks *callbacks, const std::u16string &title, int position,
                    int maximum) {
  if (callbacks == nullptr || callbacks->progress == nullptr) return false;
  return callbacks->progress(callbacks->context, title.c_str(), nullptr, 0, position, maximum) == 1;
}

std::u16string formatTitle(const char *format, const std::string &argument) {
  char text[1024];
  std::snprintf(text, sizeof text, format, argument.c_str());
  return toUtf16(text);
}

int cancelled() {
  KEL_Log_Info("user cancel the process.");
  setLastError(KEL_ERROR_CANCELLED, "user cancel the process.");
  return ARCLINE_BACKUP_NO_FOLDER_OR_CANCELLED;
}

bool writeManifestFile(const std::string &path, const std::string &bytes) {
  TKELLogAutoTicks ticks("manifest_gen");
  std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path.c_str(), "wbx"), std::fclose);
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0) {
    KEL_Log_Error("open file failed. filename:%s", path.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "open file failed. filename:%s", path.c_str());
    return false;
  }
  return true;
}

} // namespace

int tarcline_impl::backup(const int64_t *indexes, int count, const char16_t *packagePath,
                          const KEL_ExportCallbacks *callbacks) {
  TKELLogAutoTicks ticks("tarcline_impl::backup");
  clearLastError();
  const std::string package = toUtf8(packagePath);
  KEL_Log_Info("dest file:%s", package.c_str());

  std::vector<int64_t> selected;
  if (indexes == nullptr || count < 1) {
    for (int i = 0; i < getComponetCount(); ++i)
      selected.push_back(i);
  } else {
    selected.assign(indexes, indexes + count);
  }
  if (package.empty() || selected.empty()) {
    setLastError(KEL_ERROR_INVALID_PARAMS, "no package path or nothing to back up");
    return ARCLINE_BACKUP_BAD_ARGUMENTS;
  }
  const std::string folder = backupFolderOf(package);
  if (folder.empty()) {
    setLastError(KEL_ERROR_OTHER, "get temp path failed.");
    return ARCLINE_BACKUP_BAD_ARGUMENTS;
  }
  if (std::filesystem::exists(folder)) {
    KEL_Log_Info("output dir is exitst,delete it...");
    removeTree(folder);
  }
  // A backup killed in the middle leaves the archive's temporary copy (the
  // members' data) beside the working folder and, killed while writing the
  // package, a hidden file beside the package: gone before this one starts.
  removeStaleTemporaries(folder + ".zip");
  removeStaleTemporaries(hiddenSiblingStem(package));
  // The data files hold the members' data: gone on every exit, a cancelled
  // or failed backup included.
  FolderRemover removeFolder(folder);
  if (!kel::platform::makePrivateFolders(folder)) {
    KEL_Log_Error("failed to create :%s", folder.c_str());
    setLastErrorFormatted(KEL_ERROR_CREATE_PATH, "failed to create :%s", folder.c_str());
    return ARCLINE_BACKUP_NO_FOLDER_OR_CANCELLED;
  }

  auto *summary = new TIPackageSummaryImpl();
  lastSummary_.take(summary);
  auto block = std::make_unique<tdatasummary>();
  std::vector<ManifestFile> manifestFiles;
  for (const int64_t index : selected) {
    KEL_Log_Info("start backup %lld componet...", static_cast<long long>(index));
    TIBackUpRestoreComponet *component =
        index >= 0 && index <= INT32_MAX ? getComponet(static_cast<int>(index)) : nullptr;
    if (component == nullptr) {
      // A package without a component the user chose would restore as if
      // complete; the backup fails instead.
      KEL_Log_Error("componet %lld is invalid.", static_cast<long long>(index));
      setLastErrorFormatted(KEL_ERROR_OTHER, "componet %lld is invalid.",
                            static_cast<long long>(index));
      return ARCLINE_BACKUP_EXPORT_FAILED;
    }
    const std::string appId = toUtf8(component->getAppID());
    const std::string appName = toUtf8(component->getAppName());
    const std::string description = toUtf8(component->getDescription());
    const std::string dataFile = folder + "/" + appId + ".xml";
    if (reportProgress(callbacks, formatTitle(kTextBackupTitle, appName), 0, 0)) return cancelled();

    KEL_Log_Info("begin backup:%s", appName.c_str());
    std::memset(block.get(), 0, sizeof(tdatasummary));
    const int result = component->exportData(toUtf16(dataFile).c_str(), callbacks, block.get());
    if (result < 1) {
      KEL_Log_Error("componet %lld backup failed,return code:%d", static_cast<long long>(index),
                    result);
      // Stopped through the progress function inside the export: a cancel.
      if (getLastErrorCode() == KEL_ERROR_CANCELLED) return ARCLINE_BACKUP_NO_FOLDER_OR_CANCELLED;
      if (getLastErrorCode() == 0)
        setLastErrorFormatted(KEL_ERROR_OTHER, "componet %s backup failed", appName.c_str());
      return ARCLINE_BACKUP_EXPORT_FAILED;
    }
    ManifestFile file{appId + ".xml", appId, description, {}};
    const int group = summary->addGroup(description + "(" + appId + ")");
    const int entries = std::clamp(block->count, 0, 1023);
    for (int i = 0; i < entries; ++i) {
      block->items[i].dataname[sizeof block->items[i].dataname - 1] = '\0';
      file.entries.push_back(block->items[i]);
      *summary->addItem(group) = block->items[i];
    }
    manifestFiles.push_back(std::move(file));
  }

  // A package the reader would refuse is not made at all.
  const std::string manifest = printManifest(manifestFiles);
  if (!manifestFitsReader(manifest) || !writeManifestFile(folder + "/manifest.xml", manifest))
    return ARCLINE_BACKUP_EXPORT_FAILED;

  // The archive is made outside the working folder, so it does not archive
  // itself, and never at the package path, which keeps the old package.
  const std::string zipPath = folder + ".zip";
  std::filesystem::remove(zipPath);
  FolderRemover removeZip(zipPath);
  const std::u16string zipTitle = toUtf16("压缩备份数据...");
  const ZipProgress progress = [&](double done) {
    return reportProgress(callbacks, zipTitle, static_cast<int>(done * 100), 100);
  };
  std::string why;
  if (!compressFolder(folder, zipPath, progress, why)) {
    if (why == "cancelled") return cancelled();
    KEL_Log_Error("ZWZipCompress failed:%s (%s)", package.c_str(), why.c_str());
    setLastErrorFormatted(KEL_ERROR_OTHER, "ZWZipCompress failed:%s", package.c_str());
    return ARCLINE_BACKUP_ARCHIVE_FAILED;
  }
  const int written = writePackage(package, manifest, zipPath);
  KEL_Log_Info("deleteFiles");
  KEL_Log_Info("delete files pattern:%s", folder.c_str());
  return written;
}
