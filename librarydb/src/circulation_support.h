// Small helpers shared by the lending and account operations.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "kel_common/strings_types.h"
#include "kel_db/transaction.h"

namespace orlix_internal {

// The log and error-location name of the operations' source.
inline constexpr const char *kSourceName = "orlix_i";

bool isZeroGUID(const GUID *guid);
bool isEmptyText(const char *text);
// The upper-case text form of the GUID ("" for null).
std::string guidText(const GUID *guid);
// A new random (version 4) GUID, never the null one.
GUID newRandomGUID();
// The shared connection the operations' transactions run on (null when the
// library's connection has been closed).
CppSQLite3DB *operationsConnection();
// now with its time of day set.
uint64_t withTimeOfDay(uint64_t time, int hour, int minute, int second);
// The current local time, packed.
uint64_t currentLocalTime();

// Leaves error 1 (no text) for arguments the operation cannot work with and
// gives result back, the operation's refusal.
int refuseArguments(int result);

// Runs work (returning the operation's result) in one nested transaction of
// the shared connection, rolled back when the result is below 1. A result of
// success stands only once the transaction committed: when the commit is
// refused, nothing was stored and the operation answers notStored (the error
// state tells why).
template <class Work>
auto inOperationTransaction(decltype(std::declval<Work>()()) notStored, Work &&work) {
  ttransactionScope scope(operationsConnection());
  const auto result = work();
  if (result < 1) scope.setFailed();
  if (!scope.commit() && result >= 1) return notStored;
  return result;
}

} // namespace orlix_internal
