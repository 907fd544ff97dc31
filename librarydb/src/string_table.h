// The library's numbered UTF-16 texts (record texts of the import questions,
// progress titles, summary names, the tag root folder's name, the
// application's name and description), registered with kel_common's
// string-resource look-up when the library is first used.
#pragma once

// Numbers of the texts that code refers to by name.
enum : int {
  ORLIX_STR_TAG_ROOT_FOLDER = 26, // "标签"
  ORLIX_STR_APP_NAME = 27,        // "Orlix图书管理"
  ORLIX_STR_APP_DESCRIPTION = 28,
};
inline constexpr int kOrlixStringCount = 32;

// Makes the built-in table the library's current and default table.
void registerStringTable();
// The text of that number, or null for a number the table does not hold.
const char16_t *orlixString(int key);
