// The contacts component's backup component ("brcomponet"): the backup
// engine lists it as "contacts" beside the library's own component and
// writes its data file "contacts.xml" into the same package. It works on the
// library file named in the settings, opening it when the process has none
// open (the backup manager's case).
#pragma once

#include "orlix_db/app_objects.h"

namespace orlix_contacts {

// A new backup component, count 0.
TIBackUpRestoreComponet *newContactsBackup();

} // namespace orlix_contacts
