#include "consumes_expiry.h"

#include "kel_db/connection.h"
#include "orlix_db/card_caches.h"

#include <sqlcipher/sqlite3.h>

namespace {

constexpr char kFunctionName[] = "cardisexpired";
constexpr int kConsumeTypeCountedByUses = 1;

void cardIsExpired(sqlite3_context *context, int argumentCount, sqlite3_value **arguments) {
  if (argumentCount != 2) {
    sqlite3_result_null(context);
    return;
  }
  if (sqlite3_value_type(arguments[0]) != SQLITE_INTEGER) {
    sqlite3_result_int(context, 0);
    return;
  }
  const tcardtype_record *cardType = cardtypes_record(sqlite3_value_int64(arguments[0]));
  const bool expired = cardType != nullptr && cardType->consumeType == kConsumeTypeCountedByUses &&
                       sqlite3_value_int64(arguments[1]) < 1;
  sqlite3_result_int(context, expired ? 1 : 0);
}

} // namespace

void registerCardIsExpired(CppSQLite3DB *db) {
  if (db == nullptr || !db->isOpen()) return;
  // Registered for any number of arguments, so that a call with the wrong
  // number answers NULL instead of failing the whole statement.
  db->setCustomizeFun(kFunctionName, -1, cardIsExpired);
}

void warmCardTypeCache() {
  cardtypes_recordcount();
}
