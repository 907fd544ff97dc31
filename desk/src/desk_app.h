// The desk program from start to exit: log, single-instance guard, settings,
// database, splash and main window, and the orderly shutdown.
#pragma once

namespace desk {

// The whole program; returns the process exit code. Besides Qt's own
// arguments it understands "--startup-probe": quit as soon as the main window
// has painted once and print the time taken since the process started
// (used by the start-up benchmark).
int runDesk(int argc, char **argv);

} // namespace desk
