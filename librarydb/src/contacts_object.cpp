// The library's contacts component: one loader for the process, reached by
// the exported functions and by the library's own code.
#include "contacts_loader.h"
#include "library_lifetime.h"
#include "registered_apps.h"

tcontactsLoader &contactsLoader() {
  static tcontactsLoader loader(registeredApps());
  return loader;
}

tcontacts_interface *getContactsObject(void) {
  ensureLibraryLoaded();
  return contactsLoader().object();
}

int loadCreateAppInterfaceObject(void) {
  ensureLibraryLoaded();
  return contactsLoader().load();
}
