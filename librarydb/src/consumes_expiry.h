// The SQL function cardisexpired(card type, uses left) of the consumes
// table's expiry filter: 1 when the card type exists, is counted by uses and
// no use is left; 0 otherwise (also for a card type that is not an integer);
// NULL when called with another number of arguments.
#pragma once

class CppSQLite3DB;

// Registers (or registers again) the function on the connection when it is
// open; a closed connection gets it when a consumes table object next needs it.
void registerCardIsExpired(CppSQLite3DB *db);
// Reloads the card type cache now if it is stale, so that the function never
// has to reload it from inside a running statement.
void warmCardTypeCache();
