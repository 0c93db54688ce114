// The window's scale: where it comes from, in which order, what is passed
// over, and the largest scale a screen holds.
#include "platform/src/window_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ScaleCase {
    const char* what;
    const char* mecanisme_scale;
    const char* gdk_scale;
    double xft_dpi;  // 0: not set
    int scale;
    bool complains;  // about MECANISME_SCALE
};

const ScaleCase scale_cases[] = {
    {"nothing set", nullptr, nullptr, 0, 1, false},
    {"MECANISME_SCALE", "3", nullptr, 0, 3, false},
    {"MECANISME_SCALE first", "2", "3", 400, 2, false},
    {"MECANISME_SCALE 1 on a high-DPI desktop", "1", "2", 192, 1, false},
    {"MECANISME_SCALE at most", "8", nullptr, 0, 8, false},
    {"MECANISME_SCALE 0", "0", nullptr, 0, 1, true},
    {"MECANISME_SCALE 9", "9", nullptr, 0, 1, true},
    {"MECANISME_SCALE -1", "-1", nullptr, 0, 1, true},
    {"MECANISME_SCALE 2x", "2x", nullptr, 0, 1, true},
    {"MECANISME_SCALE empty", "", nullptr, 0, 1, true},
    {"MECANISME_SCALE 1.5", "1.5", nullptr, 0, 1, true},
    {"a bad MECANISME_SCALE leaves GDK_SCALE", "x", "2", 0, 2, true},
    {"a bad MECANISME_SCALE leaves Xft.dpi", "99", nullptr, 192, 2, true},
    {"GDK_SCALE", nullptr, "2", 0, 2, false},
    {"GDK_SCALE before Xft.dpi", nullptr, "1", 288, 1, false},
    {"GDK_SCALE above the largest scale", nullptr, "12", 0, 8, false},
    {"GDK_SCALE 0 passed over", nullptr, "0", 192, 2, false},
    {"GDK_SCALE not a number", nullptr, "auto", 0, 1, false},
    {"Xft.dpi 96", nullptr, nullptr, 96, 1, false},
    {"Xft.dpi 120", nullptr, nullptr, 120, 1, false},
    {"Xft.dpi 144, half to even", nullptr, nullptr, 144, 2, false},
    {"Xft.dpi 192", nullptr, nullptr, 192, 2, false},
    {"Xft.dpi 240, half to even", nullptr, nullptr, 240, 2, false},
    {"Xft.dpi 288", nullptr, nullptr, 288, 3, false},
    {"Xft.dpi low", nullptr, nullptr, 40, 1, false},
    {"Xft.dpi huge", nullptr, nullptr, 5000, 8, false},
    {"Xft.dpi negative", nullptr, nullptr, -192, 1, false},
};

TEST(WindowScale, ComesFromTheFirstValidSetting) {
    for (const ScaleCase& c : scale_cases) {
        SCOPED_TRACE(c.what);
        ScaleSettings settings;
        settings.mecanisme_scale = c.mecanisme_scale;
        settings.gdk_scale = c.gdk_scale;
        settings.xft_dpi = [&] { return c.xft_dpi; };
        std::string complaint = "left over";
        EXPECT_EQ(requested_scale(settings, complaint), c.scale);
        if (c.complains) {
            EXPECT_EQ(complaint, std::string("MECANISME_SCALE=\"") + c.mecanisme_scale +
                                     "\" is ignored: the window scale is a whole number from 1 to 8");
        } else {
            EXPECT_EQ(complaint, "");
        }
    }
}

// Xft.dpi takes a connection to the X server: it is read only when the
// environment leaves the scale open, and not at all without an X server.
TEST(WindowScale, XResourcesReadOnlyWhenNeeded) {
    int reads = 0;
    ScaleSettings settings;
    settings.xft_dpi = [&] {
        ++reads;
        return 192.0;
    };
    std::string complaint;
    settings.mecanisme_scale = "3";
    EXPECT_EQ(requested_scale(settings, complaint), 3);
    settings.mecanisme_scale = nullptr;
    settings.gdk_scale = "1";
    EXPECT_EQ(requested_scale(settings, complaint), 1);
    EXPECT_EQ(reads, 0);
    settings.gdk_scale = nullptr;
    EXPECT_EQ(requested_scale(settings, complaint), 2);
    EXPECT_EQ(reads, 1);
    settings.xft_dpi = nullptr;
    EXPECT_EQ(requested_scale(settings, complaint), 1);
}

struct FitCase {
    const char* what;
    int requested, width, height, frame_width, frame_height, room_width, room_height;
    int scale;
};

const FitCase fit_cases[] = {
    {"4K screen", 4, 640, 480, 0, 0, 3840, 2160, 4},
    {"exactly the room", 2, 800, 600, 0, 0, 1600, 1200, 2},
    {"full HD holds 2 of 4", 4, 640, 480, 0, 0, 1920, 1080, 2},
    {"too tall by one", 2, 800, 600, 0, 0, 1600, 1199, 1},
    {"the frame decides", 2, 640, 480, 10, 40, 1290, 1000, 2},
    {"the frame one pixel too wide", 2, 640, 480, 11, 40, 1290, 1000, 1},
    {"no scale fits", 3, 800, 600, 0, 0, 700, 500, 1},
    {"asked for 1", 1, 640, 480, 0, 0, 3840, 2160, 1},
    {"asked for more than the largest", 20, 100, 100, 0, 0, 10000, 10000, 8},
};

TEST(WindowScale, LargestScaleTheScreenHolds) {
    for (const FitCase& c : fit_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fitting_scale(c.requested, c.width, c.height, c.frame_width, c.frame_height, c.room_width,
                                c.room_height),
                  c.scale);
    }
}

// MECANISME_PIXELS: crisp unless it says blocks; anything else is said in
// one line and passed over.
TEST(WindowPixels, CrispUnlessBlocksAndOtherValuesAreToldAndIgnored) {
    const struct {
        const char* value;
        PixelMode mode;
        bool complains;
    } cases[] = {
        {nullptr, PixelMode::crisp, false}, {"crisp", PixelMode::crisp, false},
        {"blocks", PixelMode::blocks, false}, {"Blocks", PixelMode::crisp, true},
        {"block", PixelMode::crisp, true},   {"", PixelMode::crisp, true},
        {"blocks ", PixelMode::crisp, true}, {"classic", PixelMode::crisp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(not set)");
        std::string complaint = "left over";
        EXPECT_EQ(requested_pixels(c.value, complaint), c.mode);
        if (c.complains)
            EXPECT_EQ(complaint, std::string("MECANISME_PIXELS=\"") + c.value +
                                     "\" is ignored: the pixels are \"crisp\" (drawn at the window's scale) or "
                                     "\"blocks\"");
        else
            EXPECT_EQ(complaint, "");
    }
}

}  // namespace
