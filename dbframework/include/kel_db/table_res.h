// Schema descriptors: how every table declares its columns and indexes, and
// the table list with which a database file is created or upgraded.
#pragma once

#include <cstdint>

class CppSQLite3DB;
struct TTableRes;

// One column. The columns of a descriptor are the table's columns in storage
// order; every table has a column "IID" of type "INTEGER PRIMARY KEY".
struct TTableColumnRes {
  // Membership in the composite index groups 0 to 4: a group's index covers its
  // member columns in column order and is named table_<columns run together>_idx.
  uint8_t indexGroups[5];
  // 1 asks for an index on this column alone (table_column_idx).
  int singleIndex;
  const char *name;
  const char *type; // SQL type text, e.g. "VARCHAR(64)", "BLOB UNIQUE"
};

typedef bool (*TTableCreateHook)(CppSQLite3DB *db, TTableRes *res);
typedef bool (*TTableUpgradeHook)(CppSQLite3DB *db, int versionInFile, TTableRes *res);
typedef int (*TTableVersionAction)(int versionInFile);

struct TTableRes {
  const char *tableName;
  int columnCount;
  const TTableColumnRes *columns;
  // Called by CreateTable once the table and its indexes exist (default rows).
  TTableCreateHook onCreate;
  // Called by check_and_create_dbEx when the file's version is older.
  TTableUpgradeHook onUpgrade;
  // Tells the folder table's upgrade hook what to do (folder tables only).
  TTableVersionAction versionAction;
};

// The tables of a database file, in creation order, and its schema version.
struct TTableResList {
  int version;
  int count;
  TTableRes **tables;
};

// What the creation callback of check_and_create_dbEx receives.
struct TDBCreateContext {
  CppSQLite3DB *db;
  const char *path; // in the system's narrow code page
};

// Returns a positive value on success.
typedef int (*TDBCreateCallback)(TDBCreateContext *context);
// Returns a negative value on failure.
typedef int (*TDBUpgradeCallback)(CppSQLite3DB *db, int versionInFile);
// The engine's update and commit hooks (installed with a null user argument).
typedef void (*TDBUpdateHook)(void *, int operation, const char *database, const char *table,
                              long long rowid);
typedef int (*TDBCommitHook)(void *);
