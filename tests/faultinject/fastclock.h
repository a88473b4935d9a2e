/* The fault-injection library's fast clock (fastclock.c). */
#pragma once

/* Reads FAULT_TIME_SCALE; called by the library's constructor before it clears
   the environment. */
void fastclock_init(void);
