// Choosing and opening the database file at start-up.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace desk {

class TAppSettings;

// Asked when a database file lies in the program folder and the settings
// name another: true to use the program-folder file.
using ProgramFolderFileQuestion =
    std::function<bool(const QString &programFolderFile, const QString &configuredFile)>;

// The question as the desk asks it: TconfirmselectdbfileForm, modal.
bool askWithConfirmSelectDbFileForm(const QString &programFolderFile,
                                    const QString &configuredFile);

// Chooses the database file and opens it. A program-folder file the user
// chose becomes DBFileName only once it has opened; when it does not open,
// the user is told and the configured file is opened instead.
//
// A new database is created without asking only on a first start: when no
// database file was stored in the settings and mayCreateDefault is set (the
// settings were not lost). Otherwise a configured file that is missing or
// does not open is never replaced behind the user's back: a message names
// the file and the reason and offers to locate the file, to create a new
// library at a place the user chooses, or to quit. False when the user
// quits. After opening, a database that cannot be changed (read-only file
// or folder, full disk) is reported at once.
bool handle_dbfile_check(TAppSettings &settings, const QString &programFolderFile,
                         const ProgramFolderFileQuestion &askUseProgramFolderFile,
                         bool mayCreateDefault = true);

// The start-up of the library after the settings were read: tells the user
// once what the settings store repaired (or that it cannot be read), then
// handle_dbfile_check, where a first-start default counts only when the
// settings were not lost.
bool openLibraryAtStartup(TAppSettings &settings,
                          const ProgramFolderFileQuestion &askUseProgramFolderFile);

} // namespace desk
