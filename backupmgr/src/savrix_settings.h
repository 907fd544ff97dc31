// The backup manager's settings: "lastfilename" under
// "Software\talvane\savrix" in the settings store.
#pragma once

#include <QString>

namespace savrix {

QString readLastFileName();
void writeLastFileName(const QString &fileName);

} // namespace savrix
