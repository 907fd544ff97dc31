// tfoldertable: a tree of folders kept in one table as a nested set.
//
// Every folder carries a left and a right value; a folder's descendants are exactly
// the rows whose values lie strictly between its own, and the tree order is the order
// of left values. The root ("Root") has leftv 1 and rightv 2 x (number of folders).
// Folders enter the table only through append, move only through moveFolderTo and
// leave it only through deleteFolder / deleteByAppIDs; each of these runs in one
// transaction and leaves the nested set whole, or changes nothing when it fails.
//
// The whole tree can be loaded into memory (retriveAllFolders) as linked mtree_node
// objects with an IID map (and, in appid cache mode, an appid map). In a cache mode
// later appends, updates, moves and deletions keep the loaded tree current; otherwise
// it goes stale. (A caller whose own enclosing transaction rolls back reloads it.) Nodes and
// records from the tree stay valid until the next load, a move or deletion in cache mode, or
// destruction.
//
// One thread per object; the connection is shared and not owned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kel_db/export.h"
#include "kel_db/folder_record.h"
#include "kel_db/mtree_node.h"
#include "kel_db/table.h"

namespace rapidxml {
template <class Ch> class xml_document;
template <class Ch> class xml_node;
} // namespace rapidxml

class mtree_cache;

// The operations a folder table adds to ttable_interface, in their fixed order
// (positions 41-56 of the table of virtual operations).
class KEL_DB_API tfoldertable_interface : public ttable {
public:
  // 41: the folder with that GUID (16 bytes), or null.
  virtual tfoldertable_record *readRecordByGUID(const void *guid) = 0;
  // 42: inserts the folder as the last child of the folder whose right value is
  // parentRight (1: the root). Result: the new folder's leftv, or a negative value:
  // -1 missing record or no such parent, -2 no root, -3/-5 a statement failed.
  virtual int64_t append(const tfoldertable_record *record, int64_t parentRight,
                         int64_t *outIID) = 0;
  // 43: as append under the folder with that IID (0: the root).
  virtual int64_t appendByIID(const tfoldertable_record *record, int64_t parentIID,
                              int64_t *outIID) = 0;
  // 44: moves the folder [sourceLeft, sourceRight] into [targetLeft, targetRight] as its
  // last child when both target values are above 0, then stores the record's appid,
  // data, GUID, name and caption in the row IID. 1, or -1 with nothing changed.
  virtual int updateRecord(int64_t iid, int64_t sourceLeft, int64_t sourceRight, int64_t targetLeft,
                           int64_t targetRight, const tfoldertable_record *record) = 0;
  // 45: updateRecord with the values read for iid and targetIID (0 or less: no move).
  virtual int updateRecord2(int64_t iid, int64_t targetIID, const tfoldertable_record *record) = 0;
  // 46-51: filters of open; all cleared by reset.
  virtual void setFilterFolderLeftRight(int64_t left, int64_t right) = 0;
  virtual void setAppID(uint64_t appid) = 0;
  virtual void setGUID(const void *guid) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void setName(const char *name) = 0;
  virtual void setTagRelativeIID(int64_t objectIID) = 0;
  // 52: moves the subtree [sourceLeft, sourceRight]; mode 1 makes it the last child of
  // the target, 2 the next sibling after it, 3 the previous sibling before it. Result
  // 1, or -1 with nothing changed: a target inside the source subtree, a sibling of
  // the root, a folder that does not exist, an unknown mode or a failed statement.
  virtual int moveFolderTo(int64_t sourceLeft, int64_t sourceRight, int64_t targetLeft,
                           int64_t targetRight, long mode) = 0;
  // 53: moves each folder in turn into the target as its last child, all or nothing.
  // 1; -1 no IIDs; -2 a source or -3 the target does not exist (error 42); -4 refused.
  virtual int moveFoldersTo(const int64_t *iids, long count, int64_t targetIID) = 0;
  // 54: loads the whole tree; the number of folders, -1 on a failed read or a broken
  // nested set, -2 without root.
  virtual int64_t retriveAllFolders() = 0;
  // 55: the root of the loaded tree, or null.
  virtual mtree_node *getRootFolderNode() = 0;
  // 56: the loaded record of the folder with that IID, or null.
  virtual tfoldertable_record *findFolderByID_Quick(int64_t iid) = 0;

protected:
  using ttable::ttable;
};

class KEL_DB_API tfoldertable : public tfoldertable_interface {
public:
  explicit tfoldertable(CppSQLite3DB *db);
  tfoldertable(CppSQLite3DB *db, const char *tableName);
  ~tfoldertable() override;

  ttable_interface *newInstance() override;
  // Folders leave the table only through deleteFolder and deleteByAppIDs, which keep
  // the nested set whole: these three do nothing and return 0.
  int deleteByIID(int64_t iid) override;
  int deleteByIIDs(const int64_t *iids, int count) override;
  int deleteAll() override;

  tfoldertable_record *readRecordByGUID(const void *guid) override;
  int64_t append(const tfoldertable_record *record, int64_t parentRight, int64_t *outIID) override;
  int64_t appendByIID(const tfoldertable_record *record, int64_t parentIID,
                      int64_t *outIID) override;
  int updateRecord(int64_t iid, int64_t sourceLeft, int64_t sourceRight, int64_t targetLeft,
                   int64_t targetRight, const tfoldertable_record *record) override;
  int updateRecord2(int64_t iid, int64_t targetIID, const tfoldertable_record *record) override;
  void setFilterFolderLeftRight(int64_t left, int64_t right) override;
  void setAppID(uint64_t appid) override;
  void setGUID(const void *guid) override;
  void setSearchText(const char *text) override;
  void setName(const char *name) override;
  void setTagRelativeIID(int64_t objectIID) override;
  int moveFolderTo(int64_t sourceLeft, int64_t sourceRight, int64_t targetLeft, int64_t targetRight,
                   long mode) override;
  int moveFoldersTo(const int64_t *iids, long count, int64_t targetIID) override;
  int64_t retriveAllFolders() override;
  mtree_node *getRootFolderNode() override;
  tfoldertable_record *findFolderByID_Quick(int64_t iid) override;

  // Cache modes: while on, changes made through this object keep the loaded tree
  // current. The appid map exists only for a tree loaded in appid cache mode.
  void beginCacheMode();
  void endCacheMode();
  void beginAppIDCacheMode();
  void endAppIDCacheMode();

  // Deletes the folder [left, right] with all its descendants (left 1: every folder
  // but the root) and closes the gap. ids (when given) receives the deleted IIDs,
  // which the caller uses to remove what refers to them. 1, or -1 with nothing
  // changed when [left, right] names no folder or a statement failed.
  int deleteFolder(int64_t left, int64_t right, std::vector<int64_t> *ids);
  // Deletes the folder of each appid (none: skipped) with its subtree, all or
  // nothing. 1; 0 on failure or without appids; (unsigned)-2 on an open object.
  unsigned int deleteByAppIDs(const int64_t *appids, int count);
  tfoldertable_record *readRecordByAppID(int64_t appid);
  // Fills the IID list with the folder and all its descendants; their number.
  int64_t retrieveFolderIDs(int64_t folderIID);
  // rightv of the folder with that appid, -1 when there is none.
  int64_t getrightbyappid(int64_t appid);
  // Lookups in the appid map of the loaded tree: -1 without appid map, 0 when the
  // appid is not loaded. out must hold the node's child count (ancestor count).
  int quickRetriveAppIDs(int64_t appid, int64_t *out);
  int64_t quickRetriveParentAppID(int64_t appid);
  int quickRetriveAppAncestorIDs(int64_t appid, int64_t *out);

  // IID of the folder with that GUID in "ffolder": -2 unless exactly one matches,
  // -1 without connection.
  static int64_t getFolderID(CppSQLite3DB *db, const void *guid);
  // Creates the folder table tableName (default "ffolder") with its root.
  static long CreateTable(CppSQLite3DB *db, const char *tableName = nullptr);
  // Upgrade hook of the folder descriptors: asks the descriptor's version action what
  // to do with the version found in the file (0 rebuild empty, 1 rebuild keeping all
  // columns but data, anything else nothing).
  static bool updateTable(CppSQLite3DB *db, int versionInFile, TTableRes *res);

  // The folder as attributes of an XML element: name, appid, data, caption, guid.
  static int export_xml_node(const tfoldertable_record *record,
                             rapidxml::xml_document<char> *document,
                             rapidxml::xml_node<char> *element);
  // Fills the record from an element's attributes (names compared ignoring case).
  static bool import_xml_node(tfoldertable_record *record, rapidxml::xml_node<char> *element);

protected:
  const char *onGetQueryFilter() override;
  const char *getQueryOrder() override;
  const char *getTableName() override;
  void onreset() override;
  int onReadRecord(trecordobject **out, sqlite3_stmt *row) override;

private:
  // Runs change in one transaction, rolled back when its result is below 1.
  int inTransaction(const std::function<int()> &change);
  bool cacheModeOn() const { return treeCacheMode_ || appIDCacheMode_; }
  void refreshLoadedTree();
  int64_t appendInScope(const tfoldertable_record &record, int64_t parentRight, int64_t *outIID);
  int moveInScope(int64_t sourceLeft, int64_t sourceRight, int64_t targetLeft, int64_t targetRight,
                  long mode);
  int deleteInScope(int64_t left, int64_t right, std::vector<int64_t> *ids);
  // The values of the folder with that IID; false when there is no such folder.
  bool readFolderRange(int64_t iid, int64_t *left, int64_t *right);
  // True when exactly one folder has these values.
  bool isFolder(int64_t left, int64_t right);
  // rightv of the root, -1 without root.
  int64_t rootRight();

  std::string tableName_;
  int64_t rangeLeft_ = 0;
  int64_t rangeRight_ = 0;
  int64_t appidFilter_ = -1;
  GUID guidFilter_ = {};
  int64_t tagRelativeIID_ = -1;
  std::string searchText_;
  std::string nameFilter_;
  std::string cachedCondition_;
  bool treeCacheMode_ = false;
  bool appIDCacheMode_ = false;
  std::unique_ptr<mtree_cache> tree_;
};
