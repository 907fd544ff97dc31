#include "database_switch.h"

#include "failure_reasons.h"
#include "library_access.h"

#include <kel_common/log.h>

namespace desk {

void LibraryDatabaseSwitch::closeDatabase() {
  library::deinit_db();
  // The book-folder table lives until the program ends, but it holds the
  // connection too: the file is only released once it is gone as well.
  library::releaseProgramObjects();
  library::orlix_close_db();
}

bool LibraryDatabaseSwitch::openDatabase(const QString &path, const QString &passPhrase,
                                         QString *errorText) {
  library::orlix_open_db();
  const int result = library::bookDB_check_and_create_db(path, passPhrase, 0);
  if (result < 1) {
    KEL_Log_Error("moveDatabase():check_and_create_db failed.");
    *errorText = databaseFailureReason(path, library::lastErrorText());
    library::orlix_close_db();
    return false;
  }
  if (library::check_integrity_db() != 1) {
    *errorText = QStringLiteral("数据库有错误");
    library::orlix_close_db();
    return false;
  }
  library::init_db();
  return true;
}

void LibraryDatabaseSwitch::reopenConfiguredDatabase() {
  library::orlix_open_db();
  if (library::bookDB_check_and_create_db(QString(), QString(), 1) < 1)
    KEL_Log_Error("reopen configured database failed:%s",
                  library::lastErrorText().toUtf8().constData());
  else
    library::init_db();
}

QString LibraryDatabaseSwitch::storedPassPhrase() {
  return library::storedPassPhrase();
}

} // namespace desk
