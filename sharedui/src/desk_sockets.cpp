/*
 * Builds every desk socket path from one folder under the runtime folder, so window id 1234 gives
 * <runtime>/talvane/orlix-1234.
 */
#include "desk_sockets.h"

#include <kel_common/platform/special_folders.h>

namespace desk {

QString deskSocketFolder() {
  return QString::fromStdString(kel::platform::runtimeFolder()) + QStringLiteral("/talvane");
}

QString activationSocketPath() {
  return deskSocketFolder() + QStringLiteral("/orlix-activate");
}

QString changeNotificationSocketPath(std::int64_t windowId) {
  return deskSocketFolder() + QStringLiteral("/orlix-%1").arg(windowId);
}

} // namespace desk
