// Where the backup manager (savrix) keeps its packages: the folder of the
// last package it wrote or read ("lastfilename" under
// "Software\talvane\savrix" in the settings store), or the documents folder
// when it has none yet, as the backup manager itself proposes.
#pragma once

#include <QString>

namespace desk {

QString backupPackagesFolder();

} // namespace desk
