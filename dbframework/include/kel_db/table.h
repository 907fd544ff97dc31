// ttable: the table object every table of the database is built on.
//
// A table object builds its SELECT statements from the filters set on it,
// keeps the result of open as an ordered list of row keys (IIDs) and reads
// full records only for a small window of positions around the cursor.
// Filters are set while the object is inactive; open makes it active; close
// makes it inactive again and keeps filters and IID list.
//
// A concrete table supplies the seven protected hooks (positions 34-40 of
// the table of virtual operations, after the 34 public operations of
// ttable_interface; onCommand and getFieldsStr have defaults) and its own interface of extra
// operations after them. Composed filter: "(" own condition ") AND(" framework condition ")"; every
// result and window query ends in an ORDER BY clause that ends in the IID,
// so window entry i always holds position windowStart + i.
//
// A table object is used by one thread at a time; its connection is shared
// and not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kel_db/connection.h"
#include "kel_db/export.h"
#include "kel_db/param.h"
#include "kel_db/record.h"
#include "kel_db/table_interface.h"
#include "kel_db/table_res.h"

class TAnsiString;
struct sqlite3_stmt;
struct ttable_impl;

// Row hook of open: (argument, column count, row) -> ignored.
typedef int (*TTableRowHook)(void *arg, int columnCount, sqlite3_stmt *row);

// onCommand commands.
enum : long {
  // At the start of open. Result 1 or more: the table has prepared its IID list
  // itself; open returns its count and runs no query.
  KEL_ONCMD_BEFORE_OPEN = 1,
  // In open. first = (long)(TAnsiString *) to fill with a complete IID query
  // (IID as column 0); result non-zero: use it. second is
  // KEL_IID_QUERY_UNORDERED when the rows are only counted: the query may
  // then leave out its ORDER BY clause.
  KEL_ONCMD_IID_QUERY = 2,
  // When the record window is read. first = (long)(TAnsiString *) to fill with
  // the head of the record query instead of "SELECT <fields> from <table> ";
  // result non-zero: use it.
  KEL_ONCMD_RECORD_QUERY_HEAD = 3,
  // After rows were deleted. first = (long)(const int64_t *) or 0, second = count.
  KEL_ONCMD_DELETED = 4,
};
enum : long { KEL_IID_QUERY_UNORDERED = 1 };

class KEL_DB_API ttable : public ttable_interface {
public:
  // Writes "ttable::~ttable(),tableid:%d,this:0x%x"; frees the record window,
  // the single record and the state.
  ~ttable() override;

  CppSQLite3DB *getDB() override;
  uint64_t doCommond(long command, uint64_t first, uint64_t second) override;
  int deleteByIID(int64_t iid) override;
  int deleteByIIDs(const int64_t *iids, int count) override;
  int deleteAll() override;
  int64_t totalRecordsCount() override;
  int64_t maxIID() override;
  int open() override;
  // The number of rows open would list with the filters as they are,
  // counted by the engine without reading their IIDs: the list's length
  // before it is opened. The count of the open result while active; -1 when
  // the statement fails or the table prepares its result itself.
  int64_t countRows();
  int close() override;
  void reset() override;
  int active() override;
  int64_t getRecordCount() override;
  const int64_t *getIIDsPtr() override;
  trecordobject *getRecordByIID(int64_t iid) override;
  trecordobject *getRecordByIndex(int64_t index) override;
  trecordobject *getCurrentRecord() override;
  trecordobject *reloadRecord(int64_t index) override;
  trecordobject *readRecord(int64_t iid) override;
  void setCurrentByIndex(int64_t index) override;
  int64_t getCurrentIndex() override;
  long next() override;
  long previous() override;
  long isEnd() override;
  long isBegin() override;
  void setBufferSize(long size) override;
  void setIID(int64_t iid) override;
  void setIIDs(const int64_t *iids, int64_t count) override;
  void setSortType(tsorttypeu sortType) override;
  void setRecordRange(long offset, long limit) override;

  // setCurrentByIndex(0); 1 unless isEnd.
  int first();
  // The engine's last inserted row id on the connection.
  int64_t lastIID();
  CppSQLite3DB *db();
  const std::vector<int64_t> &getIIDs() const;
  tsorttypeu getSortType() const;
  void setAuxColumns(const char *columns);
  const char *auxColumns() const;
  void setAuxFun(TTableRowHook hook, void *arg);

  // Builds, stores and returns the composed filter (may be empty).
  const char *getQueryFilter();
  // The IID / IID-set part of the filter, or empty.
  std::string cal_ttablebasefilter();
  // Appends " ORDER BY <order text>[,<table>.IID]" with the sort direction.
  void calculate_orderbysql(std::string &sql);
  void calculate_orderbysql(TAnsiString &sql);

  // Parameters bound to the statements of open and deleteAll. addParam keeps
  // its own copy of the bytes, so the caller's buffer may go away.
  void addParam(const _TParamContentType &param);
  void clearParams();
  const _TParamContentType *getQueryParams() const; // null when empty
  int getQueryParamsCount() const;
  const std::vector<_TParamContentType> &sqlParams() const;

  // Creates the table with its indexes: 1 created; -1 bad descriptor; -2
  // "CREATE TABLE" failed; -3 exists already; -4 a composite index failed or
  // the creation hook refused.
  static long CreateTable(CppSQLite3DB *db, const TTableRes *res);
  // Rebuilds the table under the descriptor's schema in one transaction,
  // keeping the listed columns of the old rows (none when columns is null). A
  // "Temp_<table>" left by an interrupted rebuild is taken as the old data.
  static bool updateTableImpl(CppSQLite3DB *db, const TTableRes *res, const char *columns);

protected:
  // Writes "ttable::ttable(),tableid:%d,this:%x". windowSize: records held
  // around the cursor (every table of the system passes 10).
  ttable(CppSQLite3DB *db, int windowSize);

  // 34: by default no command is handled (0): the framework builds the
  // result itself.
  virtual long onCommand(long command, long first, long second);
  virtual const char *onGetQueryFilter() = 0; // 35: may be empty
  virtual const char *getQueryOrder() = 0;    // 36: no direction
  // 37: by default every column, "*".
  virtual const char *getFieldsStr();
  virtual const char *getTableName() = 0; // 38
  virtual void onreset() = 0;             // 39
  // 40: creates a record from the row (columns in getFieldsStr order) into *out
  // (the table takes ownership) and returns 0 or more; negative on failure.
  virtual int onReadRecord(trecordobject **out, sqlite3_stmt *row) = 0;

  // Reads by condition; on an active object they log and return their empty
  // value (null, 0, 0).
  trecordobject *readRecordByFilter(const char *condition, const _TParamContentType *params,
                                    int paramCount);
  int64_t getIIDByFilter(const char *condition, const _TParamContentType *params, int paramCount);
  // Fills the IID list from "SELECT IID from <table> WHERE <condition>"; the
  // number of IIDs or -1. Neither activates the object nor moves the cursor.
  int64_t openIIDsByFilter(const char *condition, const _TParamContentType *params, int paramCount);
  // Appends column 0 of every row; the new length, or -1.
  int64_t retriveInt64List(std::vector<int64_t> &list, const char *sql,
                           const _TParamContentType *params, int paramCount);
  // 1 with column 0 of the first row in *out, else 0 with *out = 0.
  int queryInt64Value(const char *sql, int64_t *out, const _TParamContentType *params,
                      int paramCount);

  // The IID list, for tables that prepare their result themselves (onCommand 1).
  std::vector<int64_t> &iidList();
  int tableId() const;

private:
  friend struct ttable_impl;
  // The IID statement of open (the table's own, or one built from the
  // filters), with or without its ORDER BY clause.
  std::string iidQuery(bool ordered);

  std::unique_ptr<ttable_impl> impl_;
};
