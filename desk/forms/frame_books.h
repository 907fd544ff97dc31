// TframeBooks: the book catalogue view. On the left the category and tag
// tree with its buttons and "新增标签"; on the right the search box, the
// state filter, the book list and the detail panel of the focused book.
// The same frame shows an explicit list of books (ID-list mode) or the books
// lent to one member (borrower filter) in the lending dialogs.
//
// The frame owns its books table object and its book-folder table object;
// the list reads rows on demand through TableListModel.
#pragma once

#include <optional>

#include <functional>

#include <kel_db/ref.h>

#include <kel_common/strings_types.h>

#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class tbook_record;
class tbookstable_interface;
class tfoldertable_interface;
class QMimeData;
class QTreeWidgetItem;

namespace desk {

class DeskListView;
class TableListModel;
class TfrmEditBook;
class TfolderCtrlFrame;
class TsearchFrame;
struct DeskContext;

inline constexpr const char *kBookMimeType = "application/x-orlix-book-iids";
// The data value of tag folders in the book-folder table.
inline constexpr std::int64_t kTagFolderData = 1;

class TframeBooks : public QWidget {
  Q_OBJECT
public:
  explicit TframeBooks(DeskContext &context, QWidget *parent = nullptr);
  ~TframeBooks() override;

  void doinit(bool dbactive);
  void activedb() { m_dbclosed = false; }
  void shutdowndb() { m_dbclosed = true; }
  void updatedb(bool updatefolderdb);

  void setfolderid(std::int64_t folderIID);
  void setBorrower(const GUID &borrower) { m_borrower = borrower; }
  // Shows exactly these books (an empty list then shows none).
  void setBookIDs(const std::vector<std::int64_t> &iids);
  const std::vector<std::int64_t> &getbookiids() const { return m_bookiids; }
  void removeselectiids();
  void resetfilter();
  void setsearchtext(const QString &text);
  std::vector<std::int64_t> getselectedIIDs() const;
  std::vector<std::int64_t> getcheckedIIDs() const;
  const tbook_record *getselectedBookRecord() const;
  // Writes the CSV export of the rows shown; false when no file was written.
  bool exportCSV(const QString &fileName);

  // The catalogue's "删除" on the focused folder: deletes the selected books
  // (ordinary folder) or removes them from the tag (tag folder).
  void deleteSelected();
  // The folder panel's delete button: the focused category or tag.
  void deleteFocusedFolder();
  // Books dropped on a folder (tests call these as a drop does).
  bool booksDropAllowed(const std::vector<std::int64_t> &iids, QTreeWidgetItem *target) const;
  void dropBooks(const std::vector<std::int64_t> &iids, QTreeWidgetItem *target);

  // "编辑" (and a double click): the focused book in the book editor, saved
  // with updateRecord after OK.
  void editFocusedBook();
  // The one book editor of the desk (made on first use, reused).
  TfrmEditBook *bookEditor();
  // Given to the book editor when it is made: the member chosen as a book's
  // owner (person GUID), or nothing.
  void setOwnerChooser(std::function<std::optional<GUID>()> chooser);

  // The list's pop-up menu: "全选(所有书籍)" and "反选".
  void selectAllBooks();
  void invertSelection();
  QMenu *popupMenu() const { return m_popup; }

  // True when the focused folder is a tag folder.
  bool tagFolderFocused() const;
  // Where a book added now is filed so that the librarian sees it where he
  // is looking: the focused category (0: none); with a tag focused, no
  // category and that tag.
  struct BookFiling {
    std::int64_t folderIID = 0;
    std::int64_t tagIID = 0;
  };
  BookFiling newBookFiling() const;

  DeskListView *list() const { return m_list; }
  TableListModel *model() const { return m_model; }
  TfolderCtrlFrame *folders() const { return m_folders; }
  TsearchFrame *search() const { return m_search; }
  QComboBox *stateFilter() const { return m_state; }
  QLabel *titleLabel() const { return m_title; }
  QLabel *isbnLabel() const { return m_isbn; }
  QPlainTextEdit *detailText() const { return m_detail; }
  QPushButton *editButton() const { return m_editButton; }
  QPushButton *newTagButton() const { return m_newTag; }
  int orderIndex() const { return m_orderIndex; }
  int sortDesc() const { return m_sortDesc; }
  std::int64_t rowCount() const;

Q_SIGNALS:
  void OnDBUpdateed();
  // The focused folder changed (the main window retitles "删除").
  void folderFocusChanged();
  // The focused book changed.
  void bookFocusChanged();

private:
  void buildLayout();
  void refreshDetail();
  void onBookFocused(int row);
  void onFolderFocused();
  void folderNew();
  void folderEdit();

  DeskContext &m_context;
  kel::db::Ref<tbookstable_interface> m_table;
  kel::db::Ref<tfoldertable_interface> m_folderTable;
  std::vector<std::int64_t> m_bookiids;
  bool m_idListMode = false;
  GUID m_borrower{};
  int m_orderIndex = 1;
  int m_sortDesc = 1;
  bool m_dbclosed = true;
  bool m_treefocus_changing = false;
  int m_lastfocusRow = -1;
  bool m_creating = true;

  QSplitter *m_splitter = nullptr;
  TfolderCtrlFrame *m_folders = nullptr;
  QPushButton *m_newTag = nullptr;
  TsearchFrame *m_search = nullptr;
  QComboBox *m_state = nullptr;
  DeskListView *m_list = nullptr;
  TableListModel *m_model = nullptr;
  QLabel *m_title = nullptr;
  QLabel *m_isbn = nullptr;
  QPlainTextEdit *m_detail = nullptr;
  QPushButton *m_editButton = nullptr;
  QMenu *m_popup = nullptr;
  TfrmEditBook *m_bookEditor = nullptr;
  std::function<std::optional<GUID>()> m_ownerChooser;
};

} // namespace desk
