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

#include "kel_common/files_confirm.h"
#include "kel_db/interface_classbase.h"
#include "orlix_db/data_file.h"
#include "orlix_db/export.h"

#include <stdint.h>

// The backup engine's summary of a package; defined by the engine.
class TIPackageSummary;

class ORLIX_DB_API TIAppObject : public interface_classbase {
public:
  // A constant UTF-16 identifier of the application.
  virtual const char16_t *getAppID() = 0;
  virtual const char16_t *getAppName() = 0;
  virtual const char16_t *getDescription() = 0;
  // Starts the application's program; non-zero when it was started. The
  // argument is not used.
  virtual int runApp(int reserved) = 0;
};

class ORLIX_DB_API TIBackUpRestoreComponet : public TIAppObject {
public:
  // Writes the component's data into the data file at path (UTF-16), filling
  // summary; 1 on success, -1 on failure.
  virtual int exportData(const char16_t *path, const KEL_ExportCallbacks *callbacks,
                         tdatasummary *summary) = 0;
  // Merges the data file at path back; 1 on success, -1 on failure.
  virtual int importData(const char16_t *path, const KEL_ImportCallbacks *callbacks) = 0;
  // What the last import brought, or null.
  virtual TIPackageSummary *getImportSummary() = 0;
};

class ORLIX_DB_API TIOrlixObject : public TIAppObject {};

extern "C" {
// identifier (compared exactly) "brcomponet" gives a new backup component,
// "app.interface.obj" a new application object, each with count 0; anything
// else, null or empty gives null. reserved is not used.
ORLIX_DB_API interface_classbase *createInterfaceObject(const char16_t *identifier,
                                                        intptr_t reserved);
}
