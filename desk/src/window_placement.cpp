/*
 * Stores a window's geometry in the settings store, one key per window class, and pulls a restored
 * window back onto the screens that exist now. saveWindowPlacement writes QWidget::saveGeometry as
 * base64 text. restoreWindowPlacement decodes that text into restoreGeometry and then, unless the
 * window is maximized or full screen, moves it through keptOnScreen over every screen's available
 * area.
 */
#include "window_placement.h"

#include <kel_common/platform/settings_store.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <string>

namespace desk {
namespace {

// The class name comes from the meta-object, so all instances of one window class share one stored
// placement.
std::string placementKeyPath(const QWidget *window) {
  return std::string("Software\\talvane\\orlix\\FormPlacement\\") +
         window->metaObject()->className();
}

} // namespace

void restoreWindowPlacement(QWidget *window) {
  const auto key = kel::platform::SettingsKey::open(placementKeyPath(window));
  // Without a stored key the window keeps its geometry as it is, and it is not clamped either.
  if (!key) return;
  const auto geometry = key->readStringUtf8("geometry");
  if (geometry && !geometry->empty())
    window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
  // The stored place may be on a screen that is gone or smaller now.
  if (window->isMaximized() || window->isFullScreen()) return;
  QList<QRect> screens;
  for (const QScreen *screen : QGuiApplication::screens())
    screens << screen->availableGeometry();
  const QRect kept = keptOnScreen(window->geometry(), screens);
  if (kept != window->geometry()) window->setGeometry(kept);
}

QRect keptOnScreen(const QRect &window, const QList<QRect> &availableScreens) {
  if (availableScreens.isEmpty()) return window;
  QRect screen = availableScreens.front();
  qint64 largestOverlap = 0;
  for (const QRect &candidate : availableScreens) {
    const QRect overlap = candidate.intersected(window);
    // The area is computed in 64 bits so that the product of two large int sides cannot overflow.
    const qint64 area = qint64(overlap.width()) * overlap.height();
    // The strict comparison keeps the first screen on ties and when no screen overlaps at all.
    if (area > largestOverlap) {
      largestOverlap = area;
      screen = candidate;
    }
  }
  // The size is bounded first, so the upper bounds of the clamps below never fall under the lower
  // ones. Example: on a screen at 0,0 of 1920x1080, a 400x300 window at x=1800 keeps its size, and
  // its left is clamped to 1919-400+1 = 1520.
  QRect kept(window.topLeft(), window.size().boundedTo(screen.size()));
  kept.moveLeft(std::clamp(kept.left(), screen.left(), screen.right() - kept.width() + 1));
  kept.moveTop(std::clamp(kept.top(), screen.top(), screen.bottom() - kept.height() + 1));
  return kept;
}

void saveWindowPlacement(const QWidget *window) {
  const auto key = kel::platform::SettingsKey::create(placementKeyPath(window));
  if (key)
    key->writeString("geometry", std::string_view(window->saveGeometry().toBase64().toStdString()));
}

} // namespace desk
