/*
 * Builds the engine's component list: each subkey of the settings key names a component whose
 * "dllpath" library is loaded, then the prepared items whose names no loaded registered component
 * took. Every library passes isTrustedLibrary before it is loaded, and its createInterfaceObject
 * factory then makes the component object. Each Component keeps its library, object, name and path
 * together; findComponent looks names up without regard to case.
 */
#include "component_list.h"

#include "file_helpers.h"

#include "kel_common/log.h"
#include "kel_common/platform/settings_store.h"
#include "kel_common/strings_functions.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace arcline {
namespace {

constexpr const char *kComponentsKey = "SOFTWARE\\talvane\\componets\\quorbel_br\\";

using CreateInterfaceObject = interface_classbase *(*)(const char16_t *, intptr_t);

// Owner must be the current user or root, and neither group nor others may write: mode 0755 owned
// by root passes, 0775 fails on the group write bit.
bool safeOwnerAndRights(const struct stat &info) {
  const bool owner = info.st_uid == ::getuid() || info.st_uid == 0;
  return owner && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Null on every failure, with the reason logged.
std::unique_ptr<Component> loadComponent(const std::u16string &name, const std::u16string &path) {
  const std::string narrowPath = toUtf8(path);
  TKELLogAutoTicks ticks("tarcline_impl::loadComponetByFilename");
  KEL_Log_Info("componet filename:%s", narrowPath.c_str());
  if (narrowPath.empty()) return nullptr;
  std::string why;
  if (!isTrustedLibrary(narrowPath, why)) {
    KEL_Log_Error("tarcline_impl::getComponet(),refuse to load %s: %s", narrowPath.c_str(),
                  why.c_str());
    return nullptr;
  }
  auto component = std::make_unique<Component>();
  // Libraries find their own dependencies through their RUNPATH, so the
  // search path needs no change here.
  component->library = kel::platform::SharedLibrary(narrowPath);
  if (!component->library.loaded()) {
    KEL_Log_Error("tarcline_impl::getComponet(),load %s failed! ref following:",
                  narrowPath.c_str());
    KEL_Log_Error("%s", component->library.errorText().c_str());
    return nullptr;
  }
  KEL_Log_Info("tarcline_impl::getComponet(),load %s success!", narrowPath.c_str());
  const auto create = component->library.function<CreateInterfaceObject>("createInterfaceObject");
  if (create == nullptr) {
    KEL_Log_Error(
        "tarcline_impl::onCreateInterfaceObject(),get procedure createInterfaceObject failed!");
    return nullptr;
  }
  // The factory's contract: "brcomponet" is answered with a backup component.
  auto *object = static_cast<TIBackUpRestoreComponet *>(create(u"brcomponet", 0));
  // Returning here drops the new Component, and the library it holds with it.
  if (object == nullptr) return nullptr;
  component->object.take(object);
  component->name = name;
  component->path = path;
  return component;
}

bool sameNameIgnoringCase(const std::u16string &a, const std::u16string &b) {
  return KEL_stricmp(toUtf8(a).c_str(), toUtf8(b).c_str()) == 0;
}

} // namespace

// The checks apply to the file realpath resolves to, so a symbolic link is judged by its target,
// and the folder checked is the target's own folder.
bool isTrustedLibrary(const std::string &path, std::string &why) {
  if (path.empty() || path.front() != '/') {
    why = "not an absolute path";
    return false;
  }
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) {
    why = "file not found";
    return false;
  }
  struct stat info {};
  if (::stat(resolved, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "not a regular file";
    return false;
  }
  if (!safeOwnerAndRights(info)) {
    why = "the file may be changed by other users";
    return false;
  }
  const std::string folder = std::filesystem::path(resolved).parent_path().string();
  struct stat folderInfo {};
  if (::stat(folder.c_str(), &folderInfo) != 0 || !safeOwnerAndRights(folderInfo)) {
    why = "its folder may be changed by other users";
    return false;
  }
  return true;
}

// prepared is a copy, so the caller's list stays as it was. Registered components come first, in
// subkey order, then the remaining prepared items. Without the root key only prepared items are
// loaded.
std::vector<std::unique_ptr<Component>> loadComponents(std::vector<PreparedItem> prepared) {
  TKELLogAutoTicks ticks("tarcline_impl::componets_count");
  std::vector<std::unique_ptr<Component>> list;
  const auto root = kel::platform::SettingsKey::open(kComponentsKey);
  if (root) {
    KEL_Log_Info("found registry:%s", kComponentsKey);
    for (const std::string &subKeyName : root->subKeyNames()) {
      KEL_Log_Info("componet name:%s", subKeyName.c_str());
      const auto key = root->openSubKey(subKeyName);
      if (!key) {
        setLastErrorFormatted(KEL_ERROR_OTHER, "open componet regkey failed:%s",
                              subKeyName.c_str());
        // Asserts in the log and goes on with the other subkeys.
        KEL_Log_AssertA(false, __FILE__, __LINE__);
        continue;
      }
      const std::u16string name = toUtf16(subKeyName);
      auto component = loadComponent(name, key->readString("dllpath").value_or(u""));
      if (!component) continue;
      // A missing "appid" value gives 0.
      component->appid = key->readDword("appid").value_or(0);
      list.push_back(std::move(component));
      // Reached only when the registered library loaded, so a prepared item with the name of a
      // registered component that failed to load is still tried below.
      std::erase_if(prepared, [&](const PreparedItem &item) {
        if (!sameNameIgnoringCase(item.name, name)) return false;
        KEL_Log_Info("componet alread exist in registry,so ignore %s", subKeyName.c_str());
        return true;
      });
    }
  }
  for (const PreparedItem &item : prepared) {
    auto component = loadComponent(item.name, item.path);
    if (component) list.push_back(std::move(component));
  }
  return list;
}

// Index of the first match, so with duplicate names a registered component wins over a prepared
// one; -1 when none matches.
int findComponent(const std::vector<std::unique_ptr<Component>> &list, const std::u16string &name) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (sameNameIgnoringCase(list[i]->name, name)) return static_cast<int>(i);
  return -1;
}

} // namespace arcline
