// The window's scale on large screens: each page pixel is shown as an s x s
// block of screen pixels, so that a 640 x 480 page is not a stamp on a 4K
// screen; the pages are drawn at resolution s (crisp), or at 1 and each
// pixel shown as a block (blocks). The programs never see it: their
// coordinates stay page pixels.
#pragma once

#include <functional>
#include <string>

constexpr int max_window_scale = 8;

// What the desktop says about its scale; a null text is not set.
struct ScaleSettings {
    const char* mecanisme_scale = nullptr;  // the environment's MECANISME_SCALE
    const char* gdk_scale = nullptr;        // GDK_SCALE, as GTK programs read it
    // Reads the X resource Xft.dpi (0 when it is not set), which takes a
    // connection to the X server: called only when the environment leaves
    // the scale open. Empty where there is no X server.
    std::function<double()> xft_dpi;
};

// The scale asked for: MECANISME_SCALE (a whole number from 1 to
// max_window_scale), else GDK_SCALE (a whole number, at most
// max_window_scale), else Xft.dpi / 96 rounded (at least 1, at most
// max_window_scale), else 1. A MECANISME_SCALE that is set but not valid is
// passed over, and `complaint` says so in one line (without a line end);
// otherwise `complaint` is left empty.
int requested_scale(const ScaleSettings& settings, std::string& complaint);

// The largest scale from `requested` down to 1 at which a client area of
// `width` x `height` page pixels with a frame of `frame_width` x
// `frame_height` screen pixels around it fits in `room_width` x
// `room_height`; 1 when none does (the window then follows the rules for a
// small screen).
int fitting_scale(int requested, int width, int height, int frame_width, int frame_height, int room_width,
                  int room_height);

// How a scaled window shows the drawing: drawn at the window's scale, or
// the picture at scale 1 in s x s blocks.
enum class PixelMode { crisp, blocks };

// MECANISME_PIXELS (null when not set): "crisp" or "blocks"; anything else is
// passed over for crisp, and `complaint` says so in one line (without a line
// end); otherwise `complaint` is left empty.
PixelMode requested_pixels(const char* mecanisme_pixels, std::string& complaint);
