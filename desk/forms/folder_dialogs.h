// TfrmEditFolder ("编辑分组"): name, parent and new GUID of a folder; it only
// gathers them, the folder frame applies them. Tform_slelectfolder ("选择分组"):
// picks a folder of a folder table, optionally of one kind only.
#pragma once

#include <kel_common/strings_types.h>

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class tfoldertable_interface;

namespace desk {

class Tfolderframe;

class TfrmEditFolder : public QDialog {
  Q_OBJECT
public:
  TfrmEditFolder(tfoldertable_interface *table, std::int64_t parentIID, const QString &kindWord,
                 std::int64_t kindFilter, const QString &name, QWidget *parent = nullptr);

  QString folderName() const;
  std::int64_t parentIID() const { return m_parentIID; }
  const GUID &newGuid() const { return m_guid; }
  QLineEdit *nameEdit() const { return m_name; }
  QPushButton *parentButton() const { return m_parentButton; }

  void accept() override;

private:
  void refreshParentText();
  void chooseParent();

  tfoldertable_interface *m_table;
  std::int64_t m_parentIID;
  QString m_kindWord;
  std::int64_t m_kindFilter;
  GUID m_guid{};
  QLineEdit *m_name;
  QPushButton *m_parentButton;
};

class Tform_slelectfolder : public QDialog {
  Q_OBJECT
public:
  Tform_slelectfolder(tfoldertable_interface *table, std::int64_t kindFilter,
                      const QString &kindWord, std::int64_t focusIID, QWidget *parent = nullptr);

  Tfolderframe *tree() const { return m_tree; }
  // The chosen folder: IID (-1 without a choice), right value, data, GUID.
  std::int64_t chosenIID() const { return m_iid; }
  std::int64_t chosenRight() const { return m_right; }
  std::int64_t chosenData() const { return m_data; }
  const GUID &chosenGuid() const { return m_guid; }

  void accept() override;

private:
  Tfolderframe *m_tree;
  QPushButton *m_ok;
  std::int64_t m_kindFilter;
  QString m_kindWord;
  std::int64_t m_iid = -1, m_right = 0, m_data = 0;
  GUID m_guid{};
};

// A newly made GUID.
GUID newFolderGuid();
// Its text form: 32 upper-case hexadecimal digits in storage order.
QString guidPlainText(const GUID &guid);

} // namespace desk
