/*
 * Joins a folder and tag tree, a book list with a search box and a stock-state filter, and a
 * detail pane for the focused book. Focusing a folder or tag, changing the search or state, or
 * asking for a new sort leads to updatedb, which re-queries the books table and rebuilds the list
 * model. setBookIDs can switch the view to an explicit list of IIDs instead. Book drags landing on
 * the tree are passed to booksDropAllowed and dropBooks through the tree's foreign-drop hooks.
 * Writes close the table and clear the model rows before calling the library, then reload and
 * announce the change, so the list never reads through a closed table.
 */
#include "frame_books.h"

#include "app_settings.h"
#include "book_deletion.h"
#include "book_rows.h"
#include "books_csv_export.h"
#include "data_changes.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "edit_book_form.h"
#include "folder_frame.h"
#include "folder_opener.h"
#include "library_access.h"
#include "message_boxes.h"
#include "progress_form.h"
#include "search_frame.h"
#include "status_log.h"
#include "table_list_model.h"
#include "text_format.h"

#include <kel_common/log.h>
#include <kel_db/folder_exports.h>
#include <kel_db/folder_table.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/members.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>
#include <unordered_set>

namespace desk {
namespace {

// Shows the progress window for the length of a scope, unless one shows.
class ProgressScope {
public:
  // If another progress window is already showing, this scope does nothing, so nested scopes leave
  // the outer window in charge and close only the window they opened themselves.
  ProgressScope(ProgressWindow *progress, const QString &caption) : m_progress(progress) {
    if (!m_progress || m_progress->exists()) {
      m_progress = nullptr;
      return;
    }
    m_progress->show(&caption, nullptr, nullptr, 0, 0, nullptr);
  }
  ~ProgressScope() {
    if (m_progress) m_progress->close();
  }
  ProgressScope(const ProgressScope &) = delete;
  ProgressScope &operator=(const ProgressScope &) = delete;
  void step(const QString &text, int position, int maximum) {
    if (!m_progress) return;
    // Events are pumped only when update returns true, and user input is excluded so that clicks
    // cannot reach the frame during the operation.
    if (m_progress->update(nullptr, &text, nullptr, position, maximum))
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  // False when this scope showed nothing.
  bool stopRequested() const { return m_progress && m_progress->stopRequested(); }

private:
  ProgressWindow *m_progress;
};

std::int64_t itemIID(const QTreeWidgetItem *item) {
  return item ? item->data(0, Tfolderframe::IIDRole).toLongLong() : -1;
}

QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

} // namespace

// The folder table is loaded at once with filter 0, so folders of every kind show, and with no
// folder focused; the books table waits for doinit.
TframeBooks::TframeBooks(DeskContext &context, QWidget *parent)
    : QWidget(parent), m_context(context) {
  buildLayout();
  m_folderTable.take(create_com_bookfolder_table_obj());
  m_folders->tree()->settable(m_folderTable.get(), 0, -1);
  m_creating = false;
}

TframeBooks::~TframeBooks() {
  // The model is a child widget and is destroyed after the members, so it is detached here before
  // m_table releases the books table.
  m_model->setTable(nullptr);
}

void TframeBooks::buildLayout() {
  m_folders = new TfolderCtrlFrame(this);
  m_newTag = new QPushButton(QStringLiteral("新增标签"), this);
  m_newTag->setObjectName(QStringLiteral("newTag"));
  auto *left = new QWidget(this);
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(m_folders, 1);
  leftLayout->addWidget(m_newTag);

  m_search = new TsearchFrame(m_context.searchIntervalMs, this);
  m_state = new QComboBox(this);
  m_state->addItems({QStringLiteral("不关心"), QStringLiteral("在库"), QStringLiteral("出库")});
  m_model = new TableListModel(bookColumns(), makeBookPresenter(m_context), this);
  m_model->setCheckable(true);
  m_model->setDragMimeType(QString::fromLatin1(kBookMimeType));
  m_model->setSort(0, true);
  m_list = new DeskListView(this);
  m_list->setListModel(m_model);

  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("bookTitle"));
  QFont bold = m_title->font();
  bold.setBold(true);
  m_title->setFont(bold);
  m_isbn = new QLabel(this);
  m_detail = new QPlainTextEdit(this);
  m_detail->setReadOnly(true);
  m_editButton = new QPushButton(QStringLiteral("编辑"), this);
  connect(m_editButton, &QPushButton::clicked, this, &TframeBooks::editFocusedBook);
  auto *detail = new QWidget(this);
  detail->setMinimumWidth(160);
  auto *detailLayout = new QVBoxLayout(detail);
  detailLayout->setContentsMargins(0, 0, 0, 0);
  detailLayout->addWidget(m_title);
  detailLayout->addWidget(m_isbn);
  detailLayout->addWidget(m_detail, 1);
  detailLayout->addWidget(m_editButton, 0, Qt::AlignRight);

  auto *top = new QHBoxLayout;
  top->addWidget(m_search, 1);
  top->addWidget(m_state);
  auto *right = new QWidget(this);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addLayout(top);
  auto *listAndDetail = new QSplitter(Qt::Horizontal, right);
  listAndDetail->addWidget(m_list);
  listAndDetail->addWidget(detail);
  listAndDetail->setStretchFactor(0, 1);
  listAndDetail->setChildrenCollapsible(false);
  // On a small screen the folder and detail panels give way first: the list
  // keeps the numbers and the title in view.
  m_list->setMinimumWidth(m_list->widthToShowColumn(kBookTitleColumn));
  rightLayout->addWidget(listAndDetail, 1);

  m_splitter = new QSplitter(Qt::Horizontal, this);
  m_splitter->addWidget(left);
  m_splitter->addWidget(right);
  m_splitter->setStretchFactor(1, 1);
  m_splitter->setChildrenCollapsible(false);
  left->setMinimumWidth(120);
  // Restores the stored width of the folder panel, at least 1, with 800 given to the right side.
  m_splitter->setSizes({std::max(1, m_context.settings.m_restorePanelW), 800});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_splitter);

  connect(m_splitter, &QSplitter::splitterMoved, this,
          [this] { m_context.settings.m_restorePanelW = std::max(1, m_splitter->sizes().at(0)); });
  connect(m_search, &TsearchFrame::OnSearchTextChanged, this, [this] { updatedb(false); });
  connect(m_state, &QComboBox::currentIndexChanged, this, [this] { updatedb(false); });
  // Only the order value and direction are kept; the list is sorted by the books table when
  // updatedb reopens it.
  connect(m_model, &TableListModel::sortRequested, this, [this](int orderValue, int sortType) {
    KEL_Log_FormatPush(1);
    KEL_Log_BeginTickCount();
    KEL_Log_Info("Tmainf.vtbooksHeaderClick():click column:%d", m_model->sortColumn());
    m_orderIndex = orderValue;
    m_sortDesc = sortType;
    updatedb(false);
    KEL_Log_EndTickCount("vtbooksHeaderClick", true);
    KEL_Log_FormatPop(1);
  });
  connect(m_list, &DeskListView::focusedRowChanged, this, &TframeBooks::onBookFocused);
  connect(m_list, &QAbstractItemView::doubleClicked, this, &TframeBooks::editFocusedBook);
  m_popup = new QMenu(this);
  // The owner change needs the member selection window: the main window,
  // which owns it, enables and connects this item.
  QAction *owner = m_popup->addAction(QStringLiteral("批量修改选定书籍所属"));
  owner->setObjectName(QStringLiteral("actChangeOwner"));
  owner->setEnabled(false);
  connect(m_popup->addAction(QStringLiteral("批量修改选定书籍所在书架")), &QAction::triggered, this,
          [this] { showMessage(this, QStringLiteral("等等，还没做呢")); });
  connect(m_popup->addAction(QStringLiteral("全选(所有书籍)")), &QAction::triggered, this,
          &TframeBooks::selectAllBooks);
  connect(m_popup->addAction(QStringLiteral("反选")), &QAction::triggered, this,
          &TframeBooks::invertSelection);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
    m_popup->popup(m_list->viewport()->mapToGlobal(position));
  });
  connect(m_folders->tree(), &Tfolderframe::folderFocusChanged, this,
          &TframeBooks::onFolderFocused);
  // Folder names in the list come from the desk-wide folder table.
  connect(m_folders->tree(), &Tfolderframe::treeReloaded, this,
          [] { library::refreshBookFolders(); });
  connect(m_folders->tree(), &Tfolderframe::foldersChanged, this,
          [this] { announceDataChange(dataFolders, this); });
  m_folders->setOverrides([this] { deleteFocusedFolder(); }, [this] { folderNew(); },
                          [this] { folderEdit(); });
  connect(m_newTag, &QPushButton::clicked, this, [this] {
    m_folders->tree()->createnewAppfolder(QStringLiteral("标签"), kTagFolderData);
  });
  // Book drags are judged and dropped here; folder drags are handled by the tree itself.
  m_folders->tree()->setForeignDrop(
      [this](const QMimeData *data, QTreeWidgetItem *target) {
        return booksDropAllowed(
            TableListModel::iidsFromMime(data, QString::fromLatin1(kBookMimeType)), target);
      },
      [this](const QMimeData *data, QTreeWidgetItem *target) {
        dropBooks(TableListModel::iidsFromMime(data, QString::fromLatin1(kBookMimeType)), target);
      });
}

// The books table is created and bound to the model once; later calls only reactivate the database
// when asked and reload both the list and the tree.
void TframeBooks::doinit(bool dbactive) {
  if (!m_table) {
    m_table.take(create_com_bookstable_obj());
    m_model->setTable(m_table.get());
  }
  if (dbactive) activedb();
  updatedb(true);
}

std::int64_t TframeBooks::rowCount() const {
  return m_model->rowCount();
}

bool TframeBooks::tagFolderFocused() const {
  return m_folders->tree()->readfocusAPPID() == kTagFolderData;
}

// A focused tag fills the second member and any other folder the first; the root (focus -1) or no
// focus gives the empty default.
TframeBooks::BookFiling TframeBooks::newBookFiling() const {
  const std::int64_t focused = m_folders->tree()->focusiid();
  if (focused <= 0) return {};
  if (tagFolderFocused()) return {0, focused};
  return {focused, 0};
}

void TframeBooks::updatedb(bool updatefolderdb) {
  KEL_Log_FormatPush(1);
  KEL_Log_Info("TframeBooks.updatedb");
  // Nothing is read while the database is closed or before doinit has created the table.
  if (m_dbclosed || !m_table) {
    KEL_Log_Info("tframebooks.update(),m_dbclosed,ignore updatedb.");
    KEL_Log_FormatPop(1);
    return;
  }
  // The focused row is remembered and clamped after the reload: with row 7 remembered and 5 rows
  // left, row 4 gets the focus; with -1 remembered, row 0 does.
  const int remembered = m_list->focusedRow();
  m_model->clearRows();
  tbookstable_interface *table = m_table.get();
  table->close();
  table->reset();
  table->byFolder(0);
  table->setOrderBy(m_orderIndex);
  table->setSortType(m_sortDesc == 1 ? 1 : 0);
  table->setborrower(&m_borrower);
  // An explicit IID list overrides the folder, tag and state filters; only the search text still
  // applies to it.
  if (m_bookiids.empty()) {
    table->setIIDs(nullptr, 0);
    Tfolderframe *tree = m_folders->tree();
    if (tagFolderFocused())
      table->setTagID(tree->focusiid(), 0);
    else // the root (or no folder) lists every book, filed or not
      table->setFolderID(tree->focusiid() > 1 ? tree->focusiid() : -1, 1);
    // Index 0 (the first choice) sets no status filter.
    if (m_state->currentIndex() == 1) table->setbookstatus(1);
    if (m_state->currentIndex() == 2) table->setbookstatus(2);
  } else {
    table->setIIDs(m_bookiids.data(), std::int64_t(m_bookiids.size()));
  }
  const QByteArray search = m_search->filterText().toUtf8();
  // An empty search is passed as null rather than as an empty string.
  table->setSearchText(search.isEmpty() ? nullptr : search.constData());
  // An explicit list that became empty shows no rows, never the catalogue.
  const bool showNothing = m_idListMode && m_bookiids.empty();
  const int opened = showNothing ? 0 : table->open();
  if (opened < 0) {
    showMessage(this, QStringLiteral("Open Data failed."));
  } else {
    m_model->resetRows(opened);
    KEL_Log_Info("tmainf.update_notifysource_db(),rootnodecount:%d", m_model->rowCount());
    const int rows = m_model->rowCount();
    // The flag makes onBookFocused skip marking the folder and emitting bookFocusChanged while the
    // reload moves the focus.
    if (rows > 0 && !m_treefocus_changing) {
      m_treefocus_changing = true;
      m_list->focusRow(std::clamp(remembered, 0, rows - 1));
      m_treefocus_changing = false;
    }
  }
  if (updatefolderdb) m_folders->tree()->updatedb();
  Q_EMIT OnDBUpdateed();
  refreshDetail();
  KEL_Log_FormatPop(1);
}

// The IID is not used; the call only removes the folder mark.
void TframeBooks::setfolderid(std::int64_t) {
  m_folders->tree()->clearIndication(true);
}

// Only stores the list; the caller reloads with updatedb.
void TframeBooks::setBookIDs(const std::vector<std::int64_t> &iids) {
  m_idListMode = true;
  m_bookiids = iids;
}

void TframeBooks::removeselectiids() {
  // A list of one book is kept as it is, and so is any list shorter than that.
  if (m_bookiids.size() < 2) return;
  const std::vector<std::int64_t> selected = getselectedIIDs();
  if (selected.empty()) return;
  const std::unordered_set<std::int64_t> drop(selected.begin(), selected.end());
  std::erase_if(m_bookiids, [&drop](std::int64_t iid) { return drop.count(iid) > 0; });
}

// Returns to the whole catalogue with one reload: setfocusIID blocks the tree's signals, and
// setTextQuietly avoids a search signal, so neither triggers a reload of its own.
void TframeBooks::resetfilter() {
  m_folders->tree()->clearIndication(true);
  m_folders->tree()->setfocusIID(-1, true, false, false, false);
  m_search->setTextQuietly(QString());
  m_bookiids.clear();
  m_idListMode = false;
  updatedb(false);
}

void TframeBooks::setsearchtext(const QString &text) {
  m_search->setTextQuietly(text);
  updatedb(false);
}

std::vector<std::int64_t> TframeBooks::getselectedIIDs() const {
  return m_list->selectedIIDs();
}

std::vector<std::int64_t> TframeBooks::getcheckedIIDs() const {
  return m_model->checkedIIDs();
}

const tbook_record *TframeBooks::getselectedBookRecord() const {
  return m_model->recordAs<tbook_record>(m_list->focusedRow());
}

// One editor is created on first use, parented to the top window and reused afterwards.
TfrmEditBook *TframeBooks::bookEditor() {
  if (!m_bookEditor) {
    m_bookEditor = new TfrmEditBook(m_context, window());
    m_bookEditor->setOwnerChooser(m_ownerChooser);
  }
  return m_bookEditor;
}

void TframeBooks::setOwnerChooser(std::function<std::optional<GUID>()> chooser) {
  m_ownerChooser = std::move(chooser);
  if (m_bookEditor) m_bookEditor->setOwnerChooser(m_ownerChooser);
}

void TframeBooks::editFocusedBook() {
  const tbook_record *book = getselectedBookRecord();
  if (!book) return;
  // The IID is copied because the record belongs to the model rows, which a reload replaces.
  const std::int64_t iid = book->IID;
  TfrmEditBook *editor = bookEditor();
  editor->setrecord(*book);
  editor->setSave([this, iid](const tbook_record &edited) {
    const QString name = QString::fromStdString(edited.bookname);
    // Only a negative result counts as refused; the dialog then shows the library's reason
    // together with the library number and IID.
    if (m_table->updateRecord(iid, &edited) < 0)
      return refusedSave(
          formatText("修改书籍 %s 记录失败", DESK_UTF8(name)), lastLibraryFailure(-1),
          {.libraryNumber = QString::fromStdString(edited.libiid), .recordIID = iid});
    app_status_log(formatText("修改书籍 %s 记录成功!", DESK_UTF8(name)), true, 0);
    return SaveAnswer::done();
  });
  const int answer = runDialog(*editor);
  // The save callback captures this, so it is removed once the dialog closes.
  editor->setSave({});
  if (answer != QDialog::Accepted) return;
  updatedb(false);
  announceDataChange(dataBooks, this);
}

void TframeBooks::refreshDetail() {
  const tbook_record *book = getselectedBookRecord();
  if (!book) {
    m_title->clear();
    m_isbn->clear();
    m_detail->clear();
    return;
  }
  m_title->setText(formatText("标题：%s", book->bookname.c_str()));
  m_isbn->setText(QStringLiteral("ISBN:") + utf8(book->ISBN));
  m_detail->setPlainText(bookDetailText(*book));
}

void TframeBooks::onBookFocused(int row) {
  // Reloads and repeated reports of the same row only refresh the detail pane.
  if (m_treefocus_changing || row == m_lastfocusRow) {
    m_lastfocusRow = row;
    refreshDetail();
    return;
  }
  m_lastfocusRow = row;
  KEL_Log_Info("vtbooksFocusChanged");
  // The book's folder is marked rather than focused, so the list is not filtered again; nothing is
  // marked while the folder panel is hidden.
  if (const tbook_record *book = getselectedBookRecord(); book && !m_folders->isHidden())
    m_folders->tree()->setfocusIID(book->folderid, true, false, false, true);
  refreshDetail();
  Q_EMIT bookFocusChanged();
}

void TframeBooks::onFolderFocused() {
  Tfolderframe *tree = m_folders->tree();
  if (tagFolderFocused()) {
    // Inside a tag, delete is disabled on level 1, the tag root itself, while edit stays enabled.
    m_folders->deleteButton()->setEnabled(tree->focusLevel() != 1);
    m_folders->editButton()->setEnabled(true);
  } else {
    const bool folder = tree->readfocusiid() > 0;
    m_folders->editButton()->setEnabled(folder);
    m_folders->deleteButton()->setEnabled(folder);
  }
  updatedb(false);
  Q_EMIT folderFocusChanged();
}

void TframeBooks::folderNew() {
  Tfolderframe *tree = m_folders->tree();
  // With a tag focused, the new folder is an ordinary one under the root item rather than under
  // the tag.
  if (tagFolderFocused())
    tree->createnewfolder(tree->topLevelItem(0));
  else
    tree->createnewfolder();
}

void TframeBooks::folderEdit() {
  Tfolderframe *tree = m_folders->tree();
  if (!tree->currentItem()) {
    showMessage(this, QStringLiteral("请选定分类或者标签"));
    return;
  }
  if (tagFolderFocused())
    tree->editselectappfolder(QStringLiteral("标签"), kTagFolderData);
  else
    tree->editselectfolder();
}

void TframeBooks::selectAllBooks() {
  m_list->selectAll();
}

void TframeBooks::invertSelection() {
  const int rows = m_model->rowCount();
  if (rows == 0) return;
  // Toggling the full range of rows and columns flips each row's selection.
  const QItemSelection everything(m_model->index(0, 0),
                                  m_model->index(rows - 1, m_model->columnCount() - 1));
  m_list->selectionModel()->select(everything, QItemSelectionModel::Toggle);
}

bool TframeBooks::booksDropAllowed(const std::vector<std::int64_t> &iids,
                                   QTreeWidgetItem *target) const {
  if (!target || iids.empty()) return false;
  const std::int64_t kind = target->data(0, Tfolderframe::DataRole).toLongLong();
  const int level = target->data(0, Tfolderframe::LevelRole).toInt();
  // A target with a nonzero kind is a tag; every tag except the tag root at level 1 accepts books.
  if (kind != 0) return level != 1; // the tag root takes no books
  const std::int64_t targetIID = itemIID(target);
  // A book without folder (0 or 1) already lies in the root.
  for (std::int64_t iid : iids) {
    // Books that are not among the loaded rows are not checked and do not block the drop.
    const int row = m_model->rowOfIID(iid);
    const tbook_record *book = m_model->recordAs<tbook_record>(row);
    if (!book) continue;
    // Example: a book with folderid 0 dropped on the root (IID 1) is refused, because it already
    // counts as filed there.
    const std::int64_t folder = book->folderid <= 1 ? 1 : book->folderid;
    if (folder == targetIID) return false;
  }
  return true;
}

void TframeBooks::dropBooks(const std::vector<std::int64_t> &iids, QTreeWidgetItem *target) {
  // Checked again because the drop may arrive without a preceding drag-over check.
  if (!booksDropAllowed(iids, target)) return;
  const std::int64_t targetIID = itemIID(target);
  const int count = int(iids.size());
  // The rows are cleared and the table closed before the write, so the model does not read a table
  // being changed.
  m_model->clearRows();
  m_table->close();
  if (target->data(0, Tfolderframe::DataRole).toLongLong() == 0) {
    // An ordinary folder moves the books, with a result below 1 counting as a failure; a tag
    // target assigns the tag instead, where only a negative result fails.
    if (m_table->moveTo(iids.data(), count, targetIID) < 1)
      app_status_refused(QStringLiteral("移动记录失败"), LibraryOperation::MoveRecords, 2);
  } else {
    ProgressScope progress(m_context.progress, QStringLiteral("请稍后"));
    const QString tagName = target->text(0);
    if (m_table->assignToTag(iids.data(), count, targetIID) < 0) {
      app_status_refused(QStringLiteral("加入到标签失败"), LibraryOperation::MoveRecords, 2);
    } else {
      // A separate table reads the tagged books back, so each one can be logged by title and
      // library number.
      kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
      if (books) {
        books->close();
        books->reset();
        books->setIIDs(iids.data(), count);
        books->open();
        for (std::int64_t index = 0; index < books->getRecordCount(); ++index) {
          const auto *book = static_cast<const tbook_record *>(books->getRecordByIndex(index));
          if (book)
            app_status_log(formatText("书籍成功标签为 \"%s\"。书名:%s。编号:%s。",
                                      DESK_UTF8(tagName), book->bookname.c_str(),
                                      book->libiid.c_str()),
                           false, 0);
        }
        books->close();
      }
      app_status_log(
          formatText("%d本书成功添加标签:%s。具体参考后面详情日志。", count, DESK_UTF8(tagName)),
          false, 0);
    }
  }
  updatedb(false);
  announceDataChange(dataBooks, this);
}

void TframeBooks::deleteSelected() {
  const std::vector<std::int64_t> iids = getselectedIIDs();
  if (iids.empty()) return;
  Tfolderframe *tree = m_folders->tree();
  // With no current item, the root is focused so that plain deletion has a folder context.
  if (!tree->currentItem()) tree->setfocusIID(1, true, false, false, false);
  if (!tree->currentItem()) {
    showMessage(this, QStringLiteral("请选定文件夹"));
    return;
  }
  const int count = int(iids.size());
  // In a tag the books only lose that tag; everywhere else they are deleted.
  const bool fromTag = tagFolderFocused();
  const QString tagName = fromTag ? tree->currentItem()->text(0) : QString();
  QString question;
  if (fromTag) {
    question =
        formatText("确认移除(%d%s)的标签(从属于 \"%s\")？", count, "本书", DESK_UTF8(tagName));
  } else {
    if (count == 1) {
      const tbook_record *book = getselectedBookRecord();
      if (!book) {
        showMessage(this, QStringLiteral("请重新选定书籍后重试!"));
        return;
      }
      question = formatText("确认删除 \"%s\" 吗？", book->bookname.c_str());
    } else {
      question = formatText("确认删除选定的%d%s吗？", count, "本书");
    }
    question += QStringLiteral("(同时删除关联的借阅记录)");
  }
  if (askQuestion(this, QStringLiteral("提示"), question, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;

  ProgressScope progress(m_context.progress, QStringLiteral("请稍后"));
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  KEL_Log_Info(fromTag ? "begin remove tags..." : "begin delete...");
  m_model->clearRows();
  m_table->close();
  const BookDeletion deletion =
      fromTag ? removeBooksFromTag(iids, tree->focusiid()) : deleteBooks(iids);
  // If any selected book is lent out, the library deletes none of them and the lent books are
  // listed.
  if (!deletion.lentBooks.isEmpty()) {
    app_status_log(
        formatText("%d本书已借出，不能删除，什么也没有删除：", int(deletion.lentBooks.size())) +
            QStringLiteral("\n") + deletion.lentBooks.join(QLatin1Char('\n')),
        true, 2);
    updatedb(false);
  } else if (deletion.result < 0) {
    app_status_refused(fromTag ? formatText("移除%d本书书签失败！", count)
                               : formatText("删除%d本书失败！", count),
                       fromTag ? LibraryOperation::MoveRecords : LibraryOperation::DeleteRecords,
                       deletion.failure, 2);
    updatedb(false);
  } else {
    updatedb(false);
    {
      // The status output is quieted while the per-book lines are written, and the progress window
      // advances once per line.
      const QuietStatus quiet(m_context);
      for (int index = 0; index < deletion.lines.size(); ++index) {
        const QString line = deletion.lines.at(index);
        app_status_log(fromTag ? formatText("成功移除:书签：%s，书名： \"%s\".", DESK_UTF8(tagName),
                                            DESK_UTF8(line))
                               : formatText("成功删除 \"%s\".", DESK_UTF8(line)),
                       false, 0);
        progress.step(line, index + 1, int(deletion.lines.size()));
      }
    }
    app_status_log(fromTag ? formatText("成功移除%d本书的标签 \"%s\"，具体请参考后面的日志:", count,
                                        DESK_UTF8(tagName))
                           : formatText("成功删除%d本书，具体请参考后面的日志.", count),
                   false, 0);
  }
  // Deleted books take their lendings with them.
  announceDataChange(deletion.result < 0 || !deletion.lentBooks.isEmpty()
                         ? unsigned(dataLog)
                         : unsigned(dataBooks | dataLoans),
                     this);
  KEL_Log_EndTickCount(fromTag ? "remove books tag" : "delete books", true);
  KEL_Log_FormatPop(1);
}

// getfocusrecord gives null for the root and for no focus, so neither can be deleted.
void TframeBooks::deleteFocusedFolder() {
  Tfolderframe *tree = m_folders->tree();
  const tfoldertable_record *focused = tree->getfocusrecord();
  if (!focused) {
    showMessage(this, QStringLiteral("请选定要删除的分类或者标签"));
    return;
  }
  // Copied because the deletion and the reload free the loaded folder records.
  const tfoldertable_record folder = *focused;
  const bool isTag = tagFolderFocused();
  const QString question =
      isTag ? formatText("确认要移除标签 \"%s\" 以及其包含的子标签吗?", folder.fname.c_str())
            : formatText("确认要删除 \"%s\" 及其包含的记录吗?", folder.fname.c_str());
  const QString operation = isTag ? formatText("移除标签 \"%s\"", folder.fname.c_str())
                                  : formatText("删除文件夹 \"%s\"", folder.fname.c_str());
  if (askQuestion(this, QStringLiteral("确认"), question, QMessageBox::Ok | QMessageBox::Cancel) !=
      QMessageBox::Ok)
    return;
  m_model->clearRows();
  m_table->close();
  const BookDeletion deletion = deleteBookFolder(folder.IID, folder.guid, isTag);
  if (!deletion.lentBooks.isEmpty()) {
    app_status_log(formatText("%s失败", DESK_UTF8(operation)) + QStringLiteral(" : ") +
                       formatText("%d本书已借出：", int(deletion.lentBooks.size())) +
                       deletion.lentBooks.join(QStringLiteral("，")),
                   true, 2);
    updatedb(false);
    return;
  }
  if (deletion.result < 0) {
    app_status_refused(formatText("%s失败", DESK_UTF8(operation)), LibraryOperation::DeleteRecords,
                       deletion.failure, 2);
    updatedb(false);
    return;
  }
  app_status_log(formatText("%s成功", DESK_UTF8(operation)) + categoryDeletionSummary(deletion),
                 true, 0);
  // Only clears the remembered focus, so the reload below does not look for the deleted folder.
  tree->setfocusIID(-1, false, false, false, false);
  // True also reloads the tree, which drops the deleted folder.
  updatedb(true);
  announceDataChange(dataFolders | dataBooks | dataLoans, this);
}

bool TframeBooks::exportCSV(const QString &fileName) {
  if (!m_table) return false;
  ProgressWindow *window = m_context.progress;
  const QString preparing = QStringLiteral("准备中，请稍候...");
  // The total is the list's row count, which serves as the maximum of the progress bar.
  const int total = int(m_model->rowCount());
  if (window) window->show(nullptr, nullptr, &preparing, 0, total, nullptr);
  // A bulk walk reads larger record windows (each read binds its IIDs, up to
  // the engine's limit); the list's page size comes back after.
  m_table->setBufferSize(480);
  const CsvExportResult result =
      writeBooksCsv(m_table.get(), fileName, [window, total](std::int64_t written, std::int64_t) {
        if (!window) return true;
        // The window is refreshed every 256 rows and at the last one: with 1000 rows, at 256, 512,
        // 768 and 1000. Returning false asks the writer to stop.
        if (written % 256 == 0 || written == total) {
          if (window->update(nullptr, nullptr, nullptr, int(written), total))
            QApplication::processEvents();
        }
        return !window->stopRequested();
      });
  // The list's page size is restored before the outcome is examined, so it comes back on every
  // result.
  m_table->setBufferSize(TableListModel::kPageRows);
  if (window) window->close();
  switch (result) {
  case CsvExportResult::CannotCreate:
    app_status_log(formatText("创建文件%s失败", DESK_UTF8(fileName)), true, 2);
    return false;
  case CsvExportResult::WriteFailed:
    app_status_log(QStringLiteral("导出过程中有异常，写入文件失败！"), true, 2);
    return false;
  case CsvExportResult::Cancelled:
    app_status_log(QStringLiteral("导出已取消，没有写入文件。"), false, 0);
    return false;
  // Only a complete write announces the file; every other result returns false after logging.
  case CsvExportResult::Written:
    break;
  }
  announceWrittenFile(this, QStringLiteral("图书列表"), fileName, m_context.showInFileManager);
  return true;
}

} // namespace desk
