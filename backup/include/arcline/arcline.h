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

// Results of backup: one number may mean another thing for a restore.
enum ArclineBackupResult : int {
  ARCLINE_BACKUP_DONE = 1,
  // Bad arguments or no temporary folder.
  ARCLINE_BACKUP_BAD_ARGUMENTS = -1,
  // The working folder was not made, or the user cancelled.
  ARCLINE_BACKUP_NO_FOLDER_OR_CANCELLED = -2,
  // A component is missing or its export failed, or the manifest was not written.
  ARCLINE_BACKUP_EXPORT_FAILED = -3,
  // The zip archive was not made.
  ARCLINE_BACKUP_ARCHIVE_FAILED = -5,
  // The zip archive was not read back.
  ARCLINE_BACKUP_ARCHIVE_UNREADABLE = -6,
  // The package was not created.
  ARCLINE_BACKUP_PACKAGE_NOT_CREATED = -7,
  // Writing the package failed.
  ARCLINE_BACKUP_WRITE_FAILED = -8,
};

// Results of restore.
enum ArclineRestoreResult : int {
  ARCLINE_RESTORE_DONE = 1,
  // The user went on past a component that failed or is missing; the other
  // files were restored (the error text names what was not).
  ARCLINE_RESTORE_PARTLY = 0,
  // Bad arguments, no temporary folder, restore folder not made, package not opened.
  ARCLINE_RESTORE_BAD_ARGUMENTS = -1,
  // The package is too short, its header or content damaged, or its two manifests differ.
  ARCLINE_RESTORE_DAMAGED = -2,
  // The manifest was not read.
  ARCLINE_RESTORE_NO_MANIFEST = -3,
  // The manifest was not parsed.
  ARCLINE_RESTORE_MANIFEST_INVALID = -4,
  // Extraction refused or failed, or the user stopped at a question.
  ARCLINE_RESTORE_STOPPED = -5,
  // A data file is missing or its name leaves the restore folder.
  ARCLINE_RESTORE_DATA_FILE_MISSING = -6,
  // Cancelled inside a component.
  ARCLINE_RESTORE_CANCELLED = -7,
};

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
