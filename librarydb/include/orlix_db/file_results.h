// The results of the library's file operations: the data file export and
// import, the CSV book import and the operation log entry (the database
// file set-up answers with DbSetupResult of kel_db/results.h). The numbers are what the desk, the
// backup manager and other callers compare with, so they never change; the error state tells the
// details.
#pragma once

// orlix_export_db_to_file.
enum DataExportResult : int {
  DATA_EXPORT_DONE = 1,
  DATA_EXPORT_FAILED = -1, // also: cancelled by the progress function (error 46)
};

// orlix_import_data_from_file.
enum DataImportResult : int {
  DATA_IMPORT_DONE = 1,
  DATA_IMPORT_FAILED = -1, // nothing was imported
};

// orlix_import_books_from_csv: the number of books added (0 or more), or one
// of these.
enum CsvImportResult : int {
  CSV_IMPORT_NOTHING_READ = 0, // the file cannot be read or is empty
  CSV_IMPORT_ADD_FAILED = -2,  // adding a book failed; the books before it stay
  CSV_IMPORT_STOPPED = -3,     // the progress function asked to stop; the books before stay
};

// orlix_log.
enum LogEntryResult : int {
  LOG_ENTRY_STORED = 1,
  LOG_ENTRY_NOT_STORED = 0,
};
