// Moving the database file to another place without ever losing it.
//
// The new copy is written under a temporary name in the target folder,
// flushed to disk and renamed into place; it must then open as a library
// database with the stored pass phrase before the old file is deleted. When
// anything fails on the way, the old file stays the database and is opened
// again, and the error text tells the user why.
#pragma once

#include <QString>

namespace desk {

// What a move needs of the library database; the desk's implementation goes
// through library_access, tests give their own.
class DatabaseSwitch {
public:
  virtual ~DatabaseSwitch() = default;
  // Releases the desk-wide table objects and closes the shared connection.
  virtual void closeDatabase() = 0;
  // Opens path as a library database with the pass phrase and creates the
  // desk-wide table objects again. False (with the reason) when it does not
  // open as a library database.
  virtual bool openDatabase(const QString &path, const QString &passPhrase, QString *errorText) = 0;
  // Opens the database file configured in the settings again, after a
  // failed move.
  virtual void reopenConfiguredDatabase() = 0;
  // The pass phrase stored with the database settings.
  virtual QString storedPassPhrase() = 0;
};

// True when both paths name one file: same device and inode once symbolic
// links are resolved. False when either does not exist.
bool sameFile(const QString &first, const QString &second);

// Copies from to to through a temporary file beside to (mode 0600), flushed
// and renamed over to. On failure to is untouched and the reason is given.
bool copyFileDurably(const QString &from, const QString &to, QString *errorText);

// Moves (or, with a file already at newPath and overwrite false, switches to)
// the database. True when the database now lives at newPath; the caller then
// stores newPath as DBFileName.
bool moveDatabase(DatabaseSwitch &database, const QString &oldPath, const QString &passPhrase,
                  const QString &newPath, QString *errorText, bool overwrite);

} // namespace desk
