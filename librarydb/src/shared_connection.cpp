#include "orlix_db/shared_connection.h"

#include "cached_tables.h"
#include "contacts_loader.h"
#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "kel_db/planner_statistics.h"
#include "library_lifetime.h"

namespace {
// The library's own reference to the shared connection.
CppSQLite3DB *g_connection = nullptr;
} // namespace

CppSQLite3DB *openSharedConnection() {
  if (g_connection != nullptr) return g_connection;
  g_connection = new CppSQLite3DB();
  if (tcontacts_interface *contacts = contactsLoader().object())
    contacts->notifyConnectionEvent(CONTACTS_EVENT_CONNECTION_MADE, 0, 0);
  return g_connection;
}

CppSQLite3DB *currentSharedConnection() {
  return g_connection;
}

void closeSharedConnection(bool leaveLog) {
  TKELLogAutoTicks ticks("close_db");
  if (tcontacts_interface *contacts = contactsLoader().object()) contacts->notifyConnectionClosed();
  if (g_connection != nullptr) {
    // The write-ahead log is for programs sharing the open file; at rest the
    // file keeps the rollback journal (another program still using it keeps
    // the log, and the last one to close puts it back).
    if (leaveLog && g_connection->isOpen()) g_connection->leaveWriteAheadLog();
    // Whoever else still holds a reference keeps the object alive; the shared
    // state forgets it either way, so it never points at a connection that
    // its last holder has destroyed.
    g_connection->Release();
    g_connection = nullptr;
  }
  freeCachedTableStores();
}

CppSQLite3DB *orlix_open_db(void) {
  ensureLibraryLoaded();
  return openSharedConnection();
}

CppSQLite3DB *orlix_current_db(void) {
  ensureLibraryLoaded();
  return currentSharedConnection();
}

void orlix_close_db(void) {
  ensureLibraryLoaded();
  // The next session plans its queries on the rows this one left. Only here:
  // the unload steps at process exit close without writing, since the
  // engine's crypto library may already be gone by then.
  if (g_connection != nullptr) kel_db::updatePlannerStatisticsBeforeClose(g_connection);
  closeSharedConnection(true);
}
