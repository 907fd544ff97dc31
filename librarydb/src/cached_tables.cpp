/*
 * Keeps, for each of the three cached tables, a changed flag, a pending flag and the owned record
 * cache in one array indexed by the enum's value. The update hook marks tables pending,
 * commitPendingCachedTables turns pending into changed, and readers clear changed after reloading.
 * Name lookups and loops go through kAllTables and cachedTableName, so a new enumerator also needs
 * an entry in both and a larger kCachedTableCount.
 */
#include "cached_tables.h"

#include "kel_common/log.h"

#include <cstring>

namespace {

struct tcachedtable_state {
  bool changed = false;
  bool pending = false;
  std::unique_ptr<tcachedtable_store> store;
};

tcachedtable_state &stateOf(tcachedtable table) {
  // Never destroyed: the library's unload steps free the caches through this
  // state at exit, and a function-local static first used after the unload
  // object was made would already be gone by then.
  static tcachedtable_state *const states = new tcachedtable_state[kCachedTableCount];
  // The enum values 0 to 2 index the array directly, so the value must stay below
  // kCachedTableCount.
  return states[static_cast<int>(table)];
}

constexpr tcachedtable kAllTables[] = {tcachedtable::producttypes, tcachedtable::productsettings,
                                       tcachedtable::cardtypes};

} // namespace

bool cachedTableFromName(const char *tableName, tcachedtable *table) {
  if (tableName == nullptr) return false;
  for (tcachedtable candidate : kAllTables) {
    if (std::strcmp(tableName, cachedTableName(candidate)) == 0) {
      if (table != nullptr) *table = candidate;
      return true;
    }
  }
  return false;
}

const char *cachedTableName(tcachedtable table) {
  switch (table) {
  case tcachedtable::cardtypes:
    return "cardtypes";
  case tcachedtable::producttypes:
    return "producttypes";
  case tcachedtable::productsettings:
    return "productsettings";
  }
  return "";
}

bool cachedTableChanged(tcachedtable table) {
  return stateOf(table).changed;
}
void setCachedTableChanged(tcachedtable table, bool changed) {
  stateOf(table).changed = changed;
}
bool cachedTablePending(tcachedtable table) {
  return stateOf(table).pending;
}
void markCachedTablePending(tcachedtable table) {
  stateOf(table).pending = true;
}

void commitPendingCachedTables() {
  for (tcachedtable table : kAllTables) {
    tcachedtable_state &state = stateOf(table);
    if (!state.pending) continue;
    // A table stays changed until a reader reloads and clears it, so several commits between two
    // reads cost one reload.
    state.changed = true;
    state.pending = false;
    KEL_Log_Info("%s_setchanged():%d", cachedTableName(table), 1);
  }
}

tcachedtable_store *cachedTableStore(tcachedtable table) {
  return stateOf(table).store.get();
}

void setCachedTableStore(tcachedtable table, std::unique_ptr<tcachedtable_store> store) {
  stateOf(table).store = std::move(store);
}

void freeCachedTableStores() {
  // Only the caches are freed; the flags stay. A cache made again later starts marked changed, so
  // it reloads on its first read.
  for (tcachedtable table : kAllTables)
    stateOf(table).store.reset();
}
