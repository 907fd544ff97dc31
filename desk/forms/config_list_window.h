// ConfigListWindow: the common pattern of the card type, product type and
// product setting windows. A list of the table's records (multi-selection,
// alternating colours, header clicks that reverse the order by IID), the
// buttons "删除所选", "反选" and "全选" on the left and the window's add
// button, "编辑" and "关闭" on the right. A double click on a row edits it.
//
// Deleting asks first, refuses records still in use (saying where) and
// reports a failed deletion with the last error text. Subclasses add and
// edit records through their editors and set the table's query.
#pragma once

#include "config_deletion.h"
#include "record_view_frame.h"

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace desk {

// The list part: a record view over a table the window creates.
class ConfigListFrame : public RecordViewFrame {
  Q_OBJECT
public:
  ConfigListFrame(DeskContext &context, std::vector<ListColumn> columns,
                  std::unique_ptr<RowPresenter> presenter, const char *reload,
                  const char *headerClick, const char *clickBlock,
                  std::function<ttable_interface *()> create,
                  std::function<void(ttable_interface *)> query, QWidget *parent);
  using RecordViewFrame::table;

protected:
  ttable_interface *createTable() override { return m_create(); }
  void applyQuery(ttable_interface *table) override { m_query(table); }

private:
  std::function<ttable_interface *()> m_create;
  std::function<void(ttable_interface *)> m_query;
};

class ConfigListWindow : public QDialog {
  Q_OBJECT
public:
  // Reloads the list (keeping the focused row's index).
  void updatedb();

  ConfigListFrame *frame() const { return m_frame; }
  QPushButton *addButton() const { return m_add; }
  QPushButton *editButton() const { return m_edit; }
  QPushButton *deleteButton() const { return m_delete; }
  QPushButton *invertButton() const { return m_invert; }
  QPushButton *selectAllButton() const { return m_selectAll; }
  QPushButton *closeButton() const { return m_close; }
  int orderValue() const { return m_frame->orderValue(); }
  int sortType() const { return m_frame->sortType(); }

protected:
  struct Texts {
    QString title;
    QString addCaption;
    QString deleteQuestion;
    QString deleteFailed; // reported with " : " and the last error text
    QString deleted;      // "%1" is the number of records deleted
    const char *reload;
    const char *headerClick;
    const char *clickBlock;
  };
  ConfigListWindow(DeskContext &context, ConfigKind kind, Texts texts,
                   std::vector<ListColumn> columns, std::unique_ptr<RowPresenter> presenter,
                   QWidget *parent);

  virtual ttable_interface *createTable() = 0;
  virtual void applyQuery(ttable_interface *table) = 0;
  virtual void addRecord() = 0;
  // The focused row's record (a private copy of the list's).
  virtual void editRecord(const trecordobject &record) = 0;

  ttable_interface *table() const { return m_frame->table(); }
  // The table's sort type: ascending IID until a header is clicked.
  long listSortType() const;
  // Buttons that a subclass puts before the add button.
  QHBoxLayout *rightButtons() const { return m_right; }
  // The table closed for a write (the list forgets its rows until reloaded).
  ttable_interface *closedTable();

  DeskContext &m_context;

private:
  void deleteSelected();
  void editFocused();
  void invertSelection();

  ConfigKind m_kind;
  Texts m_texts;
  ConfigListFrame *m_frame;
  QHBoxLayout *m_right;
  QPushButton *m_delete;
  QPushButton *m_invert;
  QPushButton *m_selectAll;
  QPushButton *m_add;
  QPushButton *m_edit;
  QPushButton *m_close;
};

} // namespace desk
