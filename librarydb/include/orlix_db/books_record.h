// tbook_record: one physical copy of a book, a row of the table "books".
//
// Texts are UTF-8; an empty text stands for a missing one (it is stored as
// NULL). The price counts hundredths of a yuan; the two dates are packed
// date-time values. The record owns its texts and picture, so a copy taken
// from a table's record window stays valid after the window moves on.
#pragma once

#include "kel_common/strings_types.h"
#include "kel_db/record.h"
#include "orlix_db/export.h"

#include <cstdint>
#include <string>
#include <vector>

// bookstatus bit 0: the copy is in the library; clear: lent out.
enum : int { BOOK_STATUS_IN_LIBRARY = 1 };

class ORLIX_DB_API tbook_record : public trecordobject {
public:
  tbook_record() = default;
  tbook_record(const tbook_record &) = default;
  tbook_record &operator=(const tbook_record &) = default;
  ~tbook_record() override = default;

  int64_t folderid = 0; // 0, 1 or a folder that does not exist: no folder
  GUID bookguid = {};
  std::string ISBN;
  std::string libiid; // the library's own number of the copy
  int64_t positionid = 0;
  int shelfno = 0;
  int bookstatus = 0;
  int brrowedtimes = 0;
  std::string bookname;
  std::string authors;
  std::string translators;
  std::string publisher;
  int edition = 0;
  uint64_t publisheddate = 0;
  uint64_t printdate = 0;
  int booksize = 0;
  int lang = 0;
  int paper = 0;
  int pack = 0;
  int impression = 0;
  int pages = 0;
  int wordnumber = 0;
  int price = 0;
  GUID borrower = {}; // all zero: not lent
  GUID owner = {};
  std::vector<unsigned char> icon; // cover picture
  std::string description;
};

// True when the two records agree in every field but IID and bookguid.
ORLIX_DB_API bool bookRecordsHaveSameContent(const tbook_record &a, const tbook_record &b);
