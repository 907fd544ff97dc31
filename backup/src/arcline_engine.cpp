/*
 * Holds the engine's component list and the working-folder paths derived from a package path. The
 * list is built from the prepared items on the first call that needs it and then kept, so
 * setPrepareItems only matters before that call. Index lookups go through componentAt, which
 * checks the range and sets the error state.
 */
#include "arcline_engine.h"

#include "file_helpers.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"

#include <filesystem>

namespace arcline {
namespace {

// Joins the private temporary folder, the part below it and the package's file name: for
// "/data/x.pkg" and "/tvane/" it gives "<temp>/tvane/x.pkg". A path ending in "/" has no file
// name, and "." or ".." would name the shared folder or its parent, which the callers remove
// whole, so these give an empty result.
std::string workingFolder(const std::string &packagePath, const char *below) {
  const std::string name = std::filesystem::path(packagePath).filename().string();
  if (name.empty() || name == "." || name == "..") return {};
  const std::string temporary = kel::platform::privateTempFolder();
  if (temporary.empty()) return {};
  return temporary + below + name;
}

} // namespace

std::string backupFolderOf(const std::string &packagePath) {
  return workingFolder(packagePath, "/tvane/");
}

std::string restoreFolderOf(const std::string &packagePath) {
  return workingFolder(packagePath, "/tvane/restore/");
}

} // namespace arcline

tarcline_impl::tarcline_impl() {
  KEL_Log_Info("tarcline_impl::tarcline_impl()");
}

tarcline_impl::~tarcline_impl() {
  KEL_Log_Info("tarcline_impl::~tarcline_impl()");
}

int tarcline_impl::setPrepareItems(const char16_t *const *names, const char16_t *const *paths,
                                   int count) {
  // Replaces earlier items; pairs with a null name or path are skipped.
  prepared_.clear();
  for (int i = 0; names != nullptr && paths != nullptr && i < count; ++i) {
    if (names[i] != nullptr && paths[i] != nullptr) prepared_.push_back({names[i], paths[i]});
  }
  return 1;
}

std::vector<std::unique_ptr<arcline::Component>> &tarcline_impl::components() {
  // Loaded once: an empty result also counts, so it is not retried.
  if (!componentsLoaded_) {
    components_ = arcline::loadComponents(prepared_);
    componentsLoaded_ = true;
  }
  return components_;
}

arcline::Component *tarcline_impl::componentAt(int index) {
  auto &list = components();
  if (index < 0 || index >= static_cast<int>(list.size())) {
    setLastError(KEL_ERROR_INVALID_PARAMS, "bad componet index");
    return nullptr;
  }
  return list[index].get();
}

int tarcline_impl::getComponetCount() {
  return static_cast<int>(components().size());
}

TIBackUpRestoreComponet *tarcline_impl::getComponet(int index) {
  arcline::Component *component = componentAt(index);
  return component != nullptr ? component->object.get() : nullptr;
}

const char16_t *tarcline_impl::getComponetPath(int index) {
  arcline::Component *component = componentAt(index);
  return component != nullptr ? component->path.c_str() : nullptr;
}

int tarcline_impl::backupByName(const char16_t *name, const char16_t *packagePath,
                                const KEL_ExportCallbacks *callbacks) {
  const int index = arcline::findComponent(components(), name != nullptr ? name : u"");
  if (index < 0) {
    KEL_Log_Error("tarcline_impl::backup(),unknow appidname:%s", arcline::toUtf8(name).c_str());
    return ARCLINE_BACKUP_BAD_ARGUMENTS;
  }
  const int64_t selected = index;
  return backup(&selected, 1, packagePath, callbacks);
}

extern "C" ARCLINE_API TIArcline *create_com_arcline_object() {
  // Allocation failure is logged and answered with null instead of a thrown exception.
  try {
    return new tarcline_impl();
  } catch (const std::exception &error) {
    KEL_Log_Error("create_com_arcline_object failed: %s", error.what());
    return nullptr;
  }
}
