// The desk's entries in the settings store through which the backup engine
// finds the library database's backup component ("...\quorbel_br\orlix") and
// the family's programs find the desk ("...\appobjects\orlix"). They are
// written at start when missing or naming another library file, so that a
// fresh installation works without a separate set-up step.
#pragma once

#include <QString>

namespace desk {

// Registers libraryPath (the full path of liborlix_db.so); false when the
// file does not exist or the store cannot be written.
bool registerComponentEntries(const QString &libraryPath);

} // namespace desk
