// A page: plain memory, one byte (a palette index) per pixel, row after row,
// drawn at a whole-number resolution k. The programs place everything in page
// pixels; page pixel (x, y) is the k x k block of device pixels
// [kx, kx + k - 1] x [ky, ky + k - 1] of the memory. At k = 1 the two are
// the same.
#pragma once

#include <cstdint>

constexpr int max_resolution = 8;

struct Page {
    int width = 0;   // device pixels a row
    int height = 0;  // rows of device pixels
    uint8_t* pixels = nullptr;  // width * height bytes, owned elsewhere
    int k = 1;  // device pixels a side of each page pixel, 1 to max_resolution

    uint8_t& at(int x, int y) { return pixels[y * width + x]; }
    uint8_t at(int x, int y) const { return pixels[y * width + x]; }
};

// The rectangle drawing may touch, in page coordinates, both corners
// included. It always lies inside the page.
struct ClipRect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
    bool operator==(const ClipRect&) const = default;
};

// The device pixels of the page pixels first .. last along one axis: the
// blocks they stand for.
struct DeviceSpan {
    int64_t first, last;
};
inline DeviceSpan blocks_of(int64_t first, int64_t last, int k) { return {first * k, last * k + k - 1}; }

// The page's clip rectangle in device pixels: the blocks of its page pixels.
inline ClipRect device_clip(const ClipRect& clip, int k) {
    return {clip.x1 * k, clip.y1 * k, clip.x2 * k + k - 1, clip.y2 * k + k - 1};
}
