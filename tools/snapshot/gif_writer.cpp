#include "tools/snapshot/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

int write_to_sink(GifFileType* gif, const GifByteType* bytes, int count) {
    const auto& sink = *static_cast<const GifWriter::Sink*>(gif->UserData);
    return sink(bytes, size_t(count)) ? count : 0;
}

// The application extension that makes a GIF play again from its first frame
// without end (a repeat count of 0).
void put_endless_loop(GifFileType* gif, bool& ok) {
    static const char application[] = "NETSCAPE2.0";
    static const GifByteType loop_forever[] = {1, 0, 0};
    ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK;
    ok = ok && EGifPutExtensionBlock(gif, 11, application) == GIF_OK;
    ok = ok && EGifPutExtensionBlock(gif, sizeof loop_forever, loop_forever) == GIF_OK;
    ok = ok && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// giflib's colour map of a palette (the caller frees it), or null.
ColorMapObject* colour_map(const uint32_t* palette) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(palette[i] >> 16), GifByteType(palette[i] >> 8), GifByteType(palette[i])};
    return GifMakeMapObject(256, colours);
}

}  // namespace

GifWriter::GifWriter(int width, int height, const uint32_t* palette, Sink sink)
    : width_(width), height_(height), sink_(std::move(sink)) {
    std::copy(palette, palette + 256, global_palette_.begin());
    palette_ = global_palette_;
    // A GIF's sides are 16-bit numbers.
    const auto side = [](int length) { return length >= 1 && length <= 0xFFFF; };
    int error = 0;
    if (side(width) && side(height)) gif_ = EGifOpen(&sink_, write_to_sink, &error);
    if (!gif_) {
        ok_ = false;
        return;
    }
    ColorMapObject* map = colour_map(palette);
    EGifSetGifVersion(gif_, true);
    ok_ = map && EGifPutScreenDesc(gif_, width, height, 8, 0, map) == GIF_OK;
    GifFreeMapObject(map);
    put_endless_loop(gif_, ok_);
}

GifWriter::~GifWriter() {
    if (gif_) EGifCloseFile(gif_, nullptr);
}

GifWriter::Rect GifWriter::changed_rect(const uint8_t* indices) const {
    const size_t row = size_t(width_);
    auto row_differs = [&](int y) { return std::memcmp(&previous_[y * row], &indices[y * row], row) != 0; };
    int top = 0, bottom = height_ - 1;
    while (top < height_ && !row_differs(top)) ++top;
    if (top == height_) return {0, 0, 1, 1};  // the same picture: one pixel, as it is
    while (!row_differs(bottom)) --bottom;
    int left = width_ - 1, right = 0;
    for (int y = top; y <= bottom; ++y) {
        const uint8_t* was = &previous_[y * row];
        const uint8_t* now = &indices[y * row];
        for (int x = 0; x < left; ++x)
            if (was[x] != now[x]) {
                left = x;
                break;
            }
        for (int x = width_ - 1; x > right; --x)
            if (was[x] != now[x]) {
                right = x;
                break;
            }
    }
    left = std::min(left, right);
    return {left, top, right - left + 1, bottom - top + 1};
}

void GifWriter::write_frame(const uint8_t* indices, const Rect& rect, int delay_cs) {
    // Each frame is drawn over the one before and stays there.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.DelayTime = delay_cs;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    ok_ = ok_ && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
    ColorMapObject* local = nullptr;
    if (palette_ != global_palette_) {
        local = colour_map(palette_.data());
        ok_ = ok_ && local;
    } else if (gif_->Image.ColorMap) {
        // giflib forgets, without freeing, the copy of the last frame's
        // local colour map when a frame has none.
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
    }
    ok_ = ok_ && EGifPutImageDesc(gif_, rect.left, rect.top, rect.width, rect.height, false, local) == GIF_OK;
    GifFreeMapObject(local);
    std::vector<GifPixelType> line(size_t(rect.width));
    for (int y = rect.top; ok_ && y < rect.top + rect.height; ++y) {
        std::memcpy(line.data(), &indices[size_t(y) * width_ + rect.left], line.size());
        ok_ = EGifPutLine(gif_, line.data(), rect.width) == GIF_OK;
    }
}

void GifWriter::set_palette(const uint32_t* palette) {
    if (std::equal(palette_.begin(), palette_.end(), palette)) return;
    std::copy(palette, palette + 256, palette_.begin());
    previous_.clear();
}

void GifWriter::add_frame(const uint8_t* indices, int delay_cs) {
    if (!ok_) return;
    const size_t size = size_t(width_) * height_;
    const Rect rect = previous_.empty() ? Rect{0, 0, width_, height_} : changed_rect(indices);
    write_frame(indices, rect, delay_cs);
    previous_.assign(indices, indices + size);
}

bool GifWriter::finish() {
    if (!gif_) return false;
    // Closing writes the trailer and frees the encoder, whatever went before.
    const bool closed = EGifCloseFile(gif_, nullptr) == GIF_OK;
    gif_ = nullptr;
    return ok_ && closed;
}
