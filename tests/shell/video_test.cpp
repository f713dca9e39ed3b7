// video_test.cpp -- the window's size on a desktop, the 4:3 picture in a window, and the mouse through the picture.
#include "shell/video.h"

#include <gtest/gtest.h>

TEST(WindowSize, LargestWholeMultipleWithinNinetyPercentOfTheDesktop) {
    const struct {
        int desktopW, desktopH, w, h;
    } cases[] = {
        {1024, 768, 640, 480},     // as before: tests on a 1024 x 768 display see no change
        {1920, 1080, 1280, 960},   // the height decides
        {2560, 1440, 1280, 960},   // 3 x 640 would fit the width, 3 x 480 not the height
        {3840, 2160, 2560, 1920},  //
        {5120, 2880, 3200, 2400},  //
        {1366, 768, 640, 480},     //
        {1280, 960, 640, 480},     // a window as large as the desktop is not within 90 %
        {1423, 1067, 1280, 960},   // 90 % is 1280.7 x 960.3: just room for k = 2
        {1422, 1067, 640, 480},    // 1279.8 wide: not
        {1423, 1066, 640, 480},    // 959.4 high: not
        {800, 600, 640, 480},      // k never falls below 1
        {640, 480, 640, 480},      //
        {320, 200, 640, 480},      //
        {0, 0, 640, 480},          // unknown desktop
        {-1, 1080, 640, 480},      //
    };
    for (const auto& c : cases) {
        const PixelSize s = WindowSizeForDesktop(c.desktopW, c.desktopH);
        EXPECT_EQ(s.w, c.w) << c.desktopW << "x" << c.desktopH;
        EXPECT_EQ(s.h, c.h) << c.desktopW << "x" << c.desktopH;
    }
}

TEST(PictureRect, LargestFourByThreeRectangleCentred) {
    const struct {
        int windowW, windowH;
        PixelRect picture;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},  // full screen: 240-pixel bars left and right
        {1024, 768, {0, 0, 1024, 768}},      // 4:3 screens have no bars
        {800, 800, {0, 100, 800, 600}},      // a tall window: bars above and below
        {1000, 500, {167, 0, 666, 500}},     // 666.67 wide, cut to whole pixels; the odd pixel right
        {801, 601, {0, 0, 801, 600}},        // 601 x 4 / 3 = 801.3 does not fit: width decides
        {641, 481, {0, 0, 641, 480}},        //
        {643, 480, {1, 0, 640, 480}},        //
        {1, 1, {0, 0, 1, 0}},                // degenerate but never negative
        {0, 0, {0, 0, 0, 0}},                //
    };
    for (const auto& c : cases) {
        const PixelRect r = PictureRectIn(c.windowW, c.windowH);
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH);
        EXPECT_EQ(r.x, c.picture.x);
        EXPECT_EQ(r.y, c.picture.y);
        EXPECT_EQ(r.w, c.picture.w);
        EXPECT_EQ(r.h, c.picture.h);
        EXPECT_LE(r.x + r.w, c.windowW);
        EXPECT_LE(r.y + r.h, c.windowH);
    }
}

TEST(WindowToScreen, MapsThroughThePictureAndClampsOverTheBars) {
    const PixelRect one{0, 0, 640, 480}, two{0, 0, 1280, 960}, full{240, 0, 1440, 1080}, tall{0, 100, 800, 600};
    const struct {
        const char* what;
        PixelRect picture;
        int x, y;
        float sx, sy;
    } cases[] = {
        {"1x is the identity", one, 100, 200, 100, 200},
        {"1x far corner", one, 639, 479, 639, 479},
        {"1x off the window", one, 700, -5, 639, 0},
        {"2x: the doubled position of an entry", two, 1040, 280, 520, 140},
        {"2x odd pixel", two, 1041, 281, 520.5f, 140.5f},
        {"2x far corner", two, 1279, 959, 639.5f, 479.5f},
        {"full screen: the picture's top-left", full, 240, 0, 0, 0},
        {"full screen: the middle", full, 960, 540, 320, 240},
        {"full screen: over the left bar", full, 10, 540, 0, 240},
        {"full screen: over the right bar", full, 1900, 1079, 1439 * 640.0f / 1440, 1079 * 480.0f / 1080},
        {"full screen: top-left corner of the screen", full, 0, 0, 0, 0},
        {"letterbox: above the picture", tall, 400, 50, 320, 0},
        {"letterbox: below the picture", tall, 400, 750, 320, 599 * 480.0f / 600},
        {"letterbox: the picture's first row", tall, 0, 100, 0, 0},
        {"no picture", PixelRect{}, 5, 5, 0, 0},
    };
    for (const auto& c : cases) {
        const Vec2 s = WindowToScreen(c.picture, c.x, c.y);
        EXPECT_NEAR(s.x, c.sx, 1e-3f) << c.what;
        EXPECT_NEAR(s.y, c.sy, 1e-3f) << c.what;
    }
}
