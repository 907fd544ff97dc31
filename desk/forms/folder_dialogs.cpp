/*
 * Provides two folder dialogs over a folder table. TfrmEditFolder gathers a folder name and a
 * parent id under a fresh random GUID. Tform_slelectfolder lets the user pick a folder from a
 * Tfolderframe tree. The editor's parent button opens the selector and takes its chosen id. On
 * accept, the selector copies the current item's id and, when the tree has its record, its rightv,
 * data and guid. Both dialogs use a kind word in their labels and a kind filter, where 0 means
 * plain folders.
 */
#include "folder_dialogs.h"

#include "dialog_runner.h"
#include "folder_frame.h"
#include "message_boxes.h"
#include "text_format.h"

#include <kel_db/folder_table.h>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <cstring>

namespace desk {

// A random GUID from QUuid's sixteen RFC 4122 bytes. The copy is capped at the smaller size, and
// any GUID bytes beyond it stay zero.
GUID newFolderGuid() {
  GUID guid{};
  const QByteArray bytes = QUuid::createUuid().toRfc4122();
  std::memcpy(&guid, bytes.constData(), std::min<std::size_t>(sizeof guid, bytes.size()));
  return guid;
}

// The GUID's bytes in memory order as upper-case hex, without braces or dashes.
QString guidPlainText(const GUID &guid) {
  return QString::fromLatin1(
             QByteArray(reinterpret_cast<const char *>(&guid), int(sizeof guid)).toHex())
      .toUpper();
}

TfrmEditFolder::TfrmEditFolder(tfoldertable_interface *table, std::int64_t parentIID,
                               const QString &kindWord, std::int64_t kindFilter,
                               const QString &name, QWidget *parent)
    : QDialog(parent), m_table(table), m_parentIID(parentIID), m_kindWord(kindWord),
      m_kindFilter(kindFilter), m_guid(newFolderGuid()), m_name(new QLineEdit(name, this)),
      m_parentButton(new QPushButton(this)) {
  setWindowTitle(QStringLiteral("编辑分组"));
  m_table->close();
  m_table->open();
  auto *form = new QFormLayout;
  form->addRow(formatText("上级%s", DESK_UTF8(kindWord)), m_parentButton);
  form->addRow(formatText("%s名称", DESK_UTF8(kindWord)), m_name);
  auto *guidLabel = new QLabel(guidPlainText(m_guid), this);
  guidLabel->setObjectName(QStringLiteral("guidLabel"));
  form->addRow(QString(), guidLabel);
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_name, &QLineEdit::returnPressed, this, &QDialog::accept);
  connect(m_parentButton, &QPushButton::clicked, this, &TfrmEditFolder::chooseParent);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(360);
  // Runs after the layout exists so the parent button has text; it may also move m_parentIID to 1.
  refreshParentText();
}

QString TfrmEditFolder::folderName() const {
  return m_name->text();
}

void TfrmEditFolder::refreshParentText() {
  // The quick lookup runs first. On a miss the table reloads all folders and looks once more, so a
  // folder missing from the loaded list can still be found.
  const tfoldertable_record *parent =
      m_parentIID > 0 ? m_table->findFolderByID_Quick(m_parentIID) : nullptr;
  if (!parent) {
    m_table->retriveAllFolders();
    parent = m_parentIID > 0 ? m_table->findFolderByID_Quick(m_parentIID) : nullptr;
  }
  // Id 1 is always labelled as the root, whatever the lookup found.
  if (m_parentIID == 1) {
    m_parentButton->setText(formatText("根%s", DESK_UTF8(m_kindWord)));
  } else if (parent) {
    m_parentButton->setText(QString::fromStdString(parent->fname));
  } else {
    // An unknown positive id shows "未" with the kind word and the id; a non-positive one shows "根"
    // with the id. Either way the parent falls back to 1. For example, parent 42 not found shows
    // ID:42 and leaves m_parentIID at 1.
    m_parentButton->setText(m_parentIID > 0 ? formatText("未%s(ID:%lld)", DESK_UTF8(m_kindWord),
                                                         static_cast<long long>(m_parentIID))
                                            : formatText("根%s(ID:%lld)", DESK_UTF8(m_kindWord),
                                                         static_cast<long long>(m_parentIID)));
    m_parentIID = 1;
  }
}

void TfrmEditFolder::chooseParent() {
  Tform_slelectfolder select(m_table, m_kindFilter, m_kindWord, m_parentIID, this);
  if (runDialog(select) != QDialog::Accepted) return;
  // A non-positive choice maps to the root id 1.
  m_parentIID = select.chosenIID() > 0 ? select.chosenIID() : 1;
  refreshParentText();
}

void TfrmEditFolder::accept() {
  // Whitespace-only names are refused and the dialog stays open; Return in the name box comes
  // through here as well.
  if (m_name->text().trimmed().isEmpty()) {
    showMessage(this, QStringLiteral("请输入正确的名称!"));
    return;
  }
  QDialog::accept();
}

Tform_slelectfolder::Tform_slelectfolder(tfoldertable_interface *table, std::int64_t kindFilter,
                                         const QString &kindWord, std::int64_t focusIID,
                                         QWidget *parent)
    : QDialog(parent), m_tree(new Tfolderframe(this)), m_kindFilter(kindFilter),
      m_kindWord(kindWord) {
  // A filter of 0 means plain folders with generic labels and createnewfolder; any other filter
  // uses the kind word and createnewAppfolder.
  const bool ofKind = kindFilter != 0;
  setWindowTitle(ofKind ? formatText("选择%s", DESK_UTF8(kindWord)) : QStringLiteral("选择分组"));
  m_tree->setcusFolderName(kindWord);
  m_tree->settable(table, kindFilter, focusIID);
  auto *create = new QPushButton(
      ofKind ? formatText("新建%s", DESK_UTF8(kindWord)) : QStringLiteral("新建分组"), this);
  connect(create, &QPushButton::clicked, this, [this, ofKind] {
    if (ofKind)
      m_tree->createnewAppfolder(m_kindWord, m_kindFilter);
    else
      m_tree->createnewfolder();
  });
  auto *buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
  // OK is enabled only while an item is current, matching accept, which refuses to close without
  // one.
  connect(m_tree, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *current) { m_ok->setEnabled(current != nullptr); });
  m_ok->setEnabled(m_tree->currentItem() != nullptr);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(create);
  bottom->addStretch(1);
  bottom->addWidget(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_tree, 1);
  layout->addLayout(bottom);
  resize(320, 420);
}

void Tform_slelectfolder::accept() {
  QTreeWidgetItem *current = m_tree->currentItem();
  // With no current item the dialog stays open and the stored choice is not touched.
  if (!current) return;
  m_iid = current->data(0, Tfolderframe::IIDRole).toLongLong();
  // The id comes from the item's IIDRole data. When the tree has no record for it, rightv, data
  // and guid keep their previous values.
  if (const tfoldertable_record *record = m_tree->folderRecord(m_iid)) {
    m_right = record->rightv;
    m_data = record->data;
    m_guid = record->guid;
  }
  QDialog::accept();
}

} // namespace desk
