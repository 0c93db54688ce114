// Reading a PNG back, for the snapshot tool's tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, row after row; empty when unreadable
};

PngPicture read_png(const std::string& path);
