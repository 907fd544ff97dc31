// TFrameMemberList: the members page of the main window and the body of the
// member selection window. A search box and an expiry filter over the member
// list, and beside it a side panel with the focused member's summary and two
// tabs listing that member's lendings and consumptions.
//
// The list is a RecordViewFrame over the frame's own members table; rows are
// copies of the records, read when first shown.
#pragma once

#include "record_view_frame.h"

#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class tmember_record;

namespace desk {

class TborrowHisFrame;
class TconsumeViewFrame;
class TframeMemberStatics;
class TsearchFrame;

class TFrameMemberList : public RecordViewFrame {
  Q_OBJECT
public:
  explicit TFrameMemberList(DeskContext &context, QWidget *parent = nullptr);
  ~TFrameMemberList() override;

  // Clears the search text and reloads.
  void resetfilter();
  // The books-at-home filter: -2 none, -1 holding books, n exactly n.
  void setBorrowBookMode(int mode) { m_filter_borrowbookMode = mode; }
  int borrowBookMode() const { return m_filter_borrowbookMode; }
  // "删除" of the members page: the selected members after a question;
  // members who hold books are refused and nothing is deleted.
  void deleteSelected();
  // The focused row's record (owned by the row), or null.
  const tmember_record *getselectedRecord() const;

  TsearchFrame *search() const { return m_search; }
  QComboBox *expiryFilter() const { return m_expiry; }
  QLabel *titleLabel() const { return m_title; }
  QPushButton *editButton() const { return m_edit; }
  TframeMemberStatics *statics() const { return m_statics; }
  TborrowHisFrame *borrowFrame() const { return m_borrows; }
  TconsumeViewFrame *consumeFrame() const { return m_consumes; }
  QWidget *sidePanel() const { return m_side; }

Q_SIGNALS:
  // "编辑" or a double click on a row: edit the member of this IID.
  void editRequested(std::int64_t memberIID);
  // Members were deleted (their lendings and consumptions went with them).
  void membersDeleted();

protected:
  ttable_interface *createTable() override;
  void applyQuery(ttable_interface *table) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  void onFocusChanged(int row);
  void requestEdit();
  void fitLastColumn();

  int m_filter_borrowbookMode = -2;
  // The side panel's member: a copy, since list rows leave the model's cache.
  std::unique_ptr<tmember_record> m_lastfocus;
  bool m_movietreefocus_changing = false;
  bool m_reloading = false;
  TsearchFrame *m_search;
  QComboBox *m_expiry;
  QLabel *m_title;
  QSplitter *m_splitter;
  QWidget *m_side;
  TframeMemberStatics *m_statics;
  QPushButton *m_edit;
  QTabWidget *m_tabs;
  TborrowHisFrame *m_borrows;
  TconsumeViewFrame *m_consumes;
};

} // namespace desk
