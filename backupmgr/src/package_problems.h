// What the backup manager tells the user about a package it cannot read or
// restore: the reason in Chinese and what to do next. The engine's own text
// (English, for the maintainer) goes to the log only.
#pragma once

#include <QString>

namespace savrix {

// The reason for a package that arcline_check_package found fault with
// (arcline/package_check.h); for a sound package, that its content is
// damaged.
QString packageProblemText(int packageCheck);

// Why the package at path could not be listed (the engine's extract summary
// returned nothing).
QString unreadablePackageReason(const QString &path);

// Why the restore of the package at path ended with result (below 1, not a
// cancel). errorQuestion is the engine's last error question of the run,
// at which the user may have stopped.
QString failedImportReason(int result, const QString &path, const QString &errorQuestion);

} // namespace savrix
