// A small concrete table for the framework's tests: rows of a name, a score
// and a GUID, with a settable own condition and order text. It records which
// rows it read and which deletions it was told of.
#pragma once

#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <string>
#include <vector>

#include "kel_common/strings.h"
#include "kel_db/table.h"

struct sample_record : trecordobject {
  std::string name;
  int64_t score = 0;
};

// In the schema tests this descriptor yields samples_name_idx and samples_namescore_idx. The
// second index covers the two columns with 1 in the first slot of the braces.
inline const TTableColumnRes kSampleColumns[] = {
    {{0, 0, 0, 0, 0}, 1, "IID", "INTEGER PRIMARY KEY"},
    {{1, 0, 0, 0, 0}, 1, "name", "VARCHAR(64)"},
    {{1, 0, 0, 0, 0}, 0, "score", "INTEGER"},
    {{0, 0, 0, 0, 0}, 0, "guid", "BLOB"},
};

class sample_table : public ttable {
public:
  // The 10 matches the ten-row record window the table tests observe: after open, positions 0 to 9
  // hold IIDs 1 to 10.
  explicit sample_table(CppSQLite3DB *db, std::string name = "samples")
      : ttable(db, 10), tableName_(std::move(name)) {}

  // Only the connection and name carry over, so a copy opens without the filters set on this
  // object.
  ttable_interface *newInstance() override { return new sample_table(db(), tableName_); }

  // A four-column descriptor with no hooks. Tests fill in onCreate themselves when they need
  // default rows.
  static TTableRes resource(const char *name = "samples") {
    return TTableRes{name, 4, kSampleColumns, nullptr, nullptr, nullptr};
  }

  // Filters and overrides the tests set.
  std::string ownCondition;
  std::string order;
  std::string customIIDQuery; // onCommand(2)
  std::string customHead;     // onCommand(3)
  // Makes onReadRecord report failure while still handing out the record it built.
  bool failOnRead = false;

  // What the framework did.
  std::vector<int64_t> readIIDs;
  // Each entry is the IID list and the count passed with KEL_ONCMD_DELETED.
  std::vector<std::pair<std::vector<int64_t>, long>> deletions;
  int resets = 0;

  using ttable::getIIDByFilter;
  using ttable::openIIDsByFilter;
  using ttable::queryInt64Value;
  using ttable::readRecordByFilter;
  using ttable::retriveInt64List;

protected:
  long onCommand(long command, long first, long second) override {
    // Answers the two query commands by writing the text into the TAnsiString that `first` points
    // to and returning 1. Returning 0 leaves the framework on its own query. For
    // KEL_ONCMD_DELETED, `first` is an IID array and `second` its count.
    if (command == KEL_ONCMD_IID_QUERY && !customIIDQuery.empty()) {
      *reinterpret_cast<TAnsiString *>(first) = customIIDQuery.c_str();
      return 1;
    }
    if (command == KEL_ONCMD_RECORD_QUERY_HEAD && !customHead.empty()) {
      *reinterpret_cast<TAnsiString *>(first) = customHead.c_str();
      return 1;
    }
    if (command == KEL_ONCMD_DELETED) {
      const auto *iids = reinterpret_cast<const int64_t *>(first);
      std::vector<int64_t> list;
      // A null array still records the count, with an empty list.
      if (iids != nullptr) list.assign(iids, iids + second);
      deletions.emplace_back(list, second);
    }
    return 0;
  }
  const char *onGetQueryFilter() override { return ownCondition.c_str(); }
  const char *getQueryOrder() override { return order.c_str(); }
  const char *getFieldsStr() override { return "IID,name,score"; }
  const char *getTableName() override { return tableName_.c_str(); }
  // Only ownCondition is cleared, so order and the custom queries survive reset.
  void onreset() override {
    ownCondition.clear();
    ++resets;
  }
  // Reads columns 0 to 2 in the order getFieldsStr names them: IID, name, score. A NULL name
  // leaves the string empty.
  int onReadRecord(trecordobject **out, sqlite3_stmt *row) override {
    auto *record = new sample_record;
    record->IID = sqlite3_column_int64(row, 0);
    const auto *text = sqlite3_column_text(row, 1);
    if (text != nullptr) record->name = reinterpret_cast<const char *>(text);
    record->score = sqlite3_column_int64(row, 2);
    readIIDs.push_back(record->IID);
    *out = record;
    return failOnRead ? -1 : 1;
  }

private:
  std::string tableName_;
};
