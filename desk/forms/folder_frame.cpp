/*
 * Loads a folder table into a tree whose root item (IID 1) is built here and whose other items
 * carry the folder IID, the inherited kind and the depth in item roles. updatedb is the single
 * reload path: it rebuilds every item from the table, puts the focus back on m_folderid and
 * announces the focus only when it differs from the last one announced. The new and edit commands
 * all run through folderDialogue, and drag and drop runs through folderDropAllowed and
 * moveFolders; each change reloads the tree and emits foldersChanged. TfolderCtrlFrame wires three
 * buttons to the tree's commands unless the embedding view overrides them.
 */
#include "folder_frame.h"

#include "color_value.h"
#include "desk_icons.h"
#include "dialog_runner.h"
#include "folder_dialogs.h"
#include "library_access.h"
#include "library_reasons.h"
#include "message_boxes.h"
#include "table_list_model.h"
#include "text_format.h"

#include <kel_common/log.h>
#include <kel_db/folder_table.h>
#include <kel_db/mtree_node.h>

#include <QApplication>
#include <QDataStream>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QIODevice>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace desk {
namespace {

// IID of the root folder, which the tree shows as its single top-level item; folders with an IID
// above it are real, movable records.
constexpr std::int64_t kRootIID = 1;

// -1 for a null item, so lookups and comparisons against real IIDs (which are positive) fail.
std::int64_t itemIID(const QTreeWidgetItem *item) {
  return item ? item->data(0, Tfolderframe::IIDRole).toLongLong() : -1;
}

// A kind of 0 marks an ordinary folder; any other value marks a folder of that kind.
std::int64_t itemData(const QTreeWidgetItem *item) {
  return item ? item->data(0, Tfolderframe::DataRole).toLongLong() : 0;
}

// Kind folders get the tag icon whether open or not; ordinary folders switch between the style's
// open and closed folder icons.
QIcon folderIcon(bool ofKind, bool expanded) {
  if (ofKind)
    return QIcon::fromTheme(QStringLiteral("tag"), QIcon(QStringLiteral(":/icons/tag.svg")));
  return QApplication::style()->standardIcon(expanded ? QStyle::SP_DirOpenIcon
                                                      : QStyle::SP_DirClosedIcon);
}

} // namespace

Tfolderframe::Tfolderframe(QWidget *parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setAcceptDrops(true);
  setDropIndicatorShown(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *current) { onCurrentChanged(current); });
  // The root keeps its home icon, so only real folders swap icons as they open and close.
  connect(this, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
    if (itemIID(item) != kRootIID) item->setIcon(0, folderIcon(itemData(item) != 0, true));
  });
  connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
    if (itemIID(item) != kRootIID) item->setIcon(0, folderIcon(itemData(item) != 0, false));
  });
}

Tfolderframe::~Tfolderframe() = default;

// Takes a reference to the table and a new tree-node helper, and stores the kind filter (0 shows
// every folder) and the folder to focus before the first load.
void Tfolderframe::settable(tfoldertable_interface *table, std::int64_t kindFilter,
                            std::int64_t focusIID) {
  m_foldertable.take(table);
  m_treenodelib.take(create_com_mtreenode_i_obj());
  m_filter_folderAppData = kindFilter;
  m_folderid = focusIID;
  updatedb();
}

// m_indicatedNode is dropped first because clear() deletes the item it points to.
void Tfolderframe::updatedb() {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  m_indicatedNode = nullptr;
  {
    // Blocked so that clearing the items does not fire currentItemChanged and reset m_folderid to
    // -1 before the old focus can be restored.
    const QSignalBlocker blocker(this);
    clear();
  }
  if (m_foldertable) {
    m_foldertable->close();
    // The table is closed and reopened so that retriveAllFolders reads the current folders rather
    // than an old buffer.
    m_foldertable->setBufferSize(100);
    m_foldertable->open();
    m_foldertable->retriveAllFolders();
    auto *top = new QTreeWidgetItem(this, QStringList{QStringLiteral("根分组")});
    top->setData(0, IIDRole, qlonglong(kRootIID));
    top->setData(0, DataRole, qlonglong(0));
    top->setData(0, LevelRole, 0);
    top->setIcon(0, QIcon::fromTheme(QStringLiteral("folder-home"),
                                     QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon)));
    {
      const QSignalBlocker blocker(this);
      // The children start at level 1 with the inherited kind 0; signals stay blocked so that
      // building and expanding items triggers neither the focus nor the icon handlers.
      fillChildren(top, m_foldertable->getRootFolderNode(), 1, 0);
      top->setExpanded(true);
    }
    // Puts back focus, selection, scroll position and expansion for the remembered folder; if that
    // folder was filtered out or deleted, the selection is cleared.
    setfocusIID(m_folderid, true, true, true, false);
  }
  // A folder that is gone (deleted, or never made) is focused no more; the
  // listeners follow the focus the reload settled on (a new folder, or none).
  if (!itemOfIID(m_folderid)) m_folderid = -1;
  Q_EMIT treeReloaded();
  // Listeners hear of the focus only when it changed since the last announcement, so a plain
  // reload with the same focus stays quiet.
  if (m_folderid != m_announcedFolder) {
    m_announcedFolder = m_folderid;
    Q_EMIT folderFocusChanged(m_folderid);
  }
  KEL_Log_EndTickCount("update_folder_db", true);
  KEL_Log_FormatPop(1);
}

// A child with data 0 inherits the kind of its parent. For example, with filter 5, a data-0 folder
// under the root has kind 0 and is skipped together with its whole subtree, while a data-0 folder
// below a data-5 folder has kind 5 and is kept.
void Tfolderframe::fillChildren(QTreeWidgetItem *item, mtree_node *node, int level,
                                std::int64_t kind) {
  if (!node) return;
  std::vector<mtree_node *> children;
  for (mtree_node *child = node->firstChild; child; child = child->nextSibling) {
    const tfoldertable_record &record = child->record;
    const std::int64_t childKind = record.data != 0 ? record.data : kind;
    // Records with IID 1 or below are never filtered out.
    if (m_filter_folderAppData != 0 && record.IID > 1 && childKind != m_filter_folderAppData)
      continue;
    children.push_back(child);
  }
  // Kind folders first (higher data first), then by name in byte order.
  std::sort(children.begin(), children.end(), [](const mtree_node *a, const mtree_node *b) {
    if (a->record.data != b->record.data) return a->record.data > b->record.data;
    return a->record.fname < b->record.fname;
  });
  for (mtree_node *child : children) {
    auto *childItem =
        new QTreeWidgetItem(item, QStringList{QString::fromStdString(child->record.fname)});
    childItem->setData(0, IIDRole, qlonglong(child->record.IID));
    const std::int64_t childKind = child->record.data != 0 ? child->record.data : kind;
    childItem->setData(0, DataRole, qlonglong(childKind));
    childItem->setData(0, LevelRole, level);
    childItem->setIcon(0, folderIcon(childKind != 0, false));
    fillChildren(childItem, child, level + 1, childKind);
    // Kind folders directly below the root start expanded, so their contents show at once.
    if (level == 1 && childKind != 0) childItem->setExpanded(true);
  }
}

// Walks every item in the tree, so the cost grows with the number of folders; the const_cast is
// there only because the iterator takes a non-const tree.
QTreeWidgetItem *Tfolderframe::itemOfIID(std::int64_t iid) const {
  for (QTreeWidgetItemIterator it(const_cast<Tfolderframe *>(this)); *it; ++it)
    if (itemIID(*it) == iid) return *it;
  return nullptr;
}

const tfoldertable_record *Tfolderframe::folderRecord(std::int64_t iid) const {
  // Reads from the folders loaded by the last retriveAllFolders; IIDs of 0 or below never reach
  // the table.
  return m_foldertable && iid > 0 ? m_foldertable->findFolderByID_Quick(iid) : nullptr;
}

const tfoldertable_record *Tfolderframe::getfocusrecord() const {
  const std::int64_t iid = itemIID(currentItem());
  // Requiring an IID above the root means the root yields null, as does an empty focus (-1).
  return iid > kRootIID ? folderRecord(iid) : nullptr;
}

std::int64_t Tfolderframe::readfocusiid() const {
  // Unlike focusiid(), which holds -1 for the root, this returns the root's IID 1.
  return currentItem() ? itemIID(currentItem()) : -1;
}

std::int64_t Tfolderframe::readfocusAPPID() const {
  return itemData(currentItem());
}

int Tfolderframe::focusLevel() const {
  return currentItem() ? currentItem()->data(0, LevelRole).toInt() : -1;
}

std::int64_t Tfolderframe::indicatedIID() const {
  return m_indicatedNode ? itemIID(m_indicatedNode) : -1;
}

void Tfolderframe::clearIndication(bool redraw) {
  if (m_indicatedNode) m_indicatedNode->setBackground(0, QBrush());
  m_indicatedNode = nullptr;
  if (redraw) viewport()->update();
}

// Records the IID first, so isUpdatectrl false only remembers the folder for the next updatedb.
// indicateAndNoFocus instead paints the item's background and leaves both m_folderid and the
// selection untouched.
void Tfolderframe::setfocusIID(std::int64_t iid, bool isUpdatectrl, bool isScrollView,
                               bool isexpandedNode, bool indicateAndNoFocus) {
  if (!indicateAndNoFocus) m_folderid = iid;
  if (!isUpdatectrl) return;
  QTreeWidgetItem *item = itemOfIID(iid);
  if (!item) {
    if (!indicateAndNoFocus) clearSelection();
    return;
  }
  // While onCurrentChanged is running the items are not touched, although the IID was already
  // stored above.
  if (m_foldertreefocus_changing) return;
  if (indicateAndNoFocus) {
    clearIndication(false);
    m_indicatedNode = item;
    item->setBackground(0, colorFromStored(m_focusedFolderColor));
  } else {
    // The selection changes with signals blocked, so onCurrentChanged does not run; the caller has
    // already set m_folderid, and updatedb announces the change by comparing it with
    // m_announcedFolder.
    const QSignalBlocker blocker(this);
    clearSelection();
    setCurrentItem(item);
    item->setSelected(true);
  }
  if (isexpandedNode) item->setExpanded(true);
  if (isScrollView) {
    scrollToItem(item);
    viewport()->update();
  }
}

void Tfolderframe::onCurrentChanged(QTreeWidgetItem *current) {
  if (m_foldertreefocus_changing) return;
  m_foldertreefocus_changing = true;
  const std::int64_t iid = itemIID(current);
  // Focusing the root counts as no folder (-1), the same as having no current item.
  m_folderid = current && iid != kRootIID ? iid : -1;
  // Kept in step with the announcement below, so the next updatedb does not announce the same
  // focus again.
  m_announcedFolder = m_folderid;
  m_foldertreefocus_changing = false;
  Q_EMIT folderFocusChanged(m_folderid);
}

void Tfolderframe::setForeignDrop(ForeignJudge judge, ForeignDrop drop) {
  m_foreignJudge = std::move(judge);
  m_foreignDrop = std::move(drop);
}

QStringList Tfolderframe::mimeTypes() const {
  return {QString::fromLatin1(kFolderMimeType)};
}

// Each movable item's IID is written as a qint64 into the private folder MIME type.
QMimeData *Tfolderframe::mimeData(const QList<QTreeWidgetItem *> &items) const {
  QByteArray bytes;
  QDataStream stream(&bytes, QIODevice::WriteOnly);
  int count = 0;
  for (const QTreeWidgetItem *item : items) {
    const std::int64_t iid = itemIID(item);
    if (iid <= kRootIID) continue; // the root never moves
    stream << qint64(iid);
    ++count;
  }
  // With only the root selected there is nothing to move, and returning null stops the drag from
  // starting.
  if (count == 0) return nullptr;
  auto *mime = new QMimeData;
  mime->setData(QString::fromLatin1(kFolderMimeType), bytes);
  return mime;
}

bool Tfolderframe::folderDropAllowed(const std::vector<std::int64_t> &dragged,
                                     QTreeWidgetItem *target) const {
  if (!target || dragged.empty() || !m_foldertable || !m_treenodelib) return false;
  // Unless drags between kinds are allowed, every dragged folder must share the kind of the first
  // one, and the target must have that kind too.
  if (!m_app_folder_drag_to_normal_allow) {
    const std::int64_t kind = itemData(itemOfIID(dragged.front()));
    for (std::int64_t iid : dragged)
      if (itemData(itemOfIID(iid)) != kind) return false;
    // The root takes ordinary folders only.
    if (itemData(target) != kind) return false;
  }
  mtree_node *root = m_foldertable->getRootFolderNode();
  mtree_node *targetNode =
      itemIID(target) == kRootIID ? root : mtree_findNodeByIID(root, itemIID(target), 1);
  if (!targetNode) return false;
  for (std::int64_t iid : dragged) {
    mtree_node *node = mtree_findNodeByIID(root, iid, 1);
    // Dropping a folder onto itself, or onto a folder the loaded tree does not know, is refused.
    if (!node || node == targetNode) return false;
    // When either tree helper answers 1, the whole drop is refused: isDescendantOf tests the
    // target against each dragged folder, and isChildOf tests each dragged folder against the
    // target.
    if (m_treenodelib->isDescendantOf(targetNode, node) == 1) return false;
    if (m_treenodelib->isChildOf(node, targetNode) == 1) return false;
  }
  return true;
}

void Tfolderframe::showFolderRefusal(const QString &caption) {
  // The library's own failure text goes to the log; the user sees it translated into a reason for
  // a folder change.
  const LibraryFailure failure = lastLibraryFailure(0);
  KEL_Log_Error("%s : %s", DESK_UTF8(caption), DESK_UTF8(failure.text));
  showMessage(this, caption + QStringLiteral("：") +
                        libraryReason(LibraryOperation::FolderChange, failure).text);
}

bool Tfolderframe::moveFolders(const std::vector<std::int64_t> &dragged, std::int64_t targetIID) {
  // A result below 1 counts as refused; the focus moves to the target and the tree reloads in
  // either case, but foldersChanged is emitted only on success.
  const int result = m_foldertable->moveFoldersTo(dragged.data(), long(dragged.size()), targetIID);
  if (result < 1) showFolderRefusal(QStringLiteral("文件夹移动失败"));
  m_folderid = targetIID;
  updatedb();
  if (result >= 1) Q_EMIT foldersChanged();
  return result >= 1;
}

// A folder drag is always judged by the folder rules; any other data depends on the embedding
// view's judge, and with no judge installed it is refused.
bool Tfolderframe::dragAllowed(const QMimeData *data, QTreeWidgetItem *target) const {
  const QString folderType = QString::fromLatin1(kFolderMimeType);
  if (data->hasFormat(folderType))
    return folderDropAllowed(TableListModel::iidsFromMime(data, folderType), target);
  return m_foreignJudge && target && m_foreignJudge(data, target);
}

void Tfolderframe::dragEnterEvent(QDragEnterEvent *event) {
  // Every drag is let in; whether it may land is decided on each move over an item.
  event->acceptProposedAction();
}

void Tfolderframe::dragMoveEvent(QDragMoveEvent *event) {
  QTreeWidgetItem *target = itemAt(event->position().toPoint());
  if (dragAllowed(event->mimeData(), target)) {
    event->setDropAction(Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void Tfolderframe::dropEvent(QDropEvent *event) {
  QTreeWidgetItem *target = itemAt(event->position().toPoint());
  const QMimeData *data = event->mimeData();
  if (!dragAllowed(data, target)) {
    event->ignore();
    return;
  }
  // The tree is rebuilt below: Qt must not move items itself.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  const QString folderType = QString::fromLatin1(kFolderMimeType);
  if (data->hasFormat(folderType))
    moveFolders(TableListModel::iidsFromMime(data, folderType), itemIID(target));
  else if (m_foreignDrop)
    m_foreignDrop(data, target);
}

void Tfolderframe::folderDialogue(const QString &kindWord, std::int64_t kind,
                                  std::int64_t parentIID, const tfoldertable_record *existing) {
  // A missing or invalid parent falls back to the root.
  if (parentIID <= 0) parentIID = kRootIID;
  // Copies: the dialog reloads the tree, which frees the loaded records.
  const bool editing = existing != nullptr;
  tfoldertable_record original = editing ? *existing : tfoldertable_record();
  const std::int64_t originalParent = parentIID;
  TfrmEditFolder dialog(
      m_foldertable.get(), parentIID, kindWord, m_filter_folderAppData,
      editing ? QString::fromStdString(original.fname) : QStringLiteral("新") + kindWord, this);
  // On cancel the tree still reloads, because the dialog may have reloaded the tables underneath
  // it.
  if (runDialog(dialog) != QDialog::Accepted) {
    updatedb();
    return;
  }
  // The records are reloaded before the chosen parent is looked up, since the earlier pointers may
  // have been freed.
  m_foldertable->retriveAllFolders();
  const tfoldertable_record *parent =
      dialog.parentIID() == kRootIID ? nullptr : folderRecord(dialog.parentIID());
  const std::int64_t parentKind = itemData(itemOfIID(dialog.parentIID()));
  // Unless creation under kind folders is allowed, an ordinary folder (kind 0) may not be placed
  // under a parent whose own data or inherited kind is nonzero. The root gives a null parent and
  // so always passes.
  if (kind == 0 && !allow_create_under_appdata_folder && parent &&
      (parent->data != 0 || parentKind != 0)) {
    showMessage(this, formatText("父%s类型是禁止的，请新进行操作。", DESK_UTF8(kindWord)));
    updatedb();
    return;
  }
  tfoldertable_record record;
  record.fname = dialog.folderName().toStdString();
  record.guid = dialog.newGuid();
  record.data = kind;
  std::int64_t resultIID = -1;
  if (editing) {
    record.fcaption = original.fcaption;
    // A target of 0 asks updateRecord2 to rename only; a different parent also moves the folder,
    // and the error message follows that choice.
    const std::int64_t target = dialog.parentIID() == originalParent ? 0 : dialog.parentIID();
    if (m_foldertable->updateRecord2(original.IID, target, &record) <= 0) {
      showFolderRefusal(target > 0 ? formatText("移动%s失败", DESK_UTF8(kindWord))
                                   : formatText("修改%s失败", DESK_UTF8(kindWord)));
      updatedb();
      return;
    }
    resultIID = original.IID;
  } else {
    // The new folder is appended through its parent's right value; a value of 0 or below means
    // there is no usable parent node.
    const std::int64_t parentRight =
        dialog.parentIID() == kRootIID
            ? (m_foldertable->getRootFolderNode() ? m_foldertable->getRootFolderNode()->rightv : 0)
            : (parent ? parent->rightv : 0);
    if (parentRight <= 0) {
      showMessage(this, formatText("请选定父%s", DESK_UTF8(kindWord)));
      updatedb();
      return;
    }
    m_foldertable->close();
    if (m_foldertable->append(&record, parentRight, &resultIID) <= 0) {
      showFolderRefusal(formatText("添加%s失败", DESK_UTF8(kindWord)));
      updatedb();
      return;
    }
  }
  // On success the new or edited folder becomes the focus of the reload.
  m_folderid = resultIID;
  updatedb();
  Q_EMIT foldersChanged();
}

void Tfolderframe::createnewfolder(QTreeWidgetItem *parentItem) {
  if (!parentItem) parentItem = currentItem();
  // Without a parent item given, the current item is used, and without one of those the root.
  folderDialogue(m_foldercusname, 0, parentItem ? itemIID(parentItem) : kRootIID, nullptr);
}

bool Tfolderframe::createnewAppfolder(const QString &kindWord, std::int64_t kind) {
  QTreeWidgetItem *parentItem = currentItem();
  // If the focus is not inside a kind folder, the first direct child of the root that has a
  // nonzero kind becomes the parent.
  if (!parentItem || itemData(parentItem) == 0) {
    parentItem = nullptr;
    if (QTreeWidgetItem *top = topLevelItem(0))
      for (int index = 0; index < top->childCount() && !parentItem; ++index)
        if (itemData(top->child(index)) != 0) parentItem = top->child(index);
  }
  if (!parentItem) {
    showMessage(this, formatText("请选定一个父%s", DESK_UTF8(kindWord)));
    return false;
  }
  const std::int64_t before = m_folderid;
  folderDialogue(kindWord, kind, itemIID(parentItem), nullptr);
  // True when the dialogue left a different folder focused, as a successful append does.
  return m_folderid != before;
}

void Tfolderframe::editselectfolder() {
  QTreeWidgetItem *item = currentItem();
  if (!item) {
    showMessage(this, formatText("请选定要编辑的%s!", DESK_UTF8(m_foldercusname)));
    return;
  }
  if (itemIID(item) == kRootIID) {
    showMessage(this, formatText("根%s不可编辑", DESK_UTF8(m_foldercusname)));
    return;
  }
  const tfoldertable_record *record = folderRecord(itemIID(item));
  if (!record) {
    showMessage(this, formatText("%s数据无效", DESK_UTF8(m_foldercusname)));
    return;
  }
  // Every real folder has a parent item (the root at least), whose IID becomes the starting parent
  // in the dialogue.
  if (!item->parent()) {
    showMessage(this, formatText("父%s数据无效", DESK_UTF8(m_foldercusname)));
    return;
  }
  folderDialogue(m_foldercusname, 0, itemIID(item->parent()), record);
}

bool Tfolderframe::editselectappfolder(const QString &kindWord, std::int64_t kind) {
  QTreeWidgetItem *item = currentItem();
  if (!item) {
    showMessage(this, QStringLiteral("请选定要编辑的节点!"));
    return false;
  }
  if (itemIID(item) == kRootIID) {
    showMessage(this, QStringLiteral("根节点不可编辑"));
    return false;
  }
  const tfoldertable_record *record = folderRecord(itemIID(item));
  if (!record) {
    showMessage(this, QStringLiteral("节点数据无效"));
    return false;
  }
  if (!item->parent()) {
    showMessage(this, QStringLiteral("父节点数据无效"));
    return false;
  }
  folderDialogue(kindWord, kind, itemIID(item->parent()), record);
  return true;
}

TfolderCtrlFrame::TfolderCtrlFrame(QWidget *parent)
    : QWidget(parent), m_tree(new Tfolderframe(this)),
      m_delete(new QPushButton(QStringLiteral("删除"), this)),
      m_new(new QPushButton(QStringLiteral("新分类"), this)),
      m_edit(new QPushButton(QStringLiteral("编辑"), this)) {
  m_delete->setObjectName(QStringLiteral("folderDelete"));
  m_new->setObjectName(QStringLiteral("folderNew"));
  m_edit->setObjectName(QStringLiteral("folderEdit"));
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_delete);
  buttons->addWidget(m_new);
  buttons->addWidget(m_edit);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree, 1);
  layout->addLayout(buttons);
  // Delete does nothing unless an override is set; New and Edit fall back to the tree's own
  // commands.
  connect(m_delete, &QPushButton::clicked, this, [this] {
    if (m_onDelete) m_onDelete();
  });
  connect(m_new, &QPushButton::clicked, this, [this] {
    if (m_onNew)
      m_onNew();
    else
      m_tree->createnewfolder();
  });
  connect(m_edit, &QPushButton::clicked, this, [this] {
    if (m_onEdit)
      m_onEdit();
    else
      m_tree->editselectfolder();
  });
  connect(m_tree, &Tfolderframe::folderFocusChanged, this, [this] {
    // Any positive IID enables the buttons, including the root's IID 1.
    const bool enabled = m_tree->readfocusiid() > 0;
    m_edit->setEnabled(enabled);
    m_delete->setEnabled(enabled);
  });
}

void TfolderCtrlFrame::setOverrides(std::function<void()> remove, std::function<void()> create,
                                    std::function<void()> edit) {
  m_onDelete = std::move(remove);
  m_onNew = std::move(create);
  m_onEdit = std::move(edit);
}

} // namespace desk
