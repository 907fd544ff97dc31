// Window size and position, kept in the settings store per window class under
// "Software\talvane\orlix\FormPlacement\<class name>" as the geometry that
// QWidget::saveGeometry gives (base64 text), so a window opens where the user
// left it, and on screen even when the screens have changed since.
#pragma once

class QWidget;

namespace desk {

void restoreWindowPlacement(QWidget *window);
void saveWindowPlacement(const QWidget *window);

} // namespace desk
