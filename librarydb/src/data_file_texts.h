// Texts of the data file's export and import: UTF-8 / UTF-16 conversion and
// the library's numbered texts filled like printf formats.
#pragma once

#include <string>
#include <string_view>

// Numbers of the library's texts that the data file code reads: the table's
// texts from 0 in their order, then two of its import notes.
enum : int {
  ORLIX_STR_HIS_RECORD, // the record texts and questions of the import
  ORLIX_STR_CHECK_ERROR,
  ORLIX_STR_APPEND_ERROR,
  ORLIX_STR_UPDATE_ERROR,
  ORLIX_STR_CONFLICT,
  ORLIX_STR_BOOK_RECORD,
  ORLIX_STR_CONSUME_RECORD,
  ORLIX_STR_DEPOSIT_RECORD,
  ORLIX_STR_ATTACH_RECORD,
  ORLIX_STR_MEMBER_RECORD,
  ORLIX_STR_CARDTYPE_RECORD,
  ORLIX_STR_PRODUCTTYPE_RECORD,
  ORLIX_STR_LOG_RECORD,
  ORLIX_STR_PRODUCTSETTING_RECORD,
  ORLIX_STR_IMPORT_BOOKS, // progress titles and texts
  ORLIX_STR_IMPORT_TAGS,
  ORLIX_STR_IMPORT_TAG_NAME,
  ORLIX_STR_IMPORT_MEMBERS,
  ORLIX_STR_EXPORT_MEMBERS,
  ORLIX_STR_EXPORT_BOOKS,
  ORLIX_STR_SUMMARY_CARDTYPES, // names of the summary's entries
  ORLIX_STR_SUMMARY_PRODUCTTYPES,
  ORLIX_STR_SUMMARY_PRODUCTSETTINGS,
  ORLIX_STR_SUMMARY_BOOKS,
  ORLIX_STR_SUMMARY_MEMBERS,
  ORLIX_STR_SUMMARY_LOGS,
  ORLIX_STR_IMPORT_BOOK_ADDED = 29, // notes of the books an import added or replaced
  ORLIX_STR_IMPORT_BOOK_REPLACED,
};
static_assert(ORLIX_STR_PRODUCTSETTING_RECORD == 13 && ORLIX_STR_SUMMARY_LOGS == 25,
              "the numbers follow the string table");

// Invalid sequences become U+FFFD.
std::u16string utf16Of(std::string_view text);
std::string utf8Of(std::u16string_view text);
// The library's text of that number in UTF-8 ("" when there is none).
std::string orlixText(int key);
// The library's text of that number used as a printf format.
std::string formatOrlixText(int key, ...);
