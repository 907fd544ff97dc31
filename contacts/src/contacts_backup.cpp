/*
 * Implements the contacts backup component. Each export or import clears the error state, turns
 * the UTF-16 path into UTF-8, makes sure a library file is open and takes a ContactStore from
 * library_, then hands the work to the data-file functions. Every failure is logged with the last
 * error text and returned as -1.
 */
#include "contacts_backup.h"

#include "contacts_data_file.h"
#include "library_file.h"

#include "kel_common/log.h"
#include "kel_common/strings_wide.h"
#include "orlix_db/shared_connection.h"

#include <string>

namespace orlix_contacts {
namespace {

// A null path gives an empty string, which both exportData and importData treat as failure.
std::string utf8Path(const char16_t *path) {
  if (path == nullptr) return {};
  TWideString wide(path);
  return wide.utf8().p();
}

class ContactsBackup final : public TIBackUpRestoreComponet {
public:
  ContactsBackup() { KEL_Log_Info("contacts_brobject::contacts_brobject"); }
  ~ContactsBackup() override { KEL_Log_Info("contacts_brobject::~contacts_brobject"); }

  const char16_t *getAppID() override { return u"contacts"; }
  const char16_t *getAppName() override { return u"联系人"; }
  const char16_t *getDescription() override { return u"会员联系方式"; }
  // The contacts have no program of their own.
  int runApp(int) override { return 0; }

  int exportData(const char16_t *path, const KEL_ExportCallbacks *callbacks,
                 tdatasummary *summary) override {
    clearLastError();
    const std::string file = utf8Path(path);
    if (file.empty() || !openStoredLibraryFile()) return failed("export");
    auto store = library_.store();
    if (!store) return failed("export");
    return exportContacts(*store, file.c_str(), callbacks, summary) == 1 ? 1 : failed("export");
  }

  int importData(const char16_t *path, const KEL_ImportCallbacks *callbacks) override {
    clearLastError();
    const std::string file = utf8Path(path);
    if (file.empty() || !openStoredLibraryFile()) return failed("import");
    auto store = library_.store();
    if (!store) return failed("import");
    // The transaction that importContacts opens is on the process's current connection, while the
    // rows are written through the store that library_ gives.
    return importContacts(*orlix_current_db(), *store, file.c_str(), callbacks) == 1
               ? 1
               : failed("import");
  }

  // There is never an import summary for contacts: the engine always receives null.
  TIPackageSummary *getImportSummary() override { return nullptr; }

private:
  static int failed(const char *what) {
    KEL_Log_Error("contacts_brobject: %s failed: %s", what,
                  getLastErrorText() != nullptr ? getLastErrorText() : "");
    return -1;
  }

  // Stays with the object for its whole lifetime, across every export and import it runs.
  LibraryFile library_;
};

} // namespace

TIBackUpRestoreComponet *newContactsBackup() {
  return new ContactsBackup();
}

} // namespace orlix_contacts
