// The browser's GIF encoder: the snapshot tool's GIF writer, over giflib,
// compiled to WebAssembly (gif_encoder.js and gif_encoder.wasm) for the
// recording's worker, gif_worker.js, which is its only user. One encoder
// writes one GIF:
//
//   gif_encoder_create(width, height)   an encoder, or 0 for sides a GIF
//                                       cannot hold or a picture too large
//   gif_encoder_frame(e)                width * height bytes: the worker puts
//                                       the next frame's palette indices here
//   gif_encoder_palette(e)              256 words, 0x00RRGGBB: its palette
//   gif_encoder_add_frame(e, delay)     writes that frame, shown `delay`
//                                       hundredths (0 to 65535); the first
//                                       frame's palette is the global one
//   gif_encoder_finish(e)               writes the trailer
//   gif_encoder_output(e), gif_encoder_output_size(e)
//                                       the bytes written since the worker
//                                       last took them; it takes them with
//   gif_encoder_clear_output(e)         (or drops them: a frame left out)
//   gif_encoder_destroy(e)
//
// The calls that write return 1 when all went well, 0 otherwise.
#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tools/snapshot/gif_writer.h"

namespace {

// The largest picture an encoder takes, in pixels: 8192 x 8192, twice the
// memory (this frame and the one before) well within what a page's
// WebAssembly may have.
constexpr size_t most_pixels = size_t(1) << 26;

struct Encoder {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> frame;
    std::array<uint32_t, 256> palette{};
    std::vector<uint8_t> output;
    std::unique_ptr<GifWriter> writer;
};

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE Encoder* gif_encoder_create(int width, int height) {
    if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || size_t(width) * height > most_pixels)
        return nullptr;
    auto* encoder = new Encoder;
    encoder->width = width;
    encoder->height = height;
    encoder->frame.resize(size_t(width) * height);
    return encoder;
}

EMSCRIPTEN_KEEPALIVE uint8_t* gif_encoder_frame(Encoder* encoder) { return encoder->frame.data(); }

EMSCRIPTEN_KEEPALIVE uint32_t* gif_encoder_palette(Encoder* encoder) { return encoder->palette.data(); }

EMSCRIPTEN_KEEPALIVE int gif_encoder_add_frame(Encoder* encoder, int delay_cs) {
    if (delay_cs < 0 || delay_cs > 0xFFFF) return 0;
    if (!encoder->writer) {
        auto keep = [encoder](const uint8_t* bytes, size_t count) {
            encoder->output.insert(encoder->output.end(), bytes, bytes + count);
            return true;
        };
        encoder->writer = std::make_unique<GifWriter>(encoder->width, encoder->height, encoder->palette.data(), keep);
    }
    encoder->writer->set_palette(encoder->palette.data());
    encoder->writer->add_frame(encoder->frame.data(), delay_cs);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int gif_encoder_finish(Encoder* encoder) {
    return encoder->writer && encoder->writer->finish() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const uint8_t* gif_encoder_output(Encoder* encoder) { return encoder->output.data(); }

EMSCRIPTEN_KEEPALIVE size_t gif_encoder_output_size(Encoder* encoder) { return encoder->output.size(); }

EMSCRIPTEN_KEEPALIVE void gif_encoder_clear_output(Encoder* encoder) { encoder->output.clear(); }

EMSCRIPTEN_KEEPALIVE void gif_encoder_destroy(Encoder* encoder) { delete encoder; }

}  // extern "C"
