// Short Chinese reasons for what went wrong with a file, shown to the user
// after the file's name. The system's error numbers and the database
// engine's error texts are mapped onto a few reasons a user can act on: not
// found, no permission, not a library database or wrong pass phrase, disk
// full, read-only.
#pragma once

#include <QString>

namespace desk {

// The reason for a failed system call on a file (an errno value).
QString systemFailureReason(int error);

// Why the database file at path did not open, from the state of the file
// and the engine's error text.
QString databaseFailureReason(const QString &path, const QString &engineText);

// Why changes to the database file at path cannot be saved (the file or its
// folder is read-only, or the disk is full); empty when they can.
QString databaseWriteProblem(const QString &path);

// Why a file cannot be written into the folder (it is missing, not a folder,
// read-only, or has too little room for bytesNeeded); empty when it can.
QString targetFolderProblem(const QString &folder, qint64 bytesNeeded);

} // namespace desk
