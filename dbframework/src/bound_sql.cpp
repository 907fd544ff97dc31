/*
 * Builds one statement in two forms: logged_ with numbers written out, engine_ with a '?' per
 * value and its parameter appended in the same order, so placeholder i binds params_[i].
 */
#include "kel_db/bound_sql.h"

#include <limits>

namespace kel_db {

BoundSql &BoundSql::text(std::string_view sql) {
  logged_.append(sql);
  engine_.append(sql);
  return *this;
}

BoundSql &BoundSql::value(int64_t number) {
  logged_ += std::to_string(number);
  engine_ += '?';
  values_.push_back(number);
  params_.push_back({&values_.back(), static_cast<int>(sizeof(int64_t)), KEL_PARAM_INT64});
  return *this;
}

BoundSql &BoundSql::unsignedValue(uint64_t number) {
  // Above the int64_t maximum a number cannot bind as INT64, so it goes into both texts as a
  // literal with no parameter.
  if (number > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return text(std::to_string(number));
  logged_ += std::to_string(number);
  engine_ += '?';
  values_.push_back(static_cast<int64_t>(number));
  params_.push_back({&values_.back(), static_cast<int>(sizeof(int64_t)), KEL_PARAM_INT64});
  return *this;
}

BoundSql &BoundSql::param(const _TParamContentType &bound) {
  // The bound bytes are not formatted, so the logged text shows only the placeholder.
  logged_ += '?';
  engine_ += '?';
  params_.push_back(bound);
  return *this;
}

} // namespace kel_db
