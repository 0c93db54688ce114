#include "graph_testing.h"

#include <png.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "platform/src/core.h"
#include "platform/src/key_tokens.h"
#include "platform/testing/headless_backend.h"

namespace graph_testing {
namespace {

HeadlessBackend headless;
std::vector<Call> traced_calls;

const platform_core::View& view() { return platform_core::view(); }

void append(std::vector<ScriptKey>& keys, const KeyCodes& codes, int frame) {
    for (int i = 0; i < codes.count;) {
        ScriptKey key;
        key.frame = frame;
        key.count = codes.codes[i] == 0 && i + 1 < codes.count ? 2 : 1;
        for (int j = 0; j < key.count; ++j) key.codes[j] = codes.codes[i + j];
        i += key.count;
        keys.push_back(key);
    }
}

}  // namespace

// --- Scripts -----------------------------------------------------------------

Script& Script::key(uint8_t code, int frame) {
    ScriptKey k;
    k.frame = frame;
    k.codes[0] = code;
    keys.push_back(k);
    return *this;
}

Script& Script::key2(uint8_t second_code, int frame) {
    ScriptKey k;
    k.frame = frame;
    k.count = 2;
    k.codes[1] = second_code;
    keys.push_back(k);
    return *this;
}

Script& Script::keys_from(const KeyCodes& codes, int frame) {
    append(keys, codes, frame);
    return *this;
}

Script& Script::tokens(const std::string& text, int frame) {
    for (ScriptKey k : parse_key_tokens(text)) {
        k.frame = frame;
        keys.push_back(k);
    }
    return *this;
}

Script& Script::mouse_at(int x, int y, int frame) {
    mouse.push_back({frame, x, y});
    return *this;
}

Script& Script::jump_clock(int64_t micros, int frame) {
    clock_jumps.push_back({frame, micros});
    return *this;
}

std::vector<ScriptKey> parse_key_tokens(const std::string& text) {
    std::vector<ScriptKey> keys;
    std::istringstream words(text);
    std::string token;
    while (words >> token) {
        const auto key = parse_key_token(token);
        if (!key) {
            const bool raw = token.size() > 1 && token[0] == '#';
            throw std::invalid_argument((raw ? "bad raw key token: " : "unknown key token: ") + token);
        }
        if (key->through_key_table) {
            append(keys, translate_key(key->event), on_read);
        } else {
            ScriptKey raw;
            raw.count = key->count;
            raw.codes[0] = key->codes[0];
            raw.codes[1] = key->codes[1];
            keys.push_back(raw);
        }
    }
    return keys;
}

// --- Runs --------------------------------------------------------------------------

Ending run(void (*program)(), const Script& script) { return run_with(program, script, Hooks{}); }

Ending run_with(void (*program)(), const Script& script, const Hooks& hooks) {
    headless.start(script, hooks);
    traced_calls.clear();
    platform_core::set_trace(script.trace ? &traced_calls : nullptr);
    platform_core::use_backend(&headless);
    Ending ending = Ending::Returned;
    try {
        program();
    } catch (const RunEnded& ended) {
        ending = ended.ending;
        platform_core::abandon();
    }
    platform_core::set_trace(nullptr);
    platform_core::use_backend(nullptr);
    return ending;
}

// --- Looking at the result -----------------------------------------------------------

int width() { return view().width; }
int height() { return view().height; }
int resolution() { return view().resolution; }
int device_width() { return view().width * view().resolution; }
int device_height() { return view().height * view().resolution; }
int visual_page() { return view().visual_page; }
int active_page() { return view().active_page; }
const std::vector<uint8_t>& page(int number) { return view().pages[number & 3]; }
uint8_t pixel(int page_number, int x, int y) { return page(page_number)[size_t(y) * device_width() + x]; }
uint32_t palette_rgb(int entry) { return view().palette[entry & 0xFF]; }
std::string title() { return view().title; }
int current_x() { return view().current_x; }
int current_y() { return view().current_y; }
int queued_codes() { return view().queue.size(); }

std::vector<std::string> texts(int page_number) {
    const PageTexts& listed = view().texts[page_number & 3];
    std::vector<std::string> out;
    for (size_t i = 0; i < listed.size(); ++i) out.emplace_back(listed.text(i));
    return out;
}

namespace {

std::vector<uint8_t> rgb_rows(int page_number) {
    const auto& pixels = page(page_number);
    std::vector<uint8_t> rgb(pixels.size() * 3);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint32_t c = palette_rgb(pixels[i]);
        rgb[i * 3] = uint8_t(c >> 16);
        rgb[i * 3 + 1] = uint8_t(c >> 8);
        rgb[i * 3 + 2] = uint8_t(c);
    }
    return rgb;
}

bool write_ppm(const std::string& path, const std::vector<uint8_t>& rgb) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", device_width(), device_height());
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
}

bool write_png(const std::string& path, const std::vector<uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(device_width());
    image.height = png_uint_32(device_height());
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace

const std::vector<Call>& calls() { return traced_calls; }

std::vector<Call> commands() {
    std::vector<Call> out;
    for (const Call& call : traced_calls)
        if (call.kind == CallKind::Command) out.push_back(call);
    return out;
}

bool write_image(const std::string& path, int page_number) {
    if (width() == 0) return false;
    const auto rgb = rgb_rows(page_number);
    const bool ppm = path.size() >= 4 && path.compare(path.size() - 4, 4, ".ppm") == 0;
    return ppm ? write_ppm(path, rgb) : write_png(path, rgb);
}

}  // namespace graph_testing
