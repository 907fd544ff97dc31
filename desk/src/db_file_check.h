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
bool handle_dbfile_check(TAppSettings &settings, const QString &programFolderFile,
                         const ProgramFolderFileQuestion &askUseProgramFolderFile);

} // namespace desk
