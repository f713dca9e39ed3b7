// window.h -- what a drawing test does when its window does not open: fail where a display exists, skip where none does.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

// scripts/test always runs the suite on a display, so there a window that does not
// open is a fault to report, never a reason to pass quietly; only a machine without
// any display (no DISPLAY) skips the drawing tests. For SetUp and test bodies.
#define ZUB_REQUIRE_WINDOW(open, why)                                                   \
    do {                                                                                \
        if (!(open)) {                                                                  \
            if (const char* display = std::getenv("DISPLAY"))                           \
                FAIL() << "no window although DISPLAY is " << display << ": " << (why); \
            GTEST_SKIP() << "no X display (run under xvfb-run): " << (why);             \
        }                                                                               \
    } while (0)
