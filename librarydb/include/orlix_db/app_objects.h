// The library database as a component of the maker's family of programs.
// Other programs load liborlix_db.so through its settings-store entry, without
// linking against it, and ask its one factory, createInterfaceObject, for
//  - "brcomponet": the backup component, through which the backup engine
//    writes the library's data into a package and reads it back (the XML data
//    file of orlix_db/data_file.h);
//  - "app.interface.obj": the application object, which names the library
//    application and can start the desk program.
// Both are reference counted (interface_classbase): an object leaves the
// factory with count 0 and its receiver takes the first reference. Their
// virtual operations keep this order, which the programs rely on. Not locked:
// each object is used from one thread.
#pragma once

#include "kel_component/backup_component.h"
#include "orlix_db/data_file.h"
#include "orlix_db/export.h"

#include <stdint.h>

// The application object; TIAppObject and the backup component's interface
// are the component contract's.
class ORLIX_DB_API TIOrlixObject : public TIAppObject {};

extern "C" {
// identifier (compared exactly) "brcomponet" gives a new backup component,
// "app.interface.obj" a new application object, each with count 0; anything
// else, null or empty gives null. reserved is not used.
ORLIX_DB_API interface_classbase *createInterfaceObject(const char16_t *identifier,
                                                        intptr_t reserved);
}
