/*
 * Builds the splash window: a fixed-size, frameless, always-on-top white panel. The application
 * picture sits on the left. To its right are the product name, a version line, and a "please wait"
 * line that a stretch pushes to the bottom. All the work happens in the constructor. The window
 * centres itself on the primary screen's available area, and it is left where the window system
 * puts it when there is no primary screen.
 */
#include "logo_form.h"

#include "app_icon.h"
#include "file_version.h"
#include "text_format.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace desk {

TLogoF::TLogoF(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("LogoF"));
  setFixedSize(441, 154);
  // The palette's Window colour is painted only while auto-fill is on, so the white background
  // depends on this line.
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  background.setColor(QPalette::WindowText, Qt::black);
  setPalette(background);

  auto *picture = new QLabel(this);
  picture->setPixmap(appPixmap(96));

  auto *title = new QLabel(productName(), this);
  QFont titleFont(QStringLiteral("Tahoma"));
  titleFont.setPixelSize(32);
  title->setFont(titleFont);

  auto *version =
      new QLabel(formatText("版本: %s 2014 V%s", "", DESK_UTF8(fileVersionText())), this);
  version->setObjectName(QStringLiteral("versionLabel"));
  auto *wait = new QLabel(QStringLiteral("请稍后..."), this);

  auto *texts = new QVBoxLayout;
  texts->addWidget(title);
  texts->addWidget(version);
  texts->addStretch();
  texts->addWidget(wait);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(picture);
  layout->addLayout(texts, 1);

  // Subtracting the window's own centre from the screen's centre gives the top-left point that
  // centres it.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

} // namespace desk
