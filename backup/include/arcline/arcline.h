// The backup engine: writes backup packages of the components registered in
// the settings store under "SOFTWARE\talvane\componets\quorbel_br\" and
// restores packages into them.
//
// A package is a small header carrying the manifest in plain text followed
// by a zip archive of the components' data files. The archive is only
// scrambled with a constant byte, not enciphered: anyone holding the file can
// read it, so packages are created readable by their owner only.
//
// Objects are reference counted (interface_classbase): they leave their
// factory with count 0 and the receiver takes the first reference. The
// virtual operations keep their order, which the backup manager relies on.
// Nothing is locked: one backup or restore at a time per engine, on the
// caller's thread, and the callbacks are called on that thread.
#pragma once

#include "arcline/export.h"
#include "kel_common/files_confirm.h"
#include "kel_component/backup_component.h"

#include <stdint.h>

// Results of backup and restore:
//   1  success
//   0  restore: the user went on past a component that failed or is missing;
//      the other files were restored (the error text names what was not)
//  -1  bad arguments, no temporary folder, restore folder not made, package
//      not opened
//  -2  backup: working folder not made or cancelled; restore: package too
//      short, its header or content damaged, or its two manifests differ
//  -3  backup: a component missing or its export failed, manifest not written;
//      restore: manifest not read
//  -4  restore: manifest not parsed
//  -5  backup: zip archive not made; restore: extraction refused or failed,
//      or the user stopped at a question
//  -6  backup: zip archive not read back; restore: a data file is missing or
//      its name leaves the restore folder
//  -7  backup: package not created; restore: cancelled inside a component
//  -8  backup: package write failed
// The previous package at the path stays untouched unless the result is 1.
class ARCLINE_API TIArcline : public interface_classbase {
public:
  // Components that are not in the settings store (names and absolute
  // library paths, UTF-16); used when the component list is first filled.
  virtual int setPrepareItems(const char16_t *const *names, const char16_t *const *paths,
                              int count) = 0;
  // Number of loaded components (the list is filled on the first call).
  virtual int getComponetCount() = 0;
  // The component at index (borrowed), or null (error code 1).
  virtual TIBackUpRestoreComponet *getComponet(int index) = 0;
  // Its library path, or null (error code 1).
  virtual const char16_t *getComponetPath(int index) = 0;
  // Writes a package of the components at the indexes (every component when
  // indexes is null or count < 1) to packagePath.
  virtual int backup(const int64_t *indexes, int count, const char16_t *packagePath,
                     const KEL_ExportCallbacks *callbacks) = 0;
  // Restores the files at the positions (every file of the package when
  // positions is null or count < 1); positions count the manifest's file
  // entries from 0.
  virtual int restore(const int64_t *positions, int count, const char16_t *packagePath,
                      const KEL_ImportCallbacks *callbacks) = 0;
  // What the package holds, read from its header only; null on failure. The
  // engine keeps one reference until the next call; callers add their own.
  virtual TIPackageSummary *extractSummary(const char16_t *packagePath) = 0;
  // The summary of the last backup or restore, or null (same ownership).
  virtual TIPackageSummary *getLastSummary() = 0;
  // backup() of the one component of that name (case-insensitive); -1 when
  // there is none.
  virtual int backupByName(const char16_t *name, const char16_t *packagePath,
                           const KEL_ExportCallbacks *callbacks) = 0;
};

extern "C" {
// A new engine with count 0.
ARCLINE_API TIArcline *create_com_arcline_object();
}
