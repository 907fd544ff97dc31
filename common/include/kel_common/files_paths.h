// Splitting of file paths. Separators are "\" and "/"; a leading "X:" is a
// drive (on Linux paths simply have none). The functions keep no state.
//
// Output buffers: every text written is cut to fit the buffer sizes below
// (which include the terminating zero); null outputs are skipped.
#pragma once

#include "kel_common/export.h"

enum {
  KEL_DRIVE_BUFFER = 3,    // "X:"
  KEL_FOLDER_BUFFER = 256, // folder part, at most 255 characters
  KEL_NAME_BUFFER = 260,   // file name, at most 259 characters
  KEL_EXT_BUFFER = 256,    // extension, at most 255 characters
  KEL_PATH_BUFFER = 260,   // a whole path (drive + folder, relative paths, parts)
};

KEL_EXTERN_C_BEGIN

// drive: "X:" or empty; folder: after the drive up to and including the last
// separator, empty without one; name and ext: split at the last "." when it
// lies in the file name (ext keeps the dot), else the whole name and "".
KEL_COMMON_API void ExtractFileNames(const char *path, char *drive, char *folder, char *name,
                                     char *ext);
// out (KEL_PATH_BUFFER) = drive + folder, e.g. C:\a\b\ for C:\a\b\f.txt;
// empty for a null path.
KEL_COMMON_API void ExtractFileDir(const char *path, char *out);
KEL_COMMON_API void ExtractFileDirW(const char16_t *path, char16_t *out);
// out (KEL_NAME_BUFFER) = the file name without its extension.
KEL_COMMON_API void ExtractFileFirstName(const char *path, char *out);

// Pointer into path just after the last "\", ":" or "/" found at position 1
// or later; path itself when there is none (null for null).
KEL_COMMON_API const char *ExtractFileNamePtr(const char *path);
KEL_COMMON_API const char *ExtractFileNamePtrA(const char *path);
KEL_COMMON_API const char16_t *ExtractFileNamePtrW(const char16_t *path);

// When a "." occurs at position 1 or later, out (KEL_EXT_BUFFER) receives
// what follows the last one and the result is 1; otherwise 0 and out is
// untouched (also for a null or empty path).
KEL_COMMON_API int ExtractFileExt(const char *path, char *out);
// Pointer just after the last "." at position 1 or later, or to the
// terminator when there is none; null for a null or empty path.
KEL_COMMON_API const char *ExtractFileExtPtr(const char *path);
KEL_COMMON_API const char *ExtractFileExtPtrA(const char *path);

// out (KEL_PATH_BUFFER) = the n-th part of the path: for n 1 the text before
// the first separator, for n > 1 the (n-1)-th separator and the text after it
// up to the next separator. Returns the length written (0: no such part).
KEL_COMMON_API int extractfiledirex(const char *path, char *out, int n);

// Writes into out (KEL_PATH_BUFFER) the destination relative to the folder
// of base (a file path, or a folder path ending with a separator) and
// returns out; C:\a\b\ and C:\a\c\f.txt give ..\c\f.txt. A destination on
// another drive is copied unchanged. Null when an argument is null.
KEL_COMMON_API char *ExtractRelativePath(const char *base, const char *destination, char *out);

KEL_EXTERN_C_END
