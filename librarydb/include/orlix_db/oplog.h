// The operation log "logtb": one row per notable event of the desk (start,
// exit, imports, charges, ...), written through orlix_log and shown by the
// desk's log view. Times are packed date-time values, texts UTF-8. One thread
// per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

// One entry. Texts are owned; an empty text stands for none.
class ORLIX_DB_API tlog_record : public trecordobject {
public:
  int logtype = 0; // chosen by the caller
  std::string username;
  uint64_t logtime = 0;
  std::string description;
};

// The filters of a log table, as assignFilter copies them.
struct ORLIX_DB_API tlog_filter {
  std::string searchText;   // part of the description
  uint64_t logTimeFrom = 0; // from == to (not 0): exactly that time
  uint64_t logTimeTo = 0;
  int order = 0;
};

// Order values of setOrderBy.
enum : int { LOG_ORDER_IID = 1, LOG_ORDER_LOGTYPE = 3, LOG_ORDER_LOGTIME = 4 };

// The operations the log table adds to ttable_interface, in their fixed
// order (positions 41-46).
class ORLIX_DB_API tlogtable_interface : public ttable {
public:
  // 41: -1 on failure; 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const tlog_record *record, int returnIID) = 0;
  // 42: 1; -3 for a record without time or description; -1 when the row did
  // not change.
  virtual int updateRecord(int64_t iid, const tlog_record *record) = 0;
  // 43-46: filters and order of open.
  virtual void setOrderBy(int order) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void setlogTime(uint64_t from, uint64_t to) = 0;
  virtual void assignFilter(const tlog_filter *filter) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tlogTable : public tlibrary_table<tlogtable_interface, tlogTable, tlog_filter> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tlog_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tlog_record *record) override;
  void setOrderBy(int order) override;
  void setSearchText(const char *text) override;
  void setlogTime(uint64_t from, uint64_t to) override;
  void assignFilter(const tlog_filter *filter) override;

private:
  friend tlibrary_table;
  std::string composeCondition();
};
extern template class tlibrary_table<tlogtable_interface, tlogTable, tlog_filter>;

extern "C" {
// A new log table object on the shared connection (count 0), or null
// without one; writes "create_com_logtable_obj() result = 0x..".
ORLIX_DB_API tlogtable_interface *create_com_logtable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_logtable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_logtable_obj(tlogtable_interface *table);
}
