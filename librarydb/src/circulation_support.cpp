#include "circulation_support.h"

#include <cstring>
#include <memory>
#include <random>

#include "kel_common/log.h"
#include "kel_common/strings_functions.h"
#include "kel_datetime/datetime.h"
#include "library_sql.h"
#include "orlix_db/shared_connection.h"

namespace orlix_internal {

bool isZeroGUID(const GUID *guid) {
  return guid == nullptr || orlix_sql::guidIsNull(*guid);
}

bool isEmptyText(const char *text) {
  return text == nullptr || *text == '\0';
}

std::string guidText(const GUID *guid) {
  if (guid == nullptr) return std::string();
  std::unique_ptr<char[]> text(GUIDToNewText(*guid));
  return text ? std::string(text.get()) : std::string();
}

GUID newRandomGUID() {
  // Seeded once per thread from the system's entropy: opening the random
  // device for every GUID cost more than the rest of a bulk import. GUIDs
  // name rows; they are no secret.
  thread_local std::mt19937_64 source = [] {
    std::random_device entropy;
    std::seed_seq seed{entropy(), entropy(), entropy(), entropy(), entropy(), entropy()};
    return std::mt19937_64(seed);
  }();
  GUID guid = {};
  unsigned char bytes[sizeof(GUID)];
  do {
    const uint64_t halves[2] = {source(), source()};
    std::memcpy(bytes, halves, sizeof bytes);
    // Version 4 and variant bits, as any other random GUID carries them.
    bytes[7] = static_cast<unsigned char>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(&guid, bytes, sizeof guid);
  } while (isZeroGUID(&guid));
  return guid;
}

CppSQLite3DB *operationsConnection() {
  return orlix_current_db();
}

uint64_t withTimeOfDay(uint64_t time, int hour, int minute, int second) {
  TDateTime value(time);
  value.setTime(hour, minute, second);
  return value.asUInt64();
}

uint64_t currentLocalTime() {
  TDateTime now;
  now.loadcurrentlocal();
  return now.asUInt64();
}

int refuseArguments(int result) {
  setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
  return result;
}

} // namespace orlix_internal
