// Tells the desk that its data changed: the desk whose "window handle" (its
// process id) was given listens on "<runtime folder>/talvane/orlix-<id>", a
// socket in a folder only the user can open; the number is written as
// decimal text and a line end.
#pragma once

#include <QString>

#include <cstdint>

namespace savrix {

QString deskSocketPath(std::int64_t windowId);

// True when the number was delivered; a missing desk is logged, not shown.
bool notifyDesk(std::int64_t windowId, std::uint32_t messageId);

} // namespace savrix
