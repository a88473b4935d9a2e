// The terminal as the signal handlers see it. Whatever way the process leaves (a
// normal end, an error, std::terminate, a fatal signal, SIGTERM, SIGHUP, SIGINT),
// the terminal gets its modes and main screen back; a stop (SIGTSTP) restores it
// and a continue takes it again. Everything here is async-signal-safe.
#pragma once

#include <string_view>

#include <termios.h>

namespace con::ttyguard {

// Takes charge of the terminal on fd: saved is what to restore, raw the program's
// mode; enter is sent on taking it again after a stop, leave on every way out.
// wakeFd gets a byte whenever a signal wants the main loop's attention.
void arm(int fd, const termios& saved, const termios& raw, std::string_view enter, std::string_view leave,
         int wakeFd);

// Restores the terminal completely (leave bytes, saved modes) once; later calls do nothing.
void restore() noexcept;

// Around execv: the tty stays raw and on the screen, for the next program to take
// as it is; until then a fatal signal still restores it completely. A failed exec
// takes the terminal back.
void handOver() noexcept;
void takeBack() noexcept;

// The modes to restore on the way out, as given to arm.
termios savedModes() noexcept;

// Set by the handlers, cleared when read: the size changed; the screen must be
// drawn whole (after a continue).
bool takeResized() noexcept;
bool takeRedraw() noexcept;

}  // namespace con::ttyguard
