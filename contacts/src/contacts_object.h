// The contacts object that orlix_db loads (tcontacts_interface): contacts
// kept in the table "contacts" of whatever library file the shared
// connection has open. It learns of new and closed files through the
// connection notifications and then looks for its table again.
#pragma once

#include "orlix_db/contacts.h"

namespace orlix_contacts {

// A new contacts object, count 0.
tcontacts_interface *newContactsObject();

} // namespace orlix_contacts
