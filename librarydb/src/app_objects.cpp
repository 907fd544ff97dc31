// The backup component and the application object handed out by
// createInterfaceObject.
#include "orlix_db/app_objects.h"

#include "registered_apps.h"
#include "string_table.h"

#include "kel_common/log.h"
#include "kel_common/platform/process_start.h"
#include "kel_common/strings_ansi.h"
#include "kel_common/strings_wide.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

#include <string>
#include <string_view>

namespace {

constexpr const char16_t *kAppID = u"orlix";
// The desk program, which is installed beside the programs that load this
// library (the backup manager, the desk itself).
constexpr const char *kDeskProgram = "orlix";

std::string utf8Path(const char16_t *path) {
  if (path == nullptr) return {};
  TWideString wide(path);
  return wide.utf8().p();
}

// Starts the desk program when the application "orlix" is registered with a
// library file that exists. The program is always the one beside the running
// program, never one a settings value names.
int startDeskProgram() {
  const tappitem *item = registeredApps().findInstalled("orlix");
  if (item == nullptr) {
    KEL_Log_Error("runApp(): the application orlix is not installed.");
    return 0;
  }
  const kel::platform::StartOutcome outcome = kel::platform::startProgramBeside(kDeskProgram, {});
  if (!outcome.started()) {
    KEL_Log_Error("runApp(): starting %s failed, error %d.", kDeskProgram, outcome.error);
    return 0;
  }
  kel::platform::reapWhenDone(outcome.pid);
  return 1;
}

class orlix_brobject final : public TIBackUpRestoreComponet {
public:
  orlix_brobject() {
    KEL_Log_Info("orlix_brobject::orlix_brobject");
    KEL_Log_AssertA(orlix_current_db() != nullptr, __FILE__, __LINE__);
    // A program that closed the library's connection gets a new one.
    orlix_open_db();
    // The stored database file, opened with the stored pass phrase.
    bookDB_check_and_create_db(nullptr, nullptr, 1);
  }
  ~orlix_brobject() override { KEL_Log_Info("orlix_brobject::~orlix_brobject"); }

  const char16_t *getAppID() override { return kAppID; }
  const char16_t *getAppName() override { return u"Orlix"; }
  const char16_t *getDescription() override { return u"绘本馆图书管理系统"; }
  int runApp(int) override { return startDeskProgram(); }

  int exportData(const char16_t *path, const KEL_ExportCallbacks *callbacks,
                 tdatasummary *summary) override {
    return orlix_export_db_to_file(utf8Path(path).c_str(), callbacks, summary);
  }
  int importData(const char16_t *path, const KEL_ImportCallbacks *callbacks) override {
    return orlix_import_data_from_file(utf8Path(path).c_str(), callbacks) > 0 ? 1 : -1;
  }
  // This component keeps no summary of its imports.
  TIPackageSummary *getImportSummary() override { return nullptr; }
};

class TIOrlixObjectimpl final : public TIOrlixObject {
public:
  const char16_t *getAppID() override { return kAppID; }
  const char16_t *getAppName() override { return orlixString(27); }
  const char16_t *getDescription() override { return orlixString(28); }
  int runApp(int) override { return startDeskProgram(); }
};

} // namespace

extern "C" ORLIX_DB_API interface_classbase *createInterfaceObject(const char16_t *identifier,
                                                                   intptr_t) {
  if (identifier == nullptr) return nullptr;
  const std::u16string_view name(identifier);
  try {
    if (name == u"brcomponet") return new orlix_brobject();
    if (name == u"app.interface.obj") return new TIOrlixObjectimpl();
  } catch (const std::exception &error) {
    KEL_Log_Error("createInterfaceObject failed: %s", error.what());
  }
  return nullptr;
}
