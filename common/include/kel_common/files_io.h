// Whole-file reading and writing, folder creation and the read-write rights
// check. Narrow paths are in the process code page (UTF-8); the W variants
// take UTF-16 paths and convert them to UTF-8 for the file calls.
// These functions keep no state; only KEL_ReadFileA, KEL_WriteFileA,
// KEL_WriteFileW and KEL_ForceCreateDir write log lines.
#pragma once

#include "kel_common/export.h"

#include <stdint.h>

KEL_EXTERN_C_BEGIN

// Reads the whole file into a new buffer of size + 2 bytes, followed by two
// zero bytes when terminate is true. The caller owns the buffer and releases
// it with free(). *buffer is set to null first and stays null on failure.
// Returns the size in bytes; 0 for a null or empty path; -1 when the file
// cannot be opened for reading (logged by the A variant); -2 when it is
// empty; -3 when no memory; -4 when the read fails, the path names no
// regular file (a folder, a FIFO or a device: refused at once, never waited
// on) or the file is larger than 2^31 - 3 bytes.
KEL_COMMON_API int KEL_ReadFileA(const char *path, char **buffer, bool terminate);
KEL_COMMON_API int KEL_ReadFileW(const char16_t *path, char **buffer, bool terminate);

// Creates or truncates the file and writes size bytes of data (a new file is
// readable by the user only). Returns size; -1 for a null or empty path, -2
// when the file cannot be created, -3 when the write fails. Null data or size
// 0 leave an empty file and return size (0).
KEL_COMMON_API int KEL_WriteFileA(const char *path, const void *data, unsigned int size);
KEL_COMMON_API int KEL_WriteFileW(const char16_t *path, const void *data, unsigned int size);

// Makes every missing folder along an absolute folder path ("/a/b/" or
// "X:\a\b"; both separators). True when every step found or made its folder;
// false at the first folder that cannot be made, and for a path that names
// no folder at all. Folders are made readable by the user only.
KEL_COMMON_API bool KEL_ForceCreateDir(const char *path);

// Size of a file that can be opened for reading and writing; 0 for a null or
// empty path or when it cannot be opened so.
KEL_COMMON_API int64_t KEL_GetFileSize(const char *path);

// True when the file can be opened for reading and writing and its first
// byte can be read; false for a null or empty path or an empty file.
KEL_COMMON_API bool check_file_rights(const char *path);

KEL_EXTERN_C_END
