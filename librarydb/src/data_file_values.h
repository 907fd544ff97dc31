// Value forms of the XML data file: decimal integers, packed times as "0x"
// and lower-case hexadecimal digits, GUIDs as 32 upper-case hexadecimal
// digits of the bytes in storage order. The readers check ranges: a value
// that does not fit fails instead of wrapping.
#pragma once

#include "kel_common/strings_types.h"
#include "library_sql.h"

#include <cstdint>
#include <string>
#include <string_view>

std::string guidText(const GUID &guid);
// "0x" and lower-case hexadecimal digits without leading zeros.
std::string timeText(uint64_t packed);
using orlix_sql::guidIsNull;

// The number fields of the file's records; false when the value does not fit.
// int and int64_t: decimal text, leading blanks, one sign, then digits up to
// the first other character; no digits read as 0.
// uint64_t, a packed time: optional blanks, optional "0x"/"0X", hexadecimal
// digits up to the first other character (none: 0).
bool readNumber(std::string_view text, int &value);
bool readNumber(std::string_view text, int64_t &value);
bool readNumber(std::string_view text, uint64_t &value);
// Exactly 32 hexadecimal digits; false (guid untouched) otherwise.
bool readGUID(std::string_view text, GUID &guid);
