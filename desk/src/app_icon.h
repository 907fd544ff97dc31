// The program's picture (an open picture book), drawn in code so that it
// shows without an SVG image plug-in. The installed desktop icon
// (resources/orlix.svg) shows the same picture.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace desk {

QPixmap appPixmap(int size);
QIcon appIcon();

} // namespace desk
