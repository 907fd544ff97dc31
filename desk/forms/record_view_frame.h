// RecordViewFrame: the common frame of the record lists (borrow history,
// consumption, operation log, operators): a table object of orlix_db, a
// TableListModel over it, the sort values set by header clicks, and a
// reload that keeps the focused row's index. Subclasses create the table
// and set its filters.
#pragma once

#include "table_list_model.h"
#include <kel_db/ref.h>

#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QVBoxLayout;
class ttable_interface;

namespace desk {

class DeskListView;
struct DeskContext;

class RecordViewFrame : public QWidget {
  Q_OBJECT
public:
  ~RecordViewFrame() override;

  // Creates the table when needed and reloads.
  void doinit();
  // As doinit, but the list stays unread until the next updatedb (its page
  // is shown): rowCount is then the engine's count of the rows it would
  // list, taken when first asked for. For the pages not shown at start.
  void doinitDeferred();
  // The rows changed in the library while the list is not looked at: it
  // lets go of its rows and reads them at the next updatedb; rowCount is the
  // engine's count meanwhile, as after doinitDeferred.
  void markStale();
  // Creates the table without loading (a frame that lists nothing until its
  // filters are set, e.g. one member's lendings).
  void prepare();
  void updatedb();

  DeskListView *list() const { return m_list; }
  TableListModel *model() const { return m_model; }
  std::int64_t rowCount();
  int orderValue() const { return m_orderIndex; }
  int sortType() const { return m_sortDesc; }
  // The selected rows' IIDs in list order; empty without a focused row.
  std::vector<std::int64_t> getselectedIIDs() const;

Q_SIGNALS:
  void OnDBUpdateed();

protected:
  struct Names {
    const char *reload;      // logged at each reload
    const char *headerClick; // "...HeaderClick():click column:%d"
    const char *clickBlock;  // timed block of a header click
  };
  RecordViewFrame(DeskContext &context, std::vector<ListColumn> columns,
                  std::unique_ptr<RowPresenter> presenter, Names names, QWidget *parent);

  virtual ttable_interface *createTable() = 0;
  // Called after close and reset: order, sort type and filters.
  virtual void applyQuery(ttable_interface *table) = 0;
  virtual void resetFilters() {}

  ttable_interface *table() const { return m_table.get(); }
  QVBoxLayout *frameLayout() const { return m_layout; }
  void setSortState(int column, int orderValue, int sortType);

  DeskContext &m_context;
  int m_orderIndex = 1;
  int m_sortDesc = 1;

private:
  kel::db::Ref<ttable_interface> m_table;
  TableListModel *m_model;
  DeskListView *m_list;
  QVBoxLayout *m_layout;
  Names m_names;
  bool m_focusChanging = false;
  bool m_deferred = false;
  std::int64_t m_deferredCount = -1; // -1: not counted yet
};

} // namespace desk
