// The desk's icons: the desktop theme's icon of a standard name, or the
// program's own small SVG of the same name when the theme has none (a bare
// machine without an icon theme).
#pragma once

#include <QIcon>

namespace desk {

// name is a freedesktop icon name the program bundles (resources/icons).
QIcon deskIcon(const char *name);

} // namespace desk
