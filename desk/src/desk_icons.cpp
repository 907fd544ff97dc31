#include "desk_icons.h"

#include <QString>

static void initDeskIconResources() {
  // The resources live in the static desk library: register them once.
  Q_INIT_RESOURCE(desk_icons);
}

namespace desk {

QIcon deskIcon(const char *name) {
  static const bool registered = (initDeskIconResources(), true);
  (void)registered;
  const QString iconName = QString::fromLatin1(name);
  const QIcon bundled(QStringLiteral(":/icons/") + iconName + QStringLiteral(".svg"));
  return QIcon::fromTheme(iconName, bundled);
}

} // namespace desk
