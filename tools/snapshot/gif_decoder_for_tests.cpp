#include "tools/snapshot/gif_decoder_for_tests.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

struct Reading {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int read_bytes(GifFileType* gif, GifByteType* into, int count) {
    auto& reading = *static_cast<Reading*>(gif->UserData);
    const size_t n = std::min(size_t(count), reading.bytes->size() - reading.at);
    std::memcpy(into, reading.bytes->data() + reading.at, n);
    reading.at += n;
    return int(n);
}

uint32_t rgb_of(const GifColorType& c) { return uint32_t(c.Red) << 16 | uint32_t(c.Green) << 8 | c.Blue; }

bool is_endless_loop(const SavedImage& image) {
    for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& app = image.ExtensionBlocks[i];
        const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
        if (app.Function == APPLICATION_EXT_FUNC_CODE && app.ByteCount == 11 &&
            std::memcmp(app.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
            data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0)
            return true;
    }
    return false;
}

// The whole picture so far, as indices and through the colour tables they
// were drawn with.
struct Screen {
    std::vector<uint8_t> indices;
    std::vector<uint32_t> colours;
};

// Draws the stored rectangle of image `i` over the screen; false for what
// this reader does not take (frames that clear themselves, interlacing).
bool draw_image(GifFileType* gif, int i, Screen& screen, DecodedGif::Frame& frame, bool keep_screen) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    if (control.DisposalMode > DISPOSE_DO_NOT || d.Interlace) return false;
    if (d.Left < 0 || d.Top < 0 || d.Left + d.Width > gif->SWidth || d.Top + d.Height > gif->SHeight) return false;
    for (int y = 0; y < d.Height; ++y)
        for (int x = 0; x < d.Width; ++x) {
            const uint8_t index = image.RasterBits[size_t(y) * d.Width + x];
            if (index == control.TransparentColor) continue;
            if (index >= map->ColorCount) return false;
            const size_t at = size_t(d.Top + y) * gif->SWidth + d.Left + x;
            screen.indices[at] = index;
            screen.colours[at] = rgb_of(map->Colors[index]);
        }
    frame.delay_cs = control.DelayTime;
    frame.left = d.Left;
    frame.top = d.Top;
    frame.width = d.Width;
    frame.height = d.Height;
    frame.local_colour_table = d.ColorMap != nullptr;
    if (keep_screen) {
        frame.screen = screen.indices;
        frame.colours = screen.colours;
    }
    return true;
}

}  // namespace

int DecodedGif::total_cs() const {
    int total = 0;
    for (const Frame& frame : frames) total += frame.delay_cs;
    return total;
}

std::vector<uint8_t> DecodedGif::rgb(size_t frame) const {
    std::vector<uint8_t> out;
    out.reserve(frames.at(frame).colours.size() * 3);
    for (uint32_t c : frames[frame].colours) {
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    return out;
}

DecodedGif decode_gif(const std::vector<uint8_t>& bytes, bool keep_screens) {
    DecodedGif decoded;
    Reading reading{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reading, read_bytes, &error);
    if (!gif) return decoded;
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap && gif->ImageCount > 0) {
        decoded.ok = true;
        decoded.version = std::string(reinterpret_cast<const char*>(bytes.data()), std::min<size_t>(6, bytes.size()));
        decoded.width = gif->SWidth;
        decoded.height = gif->SHeight;
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) decoded.palette.push_back(rgb_of(gif->SColorMap->Colors[i]));
        decoded.loops_forever = is_endless_loop(gif->SavedImages[0]);
        const size_t pixels = size_t(gif->SWidth) * gif->SHeight;
        const uint8_t background = uint8_t(gif->SBackGroundColor);
        Screen screen{std::vector<uint8_t>(pixels, background),
                      std::vector<uint32_t>(pixels, decoded.palette.at(background))};
        for (int i = 0; i < gif->ImageCount && decoded.ok; ++i) {
            DecodedGif::Frame frame;
            decoded.ok = draw_image(gif, i, screen, frame, keep_screens);
            decoded.frames.push_back(std::move(frame));
        }
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}
