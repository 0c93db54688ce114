// The X server beside SDL: what SDL does not tell (the desktop's Xft.dpi, the
// pointer leaving the window), and the end of the connection said in the
// platform's own words. SDL opens the same libX11, so a handler set here is
// the one its connection uses.
#pragma once

struct SDL_SysWMmsg;

// The resource Xft.dpi of the X server's resource database (the display of
// DISPLAY), read over a connection of its own; 0 when it is not set or the
// server cannot be reached.
double x_resource_dpi();

// From now on, when a connection to the X server breaks, `broken` is called
// (and must not return) instead of Xlib's handler, which would end the
// process with a message of its own.
void on_x_connection_broken(void (*broken)());
// Puts back the handler that was there before.
void restore_x_connection_handler();

// Whether a window-system message of SDL's (SDL_SYSWMEVENT) is the X
// server's report that the pointer left the window.
bool is_x_pointer_leave(const SDL_SysWMmsg& message);
