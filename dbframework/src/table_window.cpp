// The record window of ttable: full records for the positions around the
// cursor, read with one statement per move.
#include <sqlcipher/sqlite3.h>

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "sql_text.h"
#include "table_impl.h"

namespace {

// Below the engine's limit of 999 parameters per statement.
constexpr size_t kMostBoundIIDs = 500;

struct WindowReader {
  ttable *table;
  int tableId;
  std::vector<std::unique_ptr<trecordobject>> *rows;
};

} // namespace

void ttable_impl::clearWindow() {
  window.clear();
  windowStart = -1;
  windowEnd = -1;
}

bool ttable_impl::readPositions(int64_t first, int64_t last,
                                std::vector<std::unique_ptr<trecordobject>> &records) {
  std::string sql;
  TAnsiString head;
  if (owner.onCommand(KEL_ONCMD_RECORD_QUERY_HEAD, reinterpret_cast<long>(&head), 0) != 0) {
    sql = head.GetBuffer();
  } else {
    sql = kel_db::formatSql("SELECT %s from %s ", owner.getFieldsStr(), sqlTableName());
  }
  sql += sql.find("WHERE") == std::string::npos ? " WHERE " : " AND ";
  sql += " (";
  sql += sqlTableName();
  sql += ".IID IN(";
  // The IIDs are bound, so that the text stays the same from one move of the
  // window to the next and the connection keeps the statement prepared.
  // Windows too large for the engine's parameter limit list them instead.
  const size_t readCount = static_cast<size_t>(last - first + 1);
  const bool bound = readCount <= kMostBoundIIDs;
  std::vector<_TParamContentType> params;
  if (bound) {
    params.reserve(readCount);
    for (size_t i = 0; i < readCount; ++i) {
      sql += i == 0 ? "?" : ",?";
      params.push_back({&iids[static_cast<size_t>(first) + i], sizeof(int64_t), KEL_PARAM_INT64});
    }
  } else {
    kel_db::appendIIDList(sql, iids.data() + first, readCount);
  }
  sql += "))";
  sql += orderByClause();

  std::vector<std::unique_ptr<trecordobject>> rows;
  WindowReader reader{&owner, tableId, &rows};
  auto onRow = [](void *arg, int, sqlite3_stmt *row) -> int {
    auto *reader = static_cast<WindowReader *>(arg);
    trecordobject *record = nullptr;
    const int result = reader->table->onReadRecord(&record, row);
    std::unique_ptr<trecordobject> owned(record);
    if (result < 0 && owned) {
      KEL_Log_Info("ttable(id:%d)::table_getRecords_callback(),onReadRecord() failed",
                   reader->tableId);
      return -1;
    }
    if (owned) reader->rows->push_back(std::move(owned));
    return 0;
  };
  const int result = db == nullptr ? -1
                     : bound       ? db->execRowsCached(sql.c_str(), params.data(),
                                                        static_cast<int>(readCount), onRow, &reader)
                                   : db->execRows(sql.c_str(), nullptr, 0, onRow, &reader);
  if (result < 0) return false;

  // Each record goes to the position of its IID, so that a row deleted
  // meanwhile (or returned out of order) leaves an empty entry instead of
  // shifting every later record onto the wrong position.
  records.clear();
  records.reserve(static_cast<size_t>(last - first + 1));
  size_t next = 0;
  for (int64_t position = first; position <= last; ++position) {
    const int64_t wanted = iids[static_cast<size_t>(position)];
    size_t match = rows.size();
    if (next < rows.size() && rows[next] && rows[next]->IID == wanted) {
      match = next;
    } else {
      for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] && rows[i]->IID == wanted) {
          match = i;
          break;
        }
      }
    }
    if (match < rows.size()) {
      records.push_back(std::move(rows[match]));
      next = match + 1;
    } else {
      records.push_back(nullptr);
    }
  }
  return true;
}

void ttable_impl::moveWindowTo(int64_t position) {
  const int64_t count = static_cast<int64_t>(iids.size());
  if (count == 0) return;
  const int64_t size = windowSize;
  int64_t start = std::max<int64_t>(position - size / 2, 0);
  int64_t end = start + size - 1;
  if (end > count - 1) {
    end = count - 1;
    start = std::max<int64_t>(end - size + 1, 0);
  }
  const int64_t oldStart = windowStart;
  const int64_t oldEnd = windowEnd;
  const bool oldEmpty = window.empty() || oldStart < 0;
  int64_t readStart = start;
  int64_t readEnd = end;
  if (oldEmpty || end < oldStart || start > oldEnd || start < oldStart) {
    // No overlap, or the window moved back: read the whole window again.
    window.clear();
  } else {
    // Moved forward (or shrank): keep the overlap, read what enters.
    KEL_Log_Info("move:bs:%lld be:%lld rs:%lld re:%lld os:%lld recordsize:%d",
                 static_cast<long long>(start), static_cast<long long>(end),
                 static_cast<long long>(oldEnd + 1), static_cast<long long>(end),
                 static_cast<long long>(oldStart), static_cast<int>(window.size()));
    for (int64_t i = oldStart; i < start && !window.empty(); ++i)
      window.pop_front();
    const int64_t keepEnd = std::min(oldEnd, end);
    while (static_cast<int64_t>(window.size()) > keepEnd - start + 1)
      window.pop_back();
    readStart = oldEnd + 1;
    readEnd = end;
  }
  windowStart = start;
  windowEnd = end;
  KEL_Log_Info("table::updateBufferByIndex(%lld),start:%lld,end:%lld,readStart:%lld,readEnd:%lld",
               static_cast<long long>(position), static_cast<long long>(start),
               static_cast<long long>(end), static_cast<long long>(readStart),
               static_cast<long long>(readEnd));
  if (readStart <= readEnd && readStart >= 0) {
    std::vector<std::unique_ptr<trecordobject>> records;
    if (readPositions(readStart, readEnd, records)) {
      for (auto &record : records)
        window.push_back(std::move(record));
    }
  }
  if (static_cast<int64_t>(window.size()) != end - start + 1) {
    KEL_Log_Info("bs:%lld be:%lld recordsize:%d", static_cast<long long>(start),
                 static_cast<long long>(end), static_cast<int>(window.size()));
    KEL_Error(0, "ttable_impl", __LINE__);
    // A failed read leaves no half window behind: the next access reads again.
    clearWindow();
  }
}
