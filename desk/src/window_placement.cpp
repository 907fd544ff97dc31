#include "window_placement.h"

#include <kel_common/platform/settings_store.h>

#include <QByteArray>
#include <QWidget>

#include <string>

namespace desk {
namespace {

std::string placementKeyPath(const QWidget *window) {
  return std::string("Software\\talvane\\orlix\\FormPlacement\\") +
         window->metaObject()->className();
}

} // namespace

void restoreWindowPlacement(QWidget *window) {
  const auto key = kel::platform::SettingsKey::open(placementKeyPath(window));
  if (!key) return;
  const auto geometry = key->readStringUtf8("geometry");
  if (geometry && !geometry->empty())
    window->restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(*geometry)));
}

void saveWindowPlacement(const QWidget *window) {
  const auto key = kel::platform::SettingsKey::create(placementKeyPath(window));
  if (key)
    key->writeString("geometry", std::string_view(window->saveGeometry().toBase64().toStdString()));
}

} // namespace desk
