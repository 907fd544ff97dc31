// Tfolderframe: the tree of a folder table (categories, and folders of one
// kind marked by their data value such as the catalogue's tags), with the
// focused folder, a marked folder, folder moves by drag and drop and the
// new/edit dialogues. TfolderCtrlFrame adds the three buttons below it.
//
// The frame holds a reference to its folder table. Drags carry folder IIDs
// in a private MIME type; drags of other kinds (books from the catalogue) are
// judged and dropped by the embedding view through setForeignDrop.
#pragma once

#include <kel_db/ref.h>

#include <kel_common/strings_types.h>

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QPushButton;
class mtreenodelib;
struct mtree_node;
class tfoldertable_interface;
class tfoldertable_record;

namespace desk {

inline constexpr const char *kFolderMimeType = "application/x-orlix-folder-iids";

// What the folder dialogue returns before it is applied.
struct FolderEdit {
  QString name;
  std::int64_t parentIID = 1;
  GUID guid{};
};

class Tfolderframe : public QTreeWidget {
  Q_OBJECT
public:
  // DataRole holds the folder's kind: its data value, or, for a folder
  // without one, the kind of its parent (tags made by other programs below
  // the tag folder carry no data value of their own).
  enum Role { IIDRole = Qt::UserRole + 1, DataRole, LevelRole };

  explicit Tfolderframe(QWidget *parent = nullptr);
  ~Tfolderframe() override;

  void settable(tfoldertable_interface *table, std::int64_t kindFilter, std::int64_t focusIID);
  void updatedb();
  tfoldertable_interface *table() const { return m_foldertable.get(); }

  // The focused folder's record (null for none or the root).
  const tfoldertable_record *getfocusrecord() const;
  std::int64_t focusiid() const { return m_folderid; }
  std::int64_t readfocusiid() const;
  std::int64_t readfocusAPPID() const;
  // Level of the focused item (0 the root, 1 its children); -1 without focus.
  int focusLevel() const;
  // The record of a loaded folder, or null.
  const tfoldertable_record *folderRecord(std::int64_t iid) const;

  void clearIndication(bool redraw);
  void setcusFolderName(const QString &name) { m_foldercusname = name; }
  QString cusFolderName() const { return m_foldercusname; }
  void setfocusIID(std::int64_t iid, bool isUpdatectrl, bool isScrollView, bool isexpandedNode,
                   bool indicateAndNoFocus);
  std::int64_t indicatedIID() const;

  void createnewfolder(QTreeWidgetItem *parentItem = nullptr);
  bool createnewAppfolder(const QString &kindWord, std::int64_t kind);
  void editselectfolder();
  bool editselectappfolder(const QString &kindWord, std::int64_t kind);

  QTreeWidgetItem *itemOfIID(std::int64_t iid) const;
  // Judged at drag-over, done at drop: a drag that does not carry folders.
  using ForeignJudge = std::function<bool(const QMimeData *, QTreeWidgetItem *target)>;
  using ForeignDrop = std::function<void(const QMimeData *, QTreeWidgetItem *target)>;
  void setForeignDrop(ForeignJudge judge, ForeignDrop drop);

  // The checks of a folder drag (exposed for the tests of drops).
  bool folderDropAllowed(const std::vector<std::int64_t> &dragged, QTreeWidgetItem *target) const;
  // Moves the folders into the target and reloads; false when refused.
  bool moveFolders(const std::vector<std::int64_t> &dragged, std::int64_t targetIID);
  // Says why the library refused a folder change (its own text goes to the log).
  void showFolderRefusal(const QString &caption);

  bool m_app_folder_drag_to_normal_allow = false;
  bool allow_create_under_appdata_folder = false;

Q_SIGNALS:
  // The tree was reloaded from its table.
  void treeReloaded();
  // The focused folder changed (after m_folderid was updated).
  void folderFocusChanged(std::int64_t iid);
  // A folder was created, changed or moved (and the tree reloaded).
  void foldersChanged();

protected:
  QStringList mimeTypes() const override;
  QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  void fillChildren(QTreeWidgetItem *item, mtree_node *node, int level, std::int64_t kind);
  void onCurrentChanged(QTreeWidgetItem *current);
  bool dragAllowed(const QMimeData *data, QTreeWidgetItem *target) const;
  // The folder dialogue; existing is null for a new folder.
  void folderDialogue(const QString &kindWord, std::int64_t kind, std::int64_t parentIID,
                      const tfoldertable_record *existing);

  kel::db::Ref<tfoldertable_interface> m_foldertable;
  kel::db::Ref<mtreenodelib> m_treenodelib;
  std::int64_t m_folderid = -1;
  // The focus last told through folderFocusChanged.
  std::int64_t m_announcedFolder = -1;
  std::int64_t m_filter_folderAppData = 0;
  QTreeWidgetItem *m_indicatedNode = nullptr;
  std::uint32_t m_focusedFolderColor = 0xB3CBFF;
  QString m_foldercusname = QStringLiteral("分类");
  bool m_foldertreefocus_changing = false;
  ForeignJudge m_foreignJudge;
  ForeignDrop m_foreignDrop;
};

class TfolderCtrlFrame : public QWidget {
  Q_OBJECT
public:
  explicit TfolderCtrlFrame(QWidget *parent = nullptr);
  Tfolderframe *tree() const { return m_tree; }
  QPushButton *deleteButton() const { return m_delete; }
  QPushButton *newButton() const { return m_new; }
  QPushButton *editButton() const { return m_edit; }
  // Embedding views replace what the buttons do (the default: the tree's).
  void setOverrides(std::function<void()> remove, std::function<void()> create,
                    std::function<void()> edit);

private:
  Tfolderframe *m_tree;
  QPushButton *m_delete, *m_new, *m_edit;
  std::function<void()> m_onDelete, m_onNew, m_onEdit;
};

} // namespace desk
