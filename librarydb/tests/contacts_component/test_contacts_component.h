// The test contacts component: an in-memory stand-in for the maker's contacts
// application, built as a loadable module. Its factory createInterfaceObject
// answers "app.interface.obj" with a ttestcontacts_interface object.
//
// Besides the operations the system calls, the object keeps a journal of the
// notifications it received, which tests read through the extra operation
// below (reached through the table of virtual operations, so the tests need
// no symbol of the module).
#pragma once

#include "orlix_db/contacts.h"

class ttestcontacts_interface : public tcontacts_interface {
public:
  // The notifications received so far, one word each, separated by ",":
  // "made", "beforeopen-event", "beforeopen", "closed".
  virtual const char *journal() = 0;
  virtual int contactCount() = 0;
};
