/*
 * Serves rows to Qt views from one of two sources. One is a ttable_interface, read through a small
 * most-recently-used cache of pages of copied records. The other is a vector of records that the
 * model owns after setRecords. A RowPresenter turns each record into text, hint, colours,
 * alignment and sort keys. Check marks, row lookups and drag data go by record IID rather than by
 * row. A header click updates the sort state, sorts owned records in place and emits
 * sortRequested; for a table source nothing is reordered here, and resetRows later sets the row
 * count.
 */
#include "table_list_model.h"

#include "color_value.h"

#include <kel_db/table_interface.h>

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QSize>

#include <algorithm>

namespace desk {

TableListModel::TableListModel(std::vector<ListColumn> columns,
                               std::unique_ptr<RowPresenter> presenter, QObject *parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)),
      m_presenter(std::move(presenter)) {}

TableListModel::~TableListModel() = default;

// Switching tables drops the cached pages, the owned records and the row count, so the model shows
// no rows until resetRows.
void TableListModel::setTable(ttable_interface *table) {
  beginResetModel();
  m_pages.clear();
  m_records.clear();
  m_rows = 0;
  m_table = table;
  // One read of the record window fills one page of the cache.
  if (m_table) m_table->setBufferSize(kPageRows);
  endResetModel();
}

// Cached pages are dropped so that rows are read afresh. The count is clamped to the table's
// record count, and without a table it becomes 0.
void TableListModel::resetRows(std::int64_t count) {
  beginResetModel();
  m_pages.clear();
  if (!m_table) m_records.clear();
  m_rows = m_table && count > 0 ? std::min<std::int64_t>(count, m_table->getRecordCount()) : 0;
  endResetModel();
}

// Taking owned records detaches any table, so recordAt and iidAt read the vector from then on.
void TableListModel::setRecords(std::vector<std::unique_ptr<trecordobject>> records) {
  beginResetModel();
  m_pages.clear();
  m_table = nullptr;
  m_records = std::move(records);
  m_rows = std::int64_t(m_records.size());
  endResetModel();
}

// With a table, the IID comes from the table's IID array, which is taken to hold at least m_rows
// entries.
std::int64_t TableListModel::iidAt(int row) const {
  if (row < 0 || row >= m_rows) return -1;
  if (!m_table) return m_records[std::size_t(row)] ? m_records[std::size_t(row)]->IID : -1;
  const std::int64_t *iids = m_table->getIIDsPtr();
  return iids ? iids[row] : -1;
}

int TableListModel::rowOfIID(std::int64_t iid) const {
  if (m_rows == 0) return -1;
  if (!m_table) {
    for (int row = 0; row < m_rows; ++row)
      if (iidAt(row) == iid) return row;
    return -1;
  }
  const std::int64_t *iids = m_table->getIIDsPtr();
  if (!iids) return -1;
  const std::int64_t *found = std::find(iids, iids + m_rows, iid);
  return found == iids + m_rows ? -1 : int(found - iids);
}

// Only recordAt calls this, and only with a table set. Pages start at multiples of kPageRows: with
// pages of 50 rows, row 137 lives in the page starting at 100. On a hit the page moves to the
// front. On a miss the page is read and put at the front, and the least recently used page beyond
// kCachedPages is evicted. A returned page, and any record pointer into it, stays valid only until
// that page is evicted or the model resets.
const TableListModel::Page *TableListModel::pageOf(std::int64_t row) const {
  const std::int64_t first = row - row % kPageRows;
  for (auto page = m_pages.begin(); page != m_pages.end(); ++page) {
    if (page->first != first) continue;
    m_pages.splice(m_pages.begin(), m_pages, page);
    return &m_pages.front();
  }
  Page page;
  page.first = first;
  const std::int64_t end = std::min<std::int64_t>(first + kPageRows, m_rows);
  page.rows.reserve(std::size_t(end - first));
  // The record window centres on the index asked for: asking for the middle
  // of the page first makes one read of the table cover the whole page.
  m_table->getRecordByIndex(std::min<std::int64_t>(first + kPageRows / 2, m_rows - 1));
  for (std::int64_t index = first; index < end; ++index) {
    const trecordobject *record = m_table->getRecordByIndex(index);
    // A null record from the table is kept as a null row, for which data returns nothing.
    page.rows.push_back(record ? m_presenter->copy(*record) : nullptr);
  }
  m_pages.push_front(std::move(page));
  if (m_pages.size() > std::size_t(kCachedPages)) m_pages.pop_back();
  return &m_pages.front();
}

const trecordobject *TableListModel::recordAt(int row) const {
  if (row < 0 || row >= m_rows) return nullptr;
  if (!m_table) return m_records[std::size_t(row)].get();
  const Page *page = pageOf(row);
  return page->rows[std::size_t(row - page->first)].get();
}

void TableListModel::setChecked(std::int64_t iid, bool checked) {
  // Asking for the state the IID already has changes nothing and emits nothing.
  if (checked == m_checked.contains(iid)) return;
  if (checked)
    m_checked.insert(iid);
  else
    m_checked.remove(iid);
  const int row = rowOfIID(iid);
  // An IID can be checked while it is not shown; then no row is announced as changed.
  if (row >= 0) Q_EMIT dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

// Only checked IIDs present in the current rows are returned, in row order; checks on IIDs that
// are not shown stay stored.
std::vector<std::int64_t> TableListModel::checkedIIDs() const {
  std::vector<std::int64_t> result;
  if (m_checked.isEmpty() || m_rows == 0) return result;
  if (!m_table) {
    for (int row = 0; row < m_rows; ++row)
      if (m_checked.contains(iidAt(row))) result.push_back(iidAt(row));
    return result;
  }
  const std::int64_t *iids = m_table->getIIDsPtr();
  for (std::int64_t row = 0; iids && row < m_rows; ++row)
    if (m_checked.contains(iids[row])) result.push_back(iids[row]);
  return result;
}

// Sets the state without sorting or signalling; DeskListView's arrow follows on the next model
// reset.
void TableListModel::setSort(int column, bool descending) {
  m_sortColumn = column;
  m_sortDescending = descending;
}

// Example: the first click on a column sorts it ascending and emits its order value with 2; a
// second click flips it to descending and emits 1. Columns with an order value of 0 are refused.
bool TableListModel::clickHeader(int column) {
  if (column < 0 || column >= int(m_columns.size()) || m_columns[column].orderValue == 0)
    return false;
  if (column == m_sortColumn) {
    m_sortDescending = !m_sortDescending;
  } else {
    m_sortColumn = column;
    m_sortDescending = false;
  }
  if (!m_table && !m_records.empty()) sortRecords();
  Q_EMIT sortRequested(m_columns[column].orderValue, m_sortDescending ? 1 : 2);
  return true;
}

namespace {
// Numbers and times by value, texts in the order of the user's language.
bool keyLess(const QVariant &a, const QVariant &b) {
  const auto isNumber = [](const QVariant &value) {
    const int type = value.typeId();
    return type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::ULongLong ||
           type == QMetaType::Double;
  };
  // Keys are compared as numbers only when both are numbers; a number against text is compared as
  // text.
  if (isNumber(a) && isNumber(b)) return a.toDouble() < b.toDouble();
  return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}
} // namespace

// Keys are fetched once per record before sorting. stable_sort keeps rows with equal keys in their
// previous order, also when descending, because descending swaps the arguments instead of
// reversing the result. Example: keys b, a, c sorted ascending give the order 1, 0, 2, and
// newRowOf maps old row 1 to 0 and old row 0 to 1.
void TableListModel::sortRecords() {
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<int> order(m_records.size());
  for (std::size_t row = 0; row < order.size(); ++row)
    order[row] = int(row);
  std::vector<QVariant> keys;
  keys.reserve(m_records.size());
  for (const auto &record : m_records)
    keys.push_back(record ? m_presenter->sortKey(*record, m_sortColumn) : QVariant());
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return m_sortDescending ? keyLess(keys[b], keys[a]) : keyLess(keys[a], keys[b]);
  });
  std::vector<std::unique_ptr<trecordobject>> sorted;
  std::vector<int> newRowOf(order.size());
  for (std::size_t row = 0; row < order.size(); ++row) {
    sorted.push_back(std::move(m_records[std::size_t(order[row])]));
    newRowOf[std::size_t(order[row])] = int(row);
  }
  m_records = std::move(sorted);
  // Persistent indexes, which hold the view's selection and current row, are moved to the new rows
  // so they follow their records.
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  for (const QModelIndex &index : before)
    after << this->index(newRowOf[std::size_t(index.row())], index.column());
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::size_t TableListModel::cachedRowCount() const {
  std::size_t count = 0;
  for (const Page &page : m_pages)
    count += page.rows.size();
  return count;
}

std::vector<std::int64_t> TableListModel::iidsFromMime(const QMimeData *data,
                                                       const QString &mimeType) {
  std::vector<std::int64_t> iids;
  // The data is a run of qint64 IIDs as mimeData writes them. Reading stops at the first
  // incomplete or bad value and keeps the values read before it.
  if (!data || mimeType.isEmpty() || !data->hasFormat(mimeType)) return iids;
  QByteArray bytes = data->data(mimeType);
  QDataStream stream(&bytes, QIODevice::ReadOnly);
  qint64 iid = 0;
  while (!stream.atEnd()) {
    stream >> iid;
    if (stream.status() != QDataStream::Ok) break;
    iids.push_back(iid);
  }
  return iids;
}

int TableListModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(m_rows);
}

int TableListModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableListModel::data(const QModelIndex &index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  // Roles that need no record are answered first, so size and alignment requests never cause a
  // page read; the four record roles fall through.
  switch (role) {
  case Qt::CheckStateRole:
    if (!m_checkable || index.column() != 0) return {};
    return m_checked.contains(iidAt(index.row())) ? Qt::Checked : Qt::Unchecked;
  case Qt::SizeHintRole:
    return QSize(m_columns[std::size_t(index.column())].width, kRowHeight);
  case Qt::TextAlignmentRole:
    return QVariant::fromValue(int(m_presenter->alignment(index.column())));
  case Qt::DisplayRole:
  case Qt::ToolTipRole:
  case Qt::BackgroundRole:
  case Qt::ForegroundRole:
    break;
  default:
    return {};
  }
  // When a row's record is missing, every record role returns nothing.
  const trecordobject *record = recordAt(index.row());
  if (!record) return {};
  switch (role) {
  case Qt::DisplayRole:
    return m_presenter->text(*record, index.column());
  case Qt::ToolTipRole:
    return m_presenter->hint(*record);
  case Qt::BackgroundRole:
    return colorFromStored(m_presenter->colors(*record, index.row()).background);
  default:
    return colorFromStored(m_presenter->colors(*record, index.row()).foreground);
  }
}

bool TableListModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (role != Qt::CheckStateRole || !m_checkable || index.column() != 0 ||
      !checkIndex(index, CheckIndexOption::IndexIsValid))
    return false;
  // Returns true even when the row already had the state asked for.
  setChecked(iidAt(index.row()), value.toInt() == Qt::Checked);
  return true;
}

QVariant TableListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
    return QAbstractTableModel::headerData(section, orientation, role);
  if (role == Qt::DisplayRole) return m_columns[std::size_t(section)].header;
  return {};
}

Qt::ItemFlags TableListModel::flags(const QModelIndex &index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  if (!index.isValid()) return result;
  if (m_checkable && index.column() == 0) result |= Qt::ItemIsUserCheckable;
  if (!m_dragMimeType.isEmpty()) result |= Qt::ItemIsDragEnabled;
  return result;
}

QStringList TableListModel::mimeTypes() const {
  return m_dragMimeType.isEmpty() ? QStringList() : QStringList{m_dragMimeType};
}

// A view passes one index for each column of each selected row, so the rows are sorted and made
// unique before their IIDs are written. The returned QMimeData is handed over to the caller.
QMimeData *TableListModel::mimeData(const QModelIndexList &indexes) const {
  if (m_dragMimeType.isEmpty()) return nullptr;
  std::vector<int> rows;
  for (const QModelIndex &index : indexes)
    if (index.isValid()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  for (int row : rows)
    stream << qint64(iidAt(row));
  auto *mime = new QMimeData;
  mime->setData(m_dragMimeType, bytes);
  return mime;
}

} // namespace desk
