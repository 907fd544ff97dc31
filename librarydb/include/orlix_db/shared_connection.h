// The shared connection: the one database connection of the process, on which
// every table object of the library database is built.
//
// A closed connection exists from the library's first use on; the file set-up
// (bookDB_check_and_create_db) opens it. The contacts component, when one is
// registered, is told when the connection is made and closed.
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
