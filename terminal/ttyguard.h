// The terminal as the signal handlers see it. Whatever way the process leaves (a
// normal end, an error, std::terminate, a fault, any signal whose default action
// ends the process), the terminal gets its modes and main screen back; a stop
// (SIGTSTP) restores it and a continue takes it again. A signal from outside
// (SIGTERM, SIGHUP, SIGINT, SIGUSR1, ...) only asks the program to end: the main
// loop ends it in order and then by that signal. Everything here is async-signal-safe.
#pragma once

#include <termios.h>

#include <string_view>

namespace con::ttyguard {

// Takes charge of the terminal on fd: saved is what to restore, raw the program's
// mode; enter is sent on taking it again after a stop, leave on every way out.
// wakeFd gets a byte whenever a signal wants the main loop's attention.
void arm(int fd, const termios& saved, const termios& raw, std::string_view enter, std::string_view leave,
         int wakeFd);

// Restores the terminal completely (leave bytes, saved modes) once; later calls do nothing.
void restore() noexcept;

// Around execv: the tty stays raw and on the screen, for the next program to take
// as it is; until then a fault still restores it completely, and the signals that
// ask for the end are held for the next program's guard. A failed exec takes the
// terminal back and lets them through again.
void handOver() noexcept;
void takeBack() noexcept;

// Whether a signal has asked the program to end.
bool endRequested() noexcept;
// If one has: restores the terminal and ends the process by that signal. Otherwise returns.
void endByRequestedSignal() noexcept;

// The modes to restore on the way out, as given to arm.
termios savedModes() noexcept;

// Set by the handlers, cleared when read: the size changed; the screen must be
// drawn whole (after a continue).
bool takeResized() noexcept;
bool takeRedraw() noexcept;

}  // namespace con::ttyguard
