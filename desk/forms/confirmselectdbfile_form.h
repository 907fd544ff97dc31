// TconfirmselectdbfileForm: asks which database file to use when one lies in
// the program folder and the settings name another.
#pragma once

#include <QDialog>

class QRadioButton;

namespace desk {

class TconfirmselectdbfileForm : public QDialog {
  Q_OBJECT
public:
  TconfirmselectdbfileForm(const QString &programFolderFile, const QString &configuredFile,
                           QWidget *parent = nullptr);

  // True when "使用新文件：" is selected.
  bool useNewFile() const;
  QRadioButton *newFileButton() const { return m_newFile; }

private:
  QRadioButton *m_newFile = nullptr;
  QRadioButton *m_previousFile = nullptr;
};

} // namespace desk
