// Character-set conversions into caller buffers, through ICU converters named
// as ICU names them ("UTF8", "gb2312", "gb18030", "Latin-9", "BIG5",
// "us-ascii"); "ANSI" is the process's code page.
//
// Every function first sets the output to an empty text, then returns the
// length written (bytes, or UTF-16 units for UTF-16 outputs; the terminator not
// counted), 0 when an argument is null, a size is 0 or the result does not fit
// (the output then stays empty), and -1 when the converter cannot be opened.
// Sizes are those of the output buffers, terminator included, in bytes for
// narrow outputs and in units for UTF-16 outputs. An input length of -1 reads
// the input up to its terminator. Bytes that are not valid in the source
// character set become the target's substitution character.
#pragma once

#include "kel_common/export.h"

KEL_EXTERN_C_BEGIN

KEL_COMMON_API int StrUnicodeToAny(const char *converterName, char *out, int outSize,
                                   const char16_t *text);
KEL_COMMON_API int AnyToUnicode(const char *converterName, char16_t *out, int outSize,
                                const char *in, int inLength);
KEL_COMMON_API int AnyToAny(const char *targetName, const char *sourceName, char *out, int outSize,
                            const char *in, int inLength);

KEL_COMMON_API int StrUTF8ToAny(const char *targetName, char *out, int outSize, const char *in,
                                int inLength);
KEL_COMMON_API int StrUTF8ToASCII(char *out, int outSize, const char *in, int inLength);
KEL_COMMON_API int StrUTF8ToGB2312(char *out, int outSize, const char *in, int inLength);
KEL_COMMON_API int StrUTF8ToLatin9(char *out, int outSize, const char *in, int inLength);

KEL_COMMON_API int StrGB2312ToUTF8(char *out, int outSize, const char *in);
KEL_COMMON_API int StrGB18030ToUTF8(char *out, int outSize, const char *in);
KEL_COMMON_API int StrLatin9ToUTF8(char *out, int outSize, const char *in);

KEL_COMMON_API int StrUnicodeToASCII(char *out, int outSize, const char16_t *text);
KEL_COMMON_API int StrUnicodeToGB2312(char *out, int outSize, const char16_t *text);
KEL_COMMON_API int StrUnicodeToUtf8(char *out, int outSize, const char16_t *text);
KEL_COMMON_API int StrUnicodeToLatin9(char *out, int outSize, const char16_t *text);
KEL_COMMON_API int StrUnicodeToANSI(char *out, int outSize, const char16_t *text);

KEL_COMMON_API int StrGB2312ToUnicode(char16_t *out, int outSize, const char *in, int inLength);
KEL_COMMON_API int StrLatin9ToUnicode(char16_t *out, int outSize, const char *in, int inLength);
KEL_COMMON_API int Big5CodeToUnicode(char16_t *out, int outSize, const char *in, int inLength);
KEL_COMMON_API int StrUtf8ToUnicode(char16_t *out, int outSize, const char *in, int inLength);
KEL_COMMON_API int StrASCIIToUnicode(char16_t *out, int outSize, const char *in);
KEL_COMMON_API int StrANSIToUnicode(char16_t *out, int outSize, const char *in);

// 1 when the length bytes of text are well-formed UTF-8 (no overlong or
// truncated sequence, no surrogate), else 0; 0 for null text.
KEL_COMMON_API int IsValidUTF8(const char *text, int length);

KEL_EXTERN_C_END
