// The local sockets on which a running desk listens, in one place for the
// desk (which listens) and the programs that talk to it.
//
// Both live in "<runtime folder>/talvane", which the listener makes with mode
// 0700, so that only the user can connect:
//  - "orlix-activate": a second start of the desk asks the running one to
//    come to the front (instance_activation.h);
//  - "orlix-<window id>": the backup manager tells the desk whose "window
//    handle" (its process id) it was given that the data changed
//    (change_listener.h).
#pragma once

#include <QString>

#include <cstdint>

namespace desk {

// The folder of the desk's sockets.
QString deskSocketFolder();

// Full path of the activation socket.
QString activationSocketPath();

// Full path of the change notification socket of the desk with that window id.
QString changeNotificationSocketPath(std::int64_t windowId);

} // namespace desk
