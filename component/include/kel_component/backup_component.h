// The contract between the backup engine and the components it backs up.
//
// A component is a library that the engine loads at run time through its
// settings-store entry, without linking against it, and asks its factory,
// createInterfaceObject, for a backup component object. Through it the engine
// has the component write its data into a data file, filling a data summary
// block that becomes the package's manifest, and merge such a file back. The
// engine describes what a package holds in a package summary object.
//
// Only this header crosses between engine and component: its classes and
// structures keep their binary layout (field sizes and order, the order of the
// virtual operations after interface_classbase's), which both sides and the
// packages written by older versions rely on. Every object is reference
// counted (interface_classbase): it leaves its factory with count 0 and its
// receiver takes the first reference. Nothing here is locked: each object is
// used from one thread.
#pragma once

#include "kel_common/files_confirm.h"
#include "kel_db/interface_classbase.h"

#include <stdint.h>

// The interfaces are implemented in one library and called from another, so
// their type information is visible from every library that includes them.
#define KEL_COMPONENT_API __attribute__((visibility("default")))

// One entry of the data summary: a kind of data and how many records of it
// the export wrote.
struct tdatainfo {
  char dataname[1024]; // zero-terminated UTF-8
  int32_t recordcount;
};

// The data summary block the caller zeroes and the export fills (at most
// 1023 of the 1024 entries are ever used).
struct tdatasummary {
  tdatainfo items[1024];
  int32_t count;
};

// What a package holds, or what the last backup or restore did: groups (one
// per component) of named record counts.
class KEL_COMPONENT_API TIPackageSummary : public interface_classbase {
public:
  virtual int getGroupCount() = 0;
  // 0 when group is out of range.
  virtual int getItemCount(int group) = 0;
  // Null when group or item is out of range; valid while the summary lives.
  virtual const tdatainfo *getItem(int group, int item) = 0;
  // UTF-8 name, or null when group is out of range.
  virtual const char *getGroupName(int group) = 0;
};

// An application of the maker's family of programs.
class KEL_COMPONENT_API TIAppObject : public interface_classbase {
public:
  // A constant UTF-16 identifier of the application.
  virtual const char16_t *getAppID() = 0;
  virtual const char16_t *getAppName() = 0;
  virtual const char16_t *getDescription() = 0;
  // Starts the application's program; non-zero when it was started. The
  // argument is not used.
  virtual int runApp(int reserved) = 0;
};

// The backup component: an application whose data the engine can back up.
class KEL_COMPONENT_API TIBackUpRestoreComponet : public TIAppObject {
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

// Both sides were built apart: a change of these sizes is a change of contract.
static_assert(sizeof(tdatainfo) == 1028, "tdatainfo: 1024 text bytes and a 32-bit count");
static_assert(sizeof(tdatasummary) == 1024 * sizeof(tdatainfo) + 4,
              "tdatasummary: 1024 entries and a 32-bit count");
