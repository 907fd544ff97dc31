/*
 * Shows a fixed-size modal dialog with two radio choices, each beside the path it stands for, and
 * a default OK button that accepts. The configured file starts selected, so pressing OK or Enter
 * at once keeps it. useNewFile reports whether the program-folder file was chosen instead.
 */
#include "confirmselectdbfile_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace desk {

TconfirmselectdbfileForm::TconfirmselectdbfileForm(const QString &programFolderFile,
                                                   const QString &configuredFile, QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("选择数据库文件"));
  setModal(true);

  m_newFile = new QRadioButton(QStringLiteral("使用新文件："), this);
  m_previousFile = new QRadioButton(QStringLiteral("使用以前文件 :"), this);
  // Both radio buttons share this dialog as parent, so Qt's auto-exclusive radio buttons keep
  // exactly one of them checked.
  m_previousFile->setChecked(true);
  auto *okButton = new QPushButton(QStringLiteral("确定"), this);
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

  auto *choices = new QGridLayout;
  choices->addWidget(m_newFile, 0, 0);
  choices->addWidget(new QLabel(programFolderFile, this), 0, 1);
  choices->addWidget(m_previousFile, 1, 0);
  choices->addWidget(new QLabel(configuredFile, this), 1, 1);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(okButton);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel(QStringLiteral("检测到程序文件夹中存在数据库文件，请选择： "), this));
  layout->addLayout(choices);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TconfirmselectdbfileForm::useNewFile() const {
  return m_newFile->isChecked();
}

} // namespace desk
