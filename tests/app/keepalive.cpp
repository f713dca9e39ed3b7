// keepalive.cpp -- the held X connection, kept apart so Xlib's macros stay out of the tests.
#include "keepalive.h"

#include <X11/Xlib.h>

void* HoldDisplay(const std::string& name) { return XOpenDisplay(name.c_str()); }

void ReleaseDisplay(void* connection) {
    if (connection) XCloseDisplay(static_cast<::Display*>(connection));
}
