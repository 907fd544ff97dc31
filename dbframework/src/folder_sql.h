// Parameter builders shared by the folder table's statements.
#pragma once

#include "kel_db/param.h"

#include <string>

namespace folder_sql {

// A text parameter over the string's bytes (the size counts the terminating zero); an
// empty text is bound as a null pointer with size 0. The string must outlive the
// statement.
_TParamContentType textParam(const std::string &text);

} // namespace folder_sql
