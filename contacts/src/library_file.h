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
  // file is open or its table cannot be made. The first use on a file makes
  // the table, with a contact for each member already there, so that every
  // member has one from the start.
  std::optional<ContactStore> store();
  // Forget what is known of the open file's table (another file may follow).
  void forget() { knownFile_.clear(); }

private:
  std::string knownFile_; // connection id and path of the file with the table
};

// Opens the library file named in the settings on the shared connection when
// none is open (as the library's own backup component does): false when it
// cannot be opened.
bool openStoredLibraryFile();

} // namespace orlix_contacts
