// One row of a folder tree table: a folder kept as a node of a nested set.
//
// The record owns its texts; copies duplicate them, so a record handed out by a
// table can be copied and kept after the table moves on.
#pragma once

#include "kel_common/strings_types.h"
#include "kel_db/export.h"
#include "kel_db/record.h"

#include <cstdint>
#include <string>

// The top-level folder whose children serve as tags:
// {0AF99E7F-04B6-4A80-B6FE-18FC676A6D26}.
KEL_DB_API extern const GUID tag_folderGUID;

// True when every byte of the GUID is zero (a folder without GUID).
KEL_DB_API bool folder_guid_is_null(const GUID &guid);
KEL_DB_API bool folder_guid_equal(const GUID &a, const GUID &b);

class KEL_DB_API tfoldertable_record : public trecordobject {
public:
  tfoldertable_record() = default;
  tfoldertable_record(const tfoldertable_record &) = default;
  tfoldertable_record &operator=(const tfoldertable_record &) = default;
  ~tfoldertable_record() override = default;

  GUID guid = {};
  int64_t leftv = 0;
  int64_t rightv = 0;
  int64_t appid = 0;
  // Application value; 1 on a top-level folder marks the tag folder.
  int64_t data = 0;
  // Folder name ("Root" for the root); empty stands for a missing text.
  std::string fname;
  // Optional display caption; empty when there is none.
  std::string fcaption;
};
