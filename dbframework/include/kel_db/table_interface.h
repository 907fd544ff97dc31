// ttable_interface: the public operations of every table object, in a fixed
// order that other libraries and programs rely on (positions 0-2 come from
// interface_classbase, 3 is the destructor). Do not reorder or insert.
//
// Records returned by getRecordByIndex, getCurrentRecord, getRecordByIID and
// reloadRecord belong to the record window and stay valid until the window
// moves past them, close, or destruction; records returned by readRecord stay
// valid until the next readRecord (or readRecordByFilter) or destruction.
// Callers never free them.
#pragma once

#include <cstdint>

#include "kel_db/export.h"
#include "kel_db/interface_classbase.h"
#include "kel_db/record.h"

class CppSQLite3DB;

// Sort direction of setSortType: 0 ascending (default), 1 descending; any
// other value behaves as ascending.
typedef long tsorttypeu;
enum : long { KEL_SORT_ASC = 0, KEL_SORT_DESC = 1 };

// doCommond commands.
enum : long {
  KEL_TABLE_CMD_WINDOW_START = 1,
  KEL_TABLE_CMD_WINDOW_END = 2,
  KEL_TABLE_CMD_POSITION_OF_IID = 3, // all bits set when absent
};

class KEL_DB_API ttable_interface : public interface_classbase {
public:
  // 4: a new object of the same concrete class on the same connection and
  // table name, in its initial state (count 0).
  virtual ttable_interface *newInstance() = 0;
  virtual CppSQLite3DB *getDB() = 0;                                             // 5
  virtual uint64_t doCommond(long command, uint64_t first, uint64_t second) = 0; // 6
  virtual int deleteByIID(int64_t iid) = 0;                                      // 7
  virtual int deleteByIIDs(const int64_t *iids, int count) = 0;                  // 8
  virtual int deleteAll() = 0;                                                   // 9
  virtual int64_t totalRecordsCount() = 0;                                       // 10
  virtual int64_t maxIID() = 0;                                                  // 11
  virtual int open() = 0;                                                        // 12
  virtual int close() = 0;                                                       // 13
  virtual void reset() = 0;                                                      // 14
  virtual int active() = 0;                                                      // 15
  virtual int64_t getRecordCount() = 0;                                          // 16
  virtual const int64_t *getIIDsPtr() = 0;                                       // 17
  virtual trecordobject *getRecordByIID(int64_t iid) = 0;                        // 18
  virtual trecordobject *getRecordByIndex(int64_t index) = 0;                    // 19
  virtual trecordobject *getCurrentRecord() = 0;                                 // 20
  virtual trecordobject *reloadRecord(int64_t index) = 0;                        // 21
  virtual trecordobject *readRecord(int64_t iid) = 0;                            // 22
  virtual void setCurrentByIndex(int64_t index) = 0;                             // 23
  virtual int64_t getCurrentIndex() = 0;                                         // 24
  virtual long next() = 0;                                                       // 25
  virtual long previous() = 0;                                                   // 26
  virtual long isEnd() = 0;                                                      // 27
  virtual long isBegin() = 0;                                                    // 28
  virtual void setBufferSize(long size) = 0;                                     // 29
  virtual void setIID(int64_t iid) = 0;                                          // 30
  virtual void setIIDs(const int64_t *iids, int64_t count) = 0;                  // 31
  virtual void setSortType(tsorttypeu sortType) = 0;                             // 32
  virtual void setRecordRange(long offset, long limit) = 0;                      // 33
};
