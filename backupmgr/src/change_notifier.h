// Tells the desk that its data changed: the desk whose "window handle" (its
// process id) was given listens on its change notification socket
// (desk_sockets.h); the number is written as decimal text and a line end.
#pragma once

#include <QString>

#include <cstdint>

namespace savrix {

// True when the number was delivered; a missing desk is logged, not shown.
bool notifyDesk(std::int64_t windowId, std::uint32_t messageId);

} // namespace savrix
