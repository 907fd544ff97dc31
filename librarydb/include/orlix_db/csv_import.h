// Adding many books at once from a CSV book list saved by a spreadsheet
// program. The first line is a header and always skipped; every other line
// that is not empty becomes a new book unless its title is empty, its
// numbers cannot be read, its text is not readable, or its library number is
// already in use. Each skipped line is reported through the notice function
// (level 1) with its line number and content. Lines are counted from 1 over
// the whole file. Existing books are never changed.
//
// The file is UTF-8 (a leading byte-order mark is skipped). A file that is
// not UTF-8 but is valid GB18030, as Chinese spreadsheet programs save it, is
// read as GB18030; lines that still do not decode are reported and skipped.
#pragma once

#include "kel_common/files_confirm.h"
#include "orlix_db/export.h"
#include "orlix_db/file_results.h"

extern "C" {

// Imports the books of the CSV file at path (UTF-8 path). When a book cannot
// be added, the reason goes to the log as an error if logInsertFailure is
// non-zero, else into the error state with code 40. Progress is reported per
// line through the block's progress function, whose answer 1 stops the
// import. callbacks may be null.
//
// Runs in one transaction on the shared connection that keeps the books
// added before a stop. Returns the number of books added (0 or more) when the
// whole file was read; 0 when the file cannot be read or is empty; -2 when
// adding a book failed (the books before that line stay); -3 when the
// progress function asked to stop (error 46; the books before stay).
ORLIX_DB_API int orlix_import_books_from_csv(const char *path, int logInsertFailure,
                                             const KEL_ImportCallbacks *callbacks);
}
