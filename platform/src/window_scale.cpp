#include "platform/src/window_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pixel.h"

namespace {

// A whole number written with digits only; -1 for anything else (empty, a
// sign, a unit, a fraction) and for a number too large to matter.
int whole_number(const char* text) {
    if (text == nullptr || text[0] == '\0' || std::strlen(text) > 4) return -1;
    int value = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return -1;
        value = value * 10 + (*c - '0');
    }
    return value;
}

bool valid_scale(int value) { return value >= 1 && value <= max_window_scale; }

int gdk_scale(const char* text) {
    const int value = whole_number(text);
    return value >= 1 ? std::min(value, max_window_scale) : -1;
}

}  // namespace

int requested_scale(const ScaleSettings& settings, std::string& complaint) {
    complaint.clear();
    if (settings.mecanisme_scale != nullptr) {
        const int value = whole_number(settings.mecanisme_scale);
        if (valid_scale(value)) return value;
        complaint = std::string("MECANISME_SCALE=\"") + settings.mecanisme_scale +
                    "\" is ignored: the window scale is a whole number from 1 to " +
                    std::to_string(max_window_scale);
    }
    if (const int value = gdk_scale(settings.gdk_scale); value > 0) return value;
    const double dpi = settings.xft_dpi ? settings.xft_dpi() : 0;
    if (std::isfinite(dpi) && dpi > 0) return int(std::clamp(round_half_even(dpi / 96), 1.0, double(max_window_scale)));
    return 1;
}

int fitting_scale(int requested, int width, int height, int frame_width, int frame_height, int room_width,
                  int room_height) {
    int scale = std::clamp(requested, 1, max_window_scale);
    while (scale > 1 && (width * scale + frame_width > room_width || height * scale + frame_height > room_height))
        --scale;
    return scale;
}

PixelMode requested_pixels(const char* mecanisme_pixels, std::string& complaint) {
    complaint.clear();
    if (mecanisme_pixels == nullptr || std::strcmp(mecanisme_pixels, "crisp") == 0) return PixelMode::crisp;
    if (std::strcmp(mecanisme_pixels, "blocks") == 0) return PixelMode::blocks;
    complaint = std::string("MECANISME_PIXELS=\"") + mecanisme_pixels +
                "\" is ignored: the pixels are \"crisp\" (drawn at the window's scale) or \"blocks\"";
    return PixelMode::crisp;
}
