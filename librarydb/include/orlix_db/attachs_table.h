// tattachs_table: the table object of "attachs", binary attachments
// (pictures) of books and members, each owned by one row of those tables.
//
// One thread per object; the connection is shared and not owned.
#pragma once

#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

#include <cstdint>
#include <string>
#include <vector>

#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
// Results of the recordExists checks of the library's tables.
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// Owner kinds (fdatatype).
enum : int { ATTACH_OWNER_BOOK = 1, ATTACH_OWNER_MEMBER = 2 };

// Order values of tattachs_table::setOrderBy (any other value: IID order).
enum : int { ATTACHS_ORDER_IID = 1, ATTACHS_ORDER_ASSIGNIID = 2 };

class ORLIX_DB_API tattachs_record : public trecordobject {
public:
  tattachs_record() = default;
  tattachs_record(const tattachs_record &) = default;
  tattachs_record &operator=(const tattachs_record &) = default;
  ~tattachs_record() override = default;

  int64_t assigniid = 0; // IID of the owning book or member
  int fdatatype = 0;     // ATTACH_OWNER_BOOK or ATTACH_OWNER_MEMBER
  std::string attachname;
  std::vector<unsigned char> data;
};

// The operations the attachments table adds to ttable_interface, in their
// fixed order (positions 41-45 of the table of virtual operations).
class ORLIX_DB_API tattachs_table_interface : public ttable {
public:
  // 41: -1 failure (also for a missing name); 1, or the new IID when
  // returnIID is non-zero.
  virtual int64_t append(const tattachs_record *record, int returnIID) = 0;
  // 42: deletes the attachments of one owner: 1, or -1 when it fails.
  virtual int deleteByassigniid(int64_t ownerIID, int ownerKind) = 0;
  // 43: 1; -1 failure; -3 record without data.
  virtual int updateRecord(int64_t iid, const tattachs_record *record) = 0;
  // 44: filters open by owner (0: any) and owner kind (0: any).
  virtual void setContactsGUID(int64_t ownerIID, int ownerKind) = 0;
  virtual void setOrderBy(int order) = 0; // 45

protected:
  using ttable::ttable;
};

// The attachments table's filter: the owner (0: any) and owner kind (0: any).
struct ORLIX_DB_API tattachs_filter {
  int64_t ownerIID = 0;
  int ownerKind = 0;
};

class ORLIX_DB_API tattachs_table
    : public tlibrary_table<tattachs_table_interface, tattachs_table, tattachs_filter> {
public:
  explicit tattachs_table(CppSQLite3DB *db);
  int64_t append(const tattachs_record *record, int returnIID) override;
  int deleteByassigniid(int64_t ownerIID, int ownerKind) override;
  int updateRecord(int64_t iid, const tattachs_record *record) override;
  void setContactsGUID(int64_t ownerIID, int ownerKind) override;
  void setOrderBy(int order) override;

  // Looks for attachments of the record's owner, kind and name: erSame when
  // one holds the same bytes, erPartialSame when they differ (the last one
  // is copied into outRecord), erNotExist otherwise. outIID receives the IID
  // of the last one looked at. The filters are reset.
  int recordExists(const tattachs_record *record, int64_t *outIID, tattachs_record *outRecord);

private:
  friend tlibrary_table;
  std::string composeCondition();
};
extern template class tlibrary_table<tattachs_table_interface, tattachs_table, tattachs_filter>;
