/*
 * Implements the text-parameter builder over the string's own buffer, giving null data and size 0
 * for an empty string.
 */
#include "folder_sql.h"

namespace folder_sql {

_TParamContentType textParam(const std::string &text) {
  if (text.empty()) return _TParamContentType{nullptr, 0, KEL_PARAM_TEXT};
  return _TParamContentType{text.c_str(), static_cast<int>(text.size() + 1), KEL_PARAM_TEXT};
}

} // namespace folder_sql
