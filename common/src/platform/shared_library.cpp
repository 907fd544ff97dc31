/*
 * Wraps a dlopen handle that the object owns and closes on destruction or when another library is
 * moved over it, keeping the path and the text of the last loader failure.
 */
#include "kel_common/platform/shared_library.h"

#include <dlfcn.h>
#include <utility>

namespace kel::platform {
namespace {

// dlerror returns the thread's last loader error and clears it; fallback covers a failure that
// left no text.
std::string loaderError(const char *fallback) {
  const char *text = ::dlerror();
  return text ? text : fallback;
}

} // namespace

SharedLibrary::SharedLibrary(const std::string &path) : path_(path) {
  if (path.empty()) {
    errorText_ = "empty library path";
    return;
  }
  ::dlerror(); // forget an older failure of this thread
  // RTLD_NOW resolves every symbol at load, so a missing one fails here rather than at its first
  // call; RTLD_LOCAL keeps this library's symbols out of lookups for later loads.
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) errorText_ = loaderError("cannot load library");
}

SharedLibrary::~SharedLibrary() {
  unload();
}

SharedLibrary::SharedLibrary(SharedLibrary &&other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), path_(std::move(other.path_)),
      errorText_(std::move(other.errorText_)) {}

SharedLibrary &SharedLibrary::operator=(SharedLibrary &&other) noexcept {
  if (this != &other) {
    unload();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    errorText_ = std::move(other.errorText_);
  }
  return *this;
}

void *SharedLibrary::symbol(const char *name) {
  if (!handle_ || !name) {
    errorText_ = handle_ ? "no symbol name" : "library not loaded";
    return nullptr;
  }
  ::dlerror();
  void *address = ::dlsym(handle_, name);
  if (address) {
    errorText_.clear();
    return address;
  }
  errorText_ = loaderError("symbol not found");
  return nullptr;
}

void SharedLibrary::unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
}

} // namespace kel::platform
