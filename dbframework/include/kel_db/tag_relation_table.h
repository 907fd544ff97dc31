// ttagRelationTable: the assignments of objects (rows of another table, e.g. books) to
// tags (folders of a folder table), one row per assignment.
//
// The set-wise operations assign and unassign many objects at once, each in one
// transaction that is rolled back as a whole on the first failed statement, with at
// most 10000 IDs per statement. The table enforces no uniqueness; insertAssignments
// skips objects the tag already has. The tag statistics are gathered in one statement
// (retriveTagsStatics) and are stale after later changes.
//
// One thread per object; the connection is shared and not owned.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kel_db/export.h"
#include "kel_db/record.h"
#include "kel_db/table.h"

class KEL_DB_API ttagRelationTable_record : public trecordobject {
public:
  int64_t tagid = 0;
  int64_t objectid = 0;
};

// The operations the tag relation table adds to ttable_interface, in their fixed order
// (positions 41-44 of the table of virtual operations).
class KEL_DB_API ttagRelationTable_interface : public ttable {
public:
  // 41: 1 added (outIID receives the new IID), -2 failed, -1 null record.
  virtual int64_t append(const ttagRelationTable_record *record, int64_t *outIID) = 0;
  // 42: sets tagid and objectid of row iid; 1 when exactly one row changed, else -1.
  virtual int updateRecord(int64_t iid, const ttagRelationTable_record *record) = 0;
  // 43: counts the rows of every tag; the number of distinct tags, -1 on failure.
  virtual int retriveTagsStatics() = 0;
  // 44: the count of the last statistics, 0 for a tag not in them.
  virtual long quickGetObjectCountInTag(int64_t tagID) = 0;

protected:
  using ttable::ttable;
};

class KEL_DB_API ttagRelationTable : public ttagRelationTable_interface {
public:
  explicit ttagRelationTable(CppSQLite3DB *db);
  ttagRelationTable(CppSQLite3DB *db, const char *tableName);
  ~ttagRelationTable() override;

  ttable_interface *newInstance() override;
  int64_t append(const ttagRelationTable_record *record, int64_t *outIID) override;
  int updateRecord(int64_t iid, const ttagRelationTable_record *record) override;
  int retriveTagsStatics() override;
  long quickGetObjectCountInTag(int64_t tagID) override;

  // Adds the objects to the tag, skipping those it already has. The number of rows
  // added; -1 for no objects or a failed insert (nothing added then).
  int insertAssignments(const int64_t *objectIDs, int count, int64_t tagID);
  // Removes the objects from the tag (tagID 0: from every tag). Rows deleted, or -1.
  int deleteAssignments(const int64_t *objectIDs, int count, int64_t tagID);
  // Adds one object to each tag (no check for existing rows). count, or -1.
  int insertObjAssignments(int64_t objectID, const int64_t *tagIDs, long count);
  // Removes every assignment of the tags. Rows deleted, or -1.
  int deleteTags(const int64_t *tagIDs, int64_t count);
  // Append the objects of the tags (once per tag) / the tags of the objects to list,
  // which is not emptied first. The list's new length, or -1.
  int64_t retrieveObjectIDs(std::vector<int64_t> &list, const int64_t *tagIDs, int64_t count);
  int64_t retrieveTagIDs(std::vector<int64_t> &list, const int64_t *objectIDs, int64_t count);

  // Creates the table tableName (default "ftagRelation") from the standard descriptor.
  static long CreateTable(CppSQLite3DB *db, const char *tableName = nullptr);
  // Upgrade hook: nothing to change between the known versions; always true.
  static bool updateTable(CppSQLite3DB *db, int versionInFile, TTableRes *res);

protected:
  const char *onGetQueryFilter() override;
  const char *getQueryOrder() override;
  const char *getTableName() override;
  void onreset() override;
  int onReadRecord(trecordobject **out, sqlite3_stmt *row) override;

  // A condition a subclass may set for open; empty selects every row.
  std::string ownCondition_;

private:
  // Runs "<head><IDs>)<tail>" for batches of at most 10000 IDs in one transaction; the
  // rows changed, or -1 after a failed statement (everything rolled back).
  int runInBatches(const char *head, const char *tail, const int64_t *ids, int64_t count);
  int64_t retrieveColumn(std::vector<int64_t> &list, const char *selected, const char *keyColumn,
                         const int64_t *ids, int64_t count);

  std::string tableName_;
  std::map<int64_t, long> tagCounts_;
};
