// TableListModel: the one list model of the desk's virtual lists. It shows
// the rows of an open table object of orlix_db (a ttable_interface) without
// holding them: a row's record is read by index when the view first asks for
// it and copied into a bounded cache of a few pages, so memory stays flat
// whatever the size of the table. What a row shows (cell texts, hint,
// colours) comes from a RowPresenter written once per kind of record.
//
// Check states are kept by IID, so they survive reloads and re-sorting. A
// header click does not sort in memory: the model keeps the sort column and
// direction and asks its owner to reload from the database with the column's
// order value (sortRequested). A list of handed-over records (setRecords) has
// no database to ask: a click sorts its rows in memory by the presenter's
// sort key, and sortRequested is still emitted. Rows are dragged as a private MIME type
// carrying the IIDs of the dragged rows.
//
// The model borrows the table; the frame that owns both closes, filters and
// opens the table and then calls resetRows with the number of rows. A list
// that an operation computes rather than a table holds (a member's products)
// hands its records to the model instead (setRecords).
#pragma once

#include <QAbstractTableModel>
#include <QSet>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class trecordobject;
class ttable_interface;

namespace desk {

struct ListColumn {
  QString header;
  int width = 0;      // pixels; 0 leaves the view's default
  int orderValue = 0; // order value of a header click; 0: the column does not sort
  bool hidden = false;
};

// Background and text colour of a row, stored as 0x00BBGGRR.
struct RowColors {
  std::uint32_t background = 0xFFFFFF;
  std::uint32_t foreground = 0x000000;
};

// What one kind of record shows in a list.
class RowPresenter {
public:
  virtual ~RowPresenter() = default;
  // A private copy of a record of the table's record window (pictures left out).
  virtual std::unique_ptr<trecordobject> copy(const trecordobject &record) const = 0;
  virtual QString text(const trecordobject &record, int column) const = 0;
  virtual QString hint(const trecordobject &record) const = 0;
  virtual RowColors colors(const trecordobject &record, int row) const = 0;
  // What a header click sorts a list of handed-over records by: the cell's
  // text unless a presenter gives a number or a time for the column.
  virtual QVariant sortKey(const trecordobject &record, int column) const {
    return text(record, column);
  }
  // How a column's cells are aligned (figures to the right); left by default.
  virtual Qt::Alignment alignment(int column) const {
    (void)column;
    return Qt::AlignLeft | Qt::AlignVCenter;
  }
};

class TableListModel : public QAbstractTableModel {
  Q_OBJECT
public:
  static constexpr int kRowHeight = 30;
  static constexpr int kPageRows = 64;
  static constexpr int kCachedPages = 6;

  TableListModel(std::vector<ListColumn> columns, std::unique_ptr<RowPresenter> presenter,
                 QObject *parent = nullptr);
  ~TableListModel() override;

  // The table the rows come from (borrowed; null shows nothing).
  void setTable(ttable_interface *table);
  // Shows count rows of the (re-)opened table; a negative count shows none.
  void resetRows(std::int64_t count);
  // Forgets every row (before the table is closed by someone else).
  void clearRows() { resetRows(0); }
  // Shows these records, owned by the model, instead of a table's rows; each
  // row's IID is its record's IID.
  void setRecords(std::vector<std::unique_ptr<trecordobject>> records);

  void setCheckable(bool checkable) { m_checkable = checkable; }
  // Rows can be dragged as mimeType (empty: no drag).
  void setDragMimeType(const QString &mimeType) { m_dragMimeType = mimeType; }

  const std::vector<ListColumn> &columns() const { return m_columns; }
  std::int64_t iidAt(int row) const;
  // The row of that IID (all 64 bits compared), or -1.
  int rowOfIID(std::int64_t iid) const;
  // The private copy of the row's record, read when needed; null outside.
  const trecordobject *recordAt(int row) const;
  template <typename Record> const Record *recordAs(int row) const {
    return static_cast<const Record *>(recordAt(row));
  }

  bool isChecked(std::int64_t iid) const { return m_checked.contains(iid); }
  void setChecked(std::int64_t iid, bool checked);
  // IIDs of the ticked rows that the list shows, in row order.
  std::vector<std::int64_t> checkedIIDs() const;

  // Sort state: column -1 means none yet.
  void setSort(int column, bool descending);
  int sortColumn() const { return m_sortColumn; }
  bool sortDescending() const { return m_sortDescending; }
  // A header click: another sortable column sorts ascending, the current one
  // reverses. Emits sortRequested and returns true when the sort changed.
  // Handed-over records are sorted at once.
  bool clickHeader(int column);

  // Rows held in the cache now (bounded by kPageRows * kCachedPages).
  std::size_t cachedRowCount() const;

  static std::vector<std::int64_t> iidsFromMime(const class QMimeData *data,
                                                const QString &mimeType);

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QStringList mimeTypes() const override;
  class QMimeData *mimeData(const QModelIndexList &indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

Q_SIGNALS:
  // Reload with this order value and sort type (1 descending, 2 ascending).
  void sortRequested(int orderValue, int sortType);

private:
  struct Page {
    std::int64_t first = 0;
    std::vector<std::unique_ptr<trecordobject>> rows;
  };
  const Page *pageOf(std::int64_t row) const;
  void sortRecords();

  std::vector<ListColumn> m_columns;
  std::unique_ptr<RowPresenter> m_presenter;
  ttable_interface *m_table = nullptr;
  std::vector<std::unique_ptr<trecordobject>> m_records; // rows without a table
  std::int64_t m_rows = 0;
  mutable std::list<Page> m_pages; // most recently used first
  QSet<std::int64_t> m_checked;
  bool m_checkable = false;
  QString m_dragMimeType;
  int m_sortColumn = -1;
  bool m_sortDescending = true;
};

} // namespace desk
