// Zero-terminated text helpers, hexadecimal and GUID text forms. Texts handed
// out here are allocated with array new; the receiver frees them with delete[].
#pragma once

#include <cstdint>

#include "kel_common/export.h"
#include "kel_common/strings_ansi.h"
#include "kel_common/strings_types.h"

KEL_EXTERN_C_BEGIN

// 0 when both are null or empty; a null text sorts before a non-empty one;
// otherwise unsigned byte order giving -1, 0 or 1.
KEL_COMMON_API int kel_strcmpnil(const char *a, const char *b);
KEL_COMMON_API int kel_strcmpnilw(const char16_t *a, const char16_t *b);
// Difference of the first differing bytes taken as signed values.
KEL_COMMON_API int KEL_strncmp(const char *a, const char *b, int n);
KEL_COMMON_API int KEL_stricmp(const char *a, const char *b);
KEL_COMMON_API int KEL_strnicmp(const char *a, const char *b, int n);

KEL_COMMON_API char *kel_strdupa(const char *text);
KEL_COMMON_API char *kel_ansistrduplen_impl(const char *text, int *outLength);
KEL_COMMON_API char16_t *kel_strdup_impl(const char16_t *text);
KEL_COMMON_API char16_t *kel_strduplen_impl(const char16_t *text, int *outLength);

// Copies text with its terminator; returns its length.
KEL_COMMON_API int GetLenANSICopy(char *destination, const char *text);
// Copies text with its terminator; returns the bytes written (1 for null or "").
KEL_COMMON_API int DumpANSIStr(const char *text, char *destination);
KEL_COMMON_API int GetANSIStrDumpSize(const char *text);

// Reads a hexadecimal value backwards from the last of the first n characters
// (n 0 or less: of the whole text), stopping at "x"/"X", the start or 16 digits.
KEL_COMMON_API uint64_t hextoint(const char *text, int n);

// 1 when text is non-null and exactly 32 bytes long (characters not checked).
KEL_COMMON_API int checkGUIDText(const char *text);

// n bytes as 2n hexadecimal digits into out (2n + 1 bytes); returns the
// position of the terminator written.
KEL_COMMON_API char *BinaryToHexNoTagA(const void *data, int n, char *out, int lower);

KEL_EXTERN_C_END

// A new 33-byte text (delete[] it) with the upper-case GUID text.
KEL_COMMON_API char *GUIDToNewText(const GUID &guid);
// Sets text to the upper-case GUID text and returns its buffer.
KEL_COMMON_API const char *GUIDToNewText(const GUID &guid, TAnsiString &text);
// n bytes as 2n hexadecimal digits.
KEL_COMMON_API const char *BinaryToHexNoTagA(const void *data, int n, TAnsiString &text,
                                             bool lower);
// n bytes as "0x" and two digits each, separated by ",".
KEL_COMMON_API const char *BinaryToHexA(const void *data, int n, TAnsiString &text, bool lower);
