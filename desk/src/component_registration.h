// The desk's entries in the settings store through which the backup engine
// finds its backup components ("...\quorbel_br\<id>") and the family's
// programs find the applications ("...\appobjects\<id>"): the library
// database ("orlix") and, when it is installed beside it, the contacts
// component ("contacts"). They are written at start when missing or naming
// another library file, so that a fresh installation works without a
// separate set-up step. They must be written before the library database is
// first used, which is when it loads the contacts component.
#pragma once

#include <QString>

namespace desk {

// Registers libraryPath (the full path of liborlix_db.so); false when the
// file does not exist or the store cannot be written.
bool registerComponentEntries(const QString &libraryPath);

// The contacts component's library file beside the library database's
// (liborlix_db.so.0.2 -> liborlix_contacts.so.0.2 in the same folder).
QString contactsLibraryBeside(const QString &libraryPath);

// Registers the contacts component at contactsPath as the application and
// the backup component "contacts". False, and nothing written, when the file
// does not exist (the desk then runs without contact details), or when the
// store cannot be written.
bool registerContactsEntries(const QString &contactsPath);

} // namespace desk
