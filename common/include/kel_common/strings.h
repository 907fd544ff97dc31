// Strings and character sets of kel_common: TAnsiString, TWideString, their
// lists, the SQL-quoting formatter, number/GUID/hex text forms and the
// character-set conversions.
#pragma once

#include "kel_common/charset.h"
#include "kel_common/export.h"
#include "kel_common/strings_ansi.h"
#include "kel_common/strings_functions.h"
#include "kel_common/strings_lists.h"
#include "kel_common/strings_types.h"
#include "kel_common/strings_wide.h"
