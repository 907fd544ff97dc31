// tarcline_impl: the engine behind TIArcline. Backup lives in
// arcline_backup.cpp, restore and the package summary in arcline_restore.cpp.
#pragma once

#include "component_list.h"
#include "package_summary.h"
#include "zip_archive.h"

#include "kel_db/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace arcline {
struct ManifestFile;
}

class tarcline_impl final : public TIArcline {
public:
  tarcline_impl();
  ~tarcline_impl() override;

  int setPrepareItems(const char16_t *const *names, const char16_t *const *paths,
                      int count) override;
  int getComponetCount() override;
  TIBackUpRestoreComponet *getComponet(int index) override;
  const char16_t *getComponetPath(int index) override;
  int backup(const int64_t *indexes, int count, const char16_t *packagePath,
             const KEL_ExportCallbacks *callbacks) override;
  int restore(const int64_t *positions, int count, const char16_t *packagePath,
              const KEL_ImportCallbacks *callbacks) override;
  TIPackageSummary *extractSummary(const char16_t *packagePath) override;
  TIPackageSummary *getLastSummary() override { return lastSummary_.get(); }
  int backupByName(const char16_t *name, const char16_t *packagePath,
                   const KEL_ExportCallbacks *callbacks) override;

  // Extraction limits of restores (tests lower them).
  void setExtractLimits(const arcline::ExtractLimits &limits) { limits_ = limits; }

private:
  std::vector<std::unique_ptr<arcline::Component>> &components();
  arcline::Component *componentAt(int index);
  // Merges one selected data file into its component: 1 restored; 0 not
  // restored and the user went on; -5 the user stopped at the question; -7
  // cancelled inside the component.
  int restoreFile(const arcline::ManifestFile &file, const std::string &dataFile,
                  TIPackageSummaryImpl &summary, const KEL_ImportCallbacks *callbacks);

  std::vector<arcline::PreparedItem> prepared_;
  std::vector<std::unique_ptr<arcline::Component>> components_;
  bool componentsLoaded_ = false;
  kel::db::Ref<TIPackageSummaryImpl> extractedSummary_;
  kel::db::Ref<TIPackageSummaryImpl> lastSummary_;
  arcline::ExtractLimits limits_;
};

namespace arcline {

// The engine's working folders below the private temporary folder:
// "tvane/<package name>" for a backup, "tvane/restore/<package name>" for a
// restore. Empty when there is no temporary folder or the package path has
// no usable file name.
std::string backupFolderOf(const std::string &packagePath);
std::string restoreFolderOf(const std::string &packagePath);

// The engine's user-visible texts.
inline constexpr const char *kTextBackupTitle = "备份%s...";
inline constexpr const char *kTextRestoreError = "恢复%s数据过程中错误:%s";
// The reason the restore error question gives for a data file that the
// component could not merge (the component's own text goes to the log).
inline constexpr const char *kTextDataFileUnreadable = "数据文件无法读取，可能已经损坏";
inline constexpr const char *kTextLoadFailed = "加载%s组件失败";
inline constexpr const char *kTextRestoreIncomplete = "以下项目没有恢复:%s";

} // namespace arcline
