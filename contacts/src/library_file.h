// The library's database file as the contacts component reaches it: the
// shared connection of orlix_db, and whether the open file holds the
// contacts table. Never used while orlix_db is being loaded or unloaded (the
// component's objects touch it only in their operations).
#pragma once

#include "contact_store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace orlix_contacts {

class LibraryFile {
public:
  // The store on the open library file, or nothing (error state set) when no
  // file is open. For writing, the table is made when the file lacks it; for
  // reading, a file without the table gives nothing and no error.
  std::optional<ContactStore> forWriting();
  std::optional<ContactStore> forReading();
  // Forget what is known of the open file's table (another file may follow).
  void forget() { knownFile_.clear(); }

private:
  std::optional<ContactStore> store(bool create);
  std::string knownFile_; // connection id and path of the file with the table
};

// Opens the library file named in the settings on the shared connection when
// none is open (as the library's own backup component does): false when it
// cannot be opened.
bool openStoredLibraryFile();

} // namespace orlix_contacts
