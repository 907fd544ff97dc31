// The backup components the engine works with: those registered under
// "SOFTWARE\talvane\componets\quorbel_br\" (one sub-key per component with
// "dllpath" and "appid"), then the prepared items the caller added. Each
// library is loaded by path and asked for its "brcomponet" object.
//
// A settings value names code that this process will run, so a library is
// loaded only from an absolute path to a regular file that is owned by the
// user or root and that neither the group nor others may write, in a folder
// others may not write either.
#pragma once

#include "arcline/arcline.h"
#include "kel_common/platform/shared_library.h"
#include "kel_db/ref.h"

#include <memory>
#include <string>
#include <vector>

namespace arcline {

struct Component {
  kel::platform::SharedLibrary library;
  // Declared after the library: the object is released before the library
  // that holds its code goes.
  kel::db::Ref<TIBackUpRestoreComponet> object;
  std::int64_t appid = 0;
  std::u16string name;
  std::u16string path;

  Component() = default;
  Component(const Component &) = delete;
  Component &operator=(const Component &) = delete;
};

struct PreparedItem {
  std::u16string name;
  std::u16string path;
};

// Fills the list once (log block "tarcline_impl::componets_count").
std::vector<std::unique_ptr<Component>> loadComponents(std::vector<PreparedItem> prepared);

// True when path may be loaded (see above); why says otherwise.
bool isTrustedLibrary(const std::string &path, std::string &why);

// Index of the component of that name (case-insensitive), or -1.
int findComponent(const std::vector<std::unique_ptr<Component>> &list, const std::u16string &name);

} // namespace arcline
