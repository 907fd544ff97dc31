// Window size and position, kept in the settings store per window class under
// "Software\talvane\orlix\FormPlacement\<class name>" as the geometry that
// QWidget::saveGeometry gives (base64 text), so a window opens where the user
// left it, and on screen even when the screens have changed since.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace desk {

void restoreWindowPlacement(QWidget *window);
void saveWindowPlacement(const QWidget *window);

// The window's rectangle moved, and shrunk where it is larger, so that it lies
// wholly within the available area of the screen it overlaps most (the first
// screen when it overlaps none). Unchanged when there is no screen.
QRect keptOnScreen(const QRect &window, const QList<QRect> &availableScreens);

} // namespace desk
