#include "platform/src/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>

namespace {

void (*broken_handler)() = nullptr;
XIOErrorHandler previous_handler = nullptr;
bool handler_set = false;

int connection_broke(Display*) {
    broken_handler();
    std::abort();  // unreachable: the handler ends the process
}

}  // namespace

double x_resource_dpi() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 0;
    double dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        if (XrmDatabase database = XrmGetStringDatabase(resources)) {
            char* type = nullptr;
            XrmValue value;
            if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr)
                dpi = std::strtod(value.addr, nullptr);
            XrmDestroyDatabase(database);
        }
    }
    XCloseDisplay(display);
    return dpi;
}

void on_x_connection_broken(void (*broken)()) {
    broken_handler = broken;
    XIOErrorHandler previous = XSetIOErrorHandler(connection_broke);
    if (!handler_set) previous_handler = previous;
    handler_set = true;
}

void restore_x_connection_handler() {
    if (!handler_set) return;
    XSetIOErrorHandler(previous_handler);
    handler_set = false;
}

bool is_x_pointer_leave(const SDL_SysWMmsg& message) {
    return message.subsystem == SDL_SYSWM_X11 && message.msg.x11.event.type == LeaveNotify;
}
