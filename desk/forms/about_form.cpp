/*
 * Builds the modal about box: the application picture at 64 pixels beside the product name,
 * version and a one-line description, with one button below that accepts the dialog.
 */
#include "about_form.h"

#include "app_icon.h"
#include "file_version.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("关于"));
  setModal(true);

  auto *picture = new QLabel(this);
  picture->setPixmap(appPixmap(64));
  auto *name = new QLabel(productName(), this);
  QFont nameFont = name->font();
  nameFont.setPixelSize(22);
  nameFont.setBold(true);
  name->setFont(nameFont);
  auto *version = new QLabel(QStringLiteral("版本 ") + productVersionText(), this);
  // The object name makes this label reachable by findChild under that name.
  version->setObjectName(QStringLiteral("versionLabel"));
  auto *description = new QLabel(QStringLiteral("图书管理,支持会员借阅,沙龙,消费等功能"), this);
  auto *ok = new QPushButton(QStringLiteral("确定"), this);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto *texts = new QVBoxLayout;
  texts->addWidget(name);
  texts->addWidget(version);
  texts->addWidget(description);
  auto *top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
  // SetFixedSize holds the dialog at its layout's size hint, so the box cannot be resized and
  // always fits its texts.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace desk
