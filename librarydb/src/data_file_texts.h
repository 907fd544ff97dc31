// Texts of the data file's export and import: UTF-8 / UTF-16 conversion and
// the library's numbered texts filled like printf formats.
#pragma once

#include <string>
#include <string_view>

// Numbers of the library's texts that the data file code reads.
enum : int {
  ORLIX_STR_HIS_RECORD = 0,
  ORLIX_STR_CHECK_ERROR = 1,
  ORLIX_STR_APPEND_ERROR = 2,
  ORLIX_STR_UPDATE_ERROR = 3,
  ORLIX_STR_CONFLICT = 4,
  ORLIX_STR_BOOK_RECORD = 5,
  ORLIX_STR_CONSUME_RECORD = 6,
  ORLIX_STR_DEPOSIT_RECORD = 7,
  ORLIX_STR_ATTACH_RECORD = 8,
  ORLIX_STR_MEMBER_RECORD = 9,
  ORLIX_STR_CARDTYPE_RECORD = 10,
  ORLIX_STR_PRODUCTTYPE_RECORD = 11,
  ORLIX_STR_LOG_RECORD = 12,
  ORLIX_STR_PRODUCTSETTING_RECORD = 13,
  ORLIX_STR_IMPORT_BOOKS = 14,
  ORLIX_STR_IMPORT_TAGS = 15,
  ORLIX_STR_IMPORT_TAG_NAME = 16,
  ORLIX_STR_IMPORT_MEMBERS = 17,
  ORLIX_STR_EXPORT_MEMBERS = 18,
  ORLIX_STR_EXPORT_BOOKS = 19,
  ORLIX_STR_SUMMARY_CARDTYPES = 20,
  ORLIX_STR_SUMMARY_PRODUCTTYPES = 21,
  ORLIX_STR_SUMMARY_PRODUCTSETTINGS = 22,
  ORLIX_STR_SUMMARY_BOOKS = 23,
  ORLIX_STR_SUMMARY_MEMBERS = 24,
  ORLIX_STR_SUMMARY_LOGS = 25,
  ORLIX_STR_IMPORT_BOOK_ADDED = 29,
  ORLIX_STR_IMPORT_BOOK_REPLACED = 30,
};

// Invalid sequences become U+FFFD.
std::u16string utf16Of(std::string_view text);
std::string utf8Of(std::u16string_view text);
// The library's text of that number in UTF-8 ("" when there is none).
std::string orlixText(int key);
// The library's text of that number used as a printf format.
std::string formatOrlixText(int key, ...);
