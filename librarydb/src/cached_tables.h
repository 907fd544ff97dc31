// The three tables whose records the library keeps in process-wide caches
// (card types, product types, product settings), with the flags that follow
// changes to them:
//
// - pending: set by the engine's update hook while a transaction changes the
//   table; turned into "changed" by the commit hook. A rolled-back change
//   leaves its pending flag behind, so the next commit of any transaction
//   marks the table changed once more than needed: a spare reload, never a
//   stale cache.
// - changed: read and cleared by the cache, which reloads its records the next
//   time it is read.
//
// The caches themselves belong to the shared connection state: they are
// freed when the shared connection is closed. Their content is the tables'
// own business; they are held here through tcachedtable_store. Process-wide
// and not locked: used from one thread at a time.
#pragma once

#include <memory>

enum class tcachedtable : int { cardtypes = 0, producttypes = 1, productsettings = 2 };
inline constexpr int kCachedTableCount = 3;

// Base of a table's record cache as the shared connection state holds it.
class tcachedtable_store {
public:
  virtual ~tcachedtable_store() = default;
};

// The table of that name, or nothing. Names compare exactly, as the engine
// reports them.
bool cachedTableFromName(const char *tableName, tcachedtable *table);
// The table's name: "cardtypes", "producttypes" or "productsettings".
const char *cachedTableName(tcachedtable table);

bool cachedTableChanged(tcachedtable table);
void setCachedTableChanged(tcachedtable table, bool changed);
bool cachedTablePending(tcachedtable table);
void markCachedTablePending(tcachedtable table);
// On commit: every pending table becomes changed ("<name>_setchanged():1" is
// logged for each) and the pending flags are cleared.
void commitPendingCachedTables();

// The cache of a table, or null when it has not been made since the
// connection was last closed.
tcachedtable_store *cachedTableStore(tcachedtable table);
void setCachedTableStore(tcachedtable table, std::unique_ptr<tcachedtable_store> store);
// Frees the three caches (when the shared connection is closed).
void freeCachedTableStores();
