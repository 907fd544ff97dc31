// The database switches of the main-window tests. OpenDatabase: the test's
// library file is already open (LibraryFixture), so opening, closing and
// reopening do nothing and always succeed. NoDatabase: there is no library
// file, and every opening fails.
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

class NoDatabase : public desk::DatabaseSwitch {
public:
  void closeDatabase() override {}
  bool openDatabase(const QString &, const QString &, QString *errorText) override {
    *errorText = QStringLiteral("no database in this test");
    return false;
  }
  void reopenConfiguredDatabase() override {}
  QString storedPassPhrase() override { return {}; }
};

} // namespace desk_test
