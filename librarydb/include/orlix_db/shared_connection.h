// The shared connection: the one database connection of the process, on which
// every table object of the library database is built.
//
// A closed connection exists from the library's first use on; the file set-up
// (bookDB_check_and_create_db) opens it. The contacts component, when one is
// registered, is told when the connection is made and closed.
//
// Table objects made by the create_com_..._obj factories keep a plain pointer
// to the connection they were made on and hold no reference to it. Release
// every one of them before orlix_close_db: closing destroys the connection
// when the library's reference was the last, and a table object still alive
// then would work on freed memory. The connection writes the assertion line
// when it is destroyed under a living table object, and debug builds abort
// there. A caller that needs a table object across a close keeps the
// connection too (a kel::db::Ref to orlix_current_db()); the table then stays
// on the old connection, which is no longer the shared one.
#pragma once

#include "orlix_db/export.h"

class CppSQLite3DB;

extern "C" {
// The connection, made (closed) when there is none.
ORLIX_DB_API CppSQLite3DB *orlix_open_db(void);
// The connection, or null after orlix_close_db.
ORLIX_DB_API CppSQLite3DB *orlix_current_db(void);
// Gives up the library's reference to the connection (closing it when nobody
// else holds one) and frees the caches of card types, product types and
// product settings. A second call only notifies the contacts component.
ORLIX_DB_API void orlix_close_db(void);
}
