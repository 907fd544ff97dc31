// The database switch of the main-window tests: the test's library file is
// already open (LibraryFixture), so opening, closing and reopening do
// nothing and always succeed.
#pragma once

#include "database_switch.h"

namespace desk_test {

class OpenDatabase : public desk::DatabaseSwitch {
public:
  void closeDatabase() override {}
  bool openDatabase(const QString &, const QString &, QString *) override { return true; }
  void reopenConfiguredDatabase() override {}
  QString storedPassPhrase() override { return {}; }
};

} // namespace desk_test
