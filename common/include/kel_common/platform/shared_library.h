// A shared object loaded at run time (dlopen), unloaded when the object is
// destroyed. Failures keep the loader's own text (dlerror) for the log.
#pragma once

#include "kel_common/export.h"

#include <string>

namespace kel::platform {

class KEL_COMMON_API SharedLibrary {
public:
  SharedLibrary() = default;
  // Loads the library at path (all symbols resolved now, kept local).
  explicit SharedLibrary(const std::string &path);
  ~SharedLibrary();
  SharedLibrary(SharedLibrary &&other) noexcept;
  SharedLibrary &operator=(SharedLibrary &&other) noexcept;
  SharedLibrary(const SharedLibrary &) = delete;
  SharedLibrary &operator=(const SharedLibrary &) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string &path() const { return path_; }
  // The loader's text for the last failed load or look-up; empty otherwise.
  const std::string &errorText() const { return errorText_; }

  // Address of an exported symbol, or null (errorText() says why).
  void *symbol(const char *name);
  // The exported function name as a pointer of type Function, or null.
  template <typename Function> Function function(const char *name) {
    return reinterpret_cast<Function>(symbol(name));
  }

  // Unloads now (nothing when not loaded).
  void unload();

private:
  void *handle_ = nullptr;
  std::string path_;
  std::string errorText_;
};

} // namespace kel::platform
