// The signals that ask the window program to end (every one from outside whose
// default action ends the process: SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1,
// the real-time ones, ...; a broken pipe is only a failed write here), made
// into a descriptor the window's wait sees, so they end the programs in order as
// closing the window does.
#pragma once

namespace win {

// Catches them from now on; returns the descriptor that becomes readable when
// one came, or -1 when no pipe could be made (they then end the process as by default).
int catchEndSignals();

// Back to their default action (while nothing is left to end in order).
void releaseEndSignals();

}  // namespace win
