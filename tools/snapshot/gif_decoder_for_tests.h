// Reads an animated GIF back into whole pictures, frame by frame, as a
// viewer shows them, so the tests can compare them with the pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedGif {
    struct Frame {
        int delay_cs = 0;
        int left = 0, top = 0, width = 0, height = 0;  // the rectangle stored
        bool local_colour_table = false;
        std::vector<uint8_t> screen;  // the whole picture once this frame is drawn, as indices (if kept)
        std::vector<uint32_t> colours;  // the same through each frame's colour table, 0x00RRGGBB (if kept)
    };
    bool ok = false;
    std::string version;  // "GIF89a"
    int width = 0, height = 0;
    std::vector<uint32_t> palette;  // the global colour table, 0x00RRGGBB
    bool loops_forever = false;  // NETSCAPE2.0 with a repeat count of 0
    std::vector<Frame> frames;

    int total_cs() const;
    // A frame's picture in colour, 3 bytes a pixel.
    std::vector<uint8_t> rgb(size_t frame) const;
};

// Without `keep_screens` the frames hold no pictures (for long recordings).
DecodedGif decode_gif(const std::vector<uint8_t>& bytes, bool keep_screens = true);
std::vector<uint8_t> read_file(const std::string& path);
