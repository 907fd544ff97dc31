#include "desk_context.h"

#include <kel_datetime/datetime.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace desk {

DeskContext::DeskContext(TAppSettings &deskSettings)
    : settings(deskSettings), now([] { return TDateTime().loadcurrentlocal().asUInt64(); }),
      showInFileManager([](const QString &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
      }) {}

} // namespace desk
