// Codes of the process-wide error state (setLastError, getLastErrorCode).
//
// Callers, logs and the texts shown to users rely on the numbers, so they
// never change; 0 means no error. Codes 1 to 20 have built-in texts that
// getLastErrorText gives when no text was stored with the code; every other
// code carries the text its setter stores, if any.
#pragma once

enum KELErrorCode : int {
  KEL_ERROR_NONE = 0,
  KEL_ERROR_INVALID_PARAMS = 1,     // a parameter or a looked-up record is missing or invalid
  KEL_ERROR_FOLDER_NOT_FOUND = 15,  // a folder that an operation names does not exist
  KEL_ERROR_EMPTY_TITLE = 17,       // a title is empty
  KEL_ERROR_DB_OPERATION = 18,      // a database statement failed
  KEL_ERROR_CREATE_PATH = 21,       // a folder or file could not be created
  KEL_ERROR_ATTACHS_NOT_ADDED = 22, // attachments could not be added
  KEL_ERROR_ATTACH_NO_DATA = 25,    // an attachment to be added has no data
  KEL_ERROR_ATTACH_KIND = 27,       // an attachment to be added is of a kind not handled
  KEL_ERROR_INVALID_RECORD = 28,    // a record failed its validity check (text: the field)
  KEL_ERROR_CREATE_TABLE = 29,      // a table object could not be created
  KEL_ERROR_ATTACH_OPERATION = 30,  // an attachment operation of a kind not handled
  KEL_ERROR_CONSUME_NOT_ADDED = 31, // a consumption record could not be appended
  KEL_ERROR_AMOUNTS_MISMATCH = 33,  // a charge's amounts do not add up
  KEL_ERROR_TIME_ORDER = 34,        // a time given to an operation is out of order
  KEL_ERROR_NO_MEMBER = 35,         // the member does not exist
  KEL_ERROR_BOOK_STATE = 36,        // the book does not exist or is not in the needed state
  KEL_ERROR_CARD_EXPIRED = 37,      // the member's card has expired
  KEL_ERROR_TOO_MANY_BOOKS = 38,    // the member holds the most books the card allows
  KEL_ERROR_PRODUCT_USED_UP = 39,   // an activity product has no uses left
  KEL_ERROR_APPEND_FAILED = 40,     // appending a record failed
  KEL_ERROR_UPDATE_FAILED = 41,     // updating a record failed
  KEL_ERROR_MOVE_FOLDER = 42,       // the source or target folder of a move is invalid
  KEL_ERROR_INVALID_INPUT = 43,     // an input file or line is invalid
  KEL_ERROR_OTHER = 44,             // any other failure; the text says what
  KEL_ERROR_INVALID_CARD_TYPE = 45, // the card type is invalid
  KEL_ERROR_CANCELLED = 46,         // the user cancelled through a confirmation callback
  KEL_ERROR_NO_MEMORY = 48,         // memory could not be allocated
  KEL_ERROR_OPEN_PACKAGE = 49,      // a backup package could not be opened
};
