// What is wrong with a backup package file, in terms a person can act on:
// the backup manager tells the user this, in the user's language, when the
// engine refuses a package (the engine's error text is for the log).
#pragma once

#include "arcline/export.h"

// Results of arcline_check_package.
enum ArclinePackageCheck {
  // The header and the manifest read: whatever failed lies in the content.
  ARCLINE_PACKAGE_SOUND = 1,
  // The file cannot be opened (missing, no permission, not a regular file).
  ARCLINE_PACKAGE_UNOPENED = -1,
  // The file is empty.
  ARCLINE_PACKAGE_EMPTY = -2,
  // The file is no backup package (another kind of file).
  ARCLINE_PACKAGE_FOREIGN = -3,
  // The package ends before its sizes say it does: cut short.
  ARCLINE_PACKAGE_CUT_SHORT = -4,
  // The package's header or manifest is damaged.
  ARCLINE_PACKAGE_DAMAGED = -5,
};

extern "C" {
// Reads the header and the manifest of the package at packagePath (UTF-16)
// and says what is wrong with them; the content is not unpacked. Logged; the
// error state is left alone.
ARCLINE_API int arcline_check_package(const char16_t *packagePath);
}
