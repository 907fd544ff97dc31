#include "library_lifetime.h"

#include "contacts_loader.h"
#include "string_table.h"

namespace {

class tlibraryLifetime {
public:
  tlibraryLifetime() {
    registerStringTable();
    contactsLoader().object();
    openSharedConnection();
  }
  ~tlibraryLifetime() {
    closeSharedConnection(false);
    contactsLoader().unload();
  }
  tlibraryLifetime(const tlibraryLifetime &) = delete;
  tlibraryLifetime &operator=(const tlibraryLifetime &) = delete;
};

} // namespace

void ensureLibraryLoaded() {
  // Destroyed (unload steps) when the library is unloaded or at exit, before
  // the loader it uses, which was made while it was being made.
  static tlibraryLifetime lifetime;
}
