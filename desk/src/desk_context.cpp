/*
 * Builds the desk's shared context from the settings, with a clock that reads the current local
 * time on each call and a file manager opener without a parent window.
 */
#include "desk_context.h"

#include "folder_opener.h"

#include <kel_datetime/datetime.h>

namespace desk {

DeskContext::DeskContext(TAppSettings &deskSettings)
    : settings(deskSettings), now([] { return TDateTime().loadcurrentlocal().asUInt64(); }),
      showInFileManager([](const QString &path) { openContainingFolder(nullptr, path); }) {}

} // namespace desk
