// The results of opening a connection, setting up a database file, creating
// a table and the maintenance calls, one family per operation. Callers
// compare with these numbers, so they never change.
#pragma once

// CppSQLite3DB::open.
enum DbOpenResult : int {
  DB_OPEN_DONE = 1,
  DB_OPEN_ALREADY_OPEN = 0,
  DB_OPEN_ENGINE_FAILED = -1,        // also: no path
  DB_OPEN_PASS_PHRASE_REJECTED = -2, // or the file is not a database
};

// check_and_create_dbEx.
enum DbSetupResult : int {
  DB_SETUP_DONE = 1,
  DB_SETUP_FAILED = -1, // bad arguments, the file not opened, a table or upgrade failed
  DB_SETUP_VERSION_NOT_WRITTEN = -2,
  DB_SETUP_CREATION_REFUSED = -3, // the creation callback failed
};

// ttable::CreateTable.
enum CreateTableResult : int {
  CREATE_TABLE_DONE = 1,
  CREATE_TABLE_BAD_DESCRIPTOR = -1,
  CREATE_TABLE_FAILED = -2,
  CREATE_TABLE_EXISTS = -3,
  CREATE_TABLE_INDEX_FAILED = -4, // a composite index, or the creation hook refused
};

// The appends and updates of the table objects: 1 (or the new IID, when an
// append was asked for it), or the failure.
enum TableWriteResult : int {
  TABLE_WRITE_DONE = 1,
  TABLE_WRITE_FAILED = -1,
  TABLE_WRITE_INVALID_RECORD = -3, // books and attachments: no record, or one without its
                                   // title or data
};

// compact_db and check_integrity_db.
enum DbMaintenanceResult : int {
  DB_MAINTENANCE_DONE = 1,
  DB_MAINTENANCE_NO_CONNECTION = -1,
  DB_MAINTENANCE_FAILED = -2, // "VACUUM" failed, or the check did not say "OK"
};
