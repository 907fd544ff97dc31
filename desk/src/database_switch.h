// The desk's DatabaseSwitch: closes and opens the shared connection of the
// library database together with the desk-wide table objects.
#pragma once

#include "database_move.h"

namespace desk {

class LibraryDatabaseSwitch : public DatabaseSwitch {
public:
  void closeDatabase() override;
  bool openDatabase(const QString &path, const QString &passPhrase, QString *errorText) override;
  void reopenConfiguredDatabase() override;
  QString storedPassPhrase() override;
};

} // namespace desk
