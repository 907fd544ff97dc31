// trecordobject: the base of every record type. A record is created by its
// table's onReadRecord hook and owned by the table object that read it;
// concrete records add their columns after the IID and own their texts.
#pragma once

#include <cstdint>

#include "kel_db/export.h"

class KEL_DB_API trecordobject {
public:
  trecordobject() = default;
  virtual ~trecordobject() = default;

  int64_t IID = -1; // -1: not stored yet
};
