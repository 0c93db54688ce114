// The window backend over SDL2: one fixed-size window whose surface shows the
// visual page through the palette, each page pixel as a block of s x s
// screen pixels (the window's scale), and the window's keys (read by
// SdlKeyboard), close box and mouse turned into the platform's own events.
// The pages are drawn at resolution s, so a scaled window shows crisp lines,
// unless MECANISME_PIXELS=blocks asks for the picture at 1 in s x s blocks.
//
// Presenting writes the window surface directly. Under X11, with SDL's
// framebuffer acceleration off, that is one shared-memory image put, far
// cheaper than a renderer that goes through (software) OpenGL; a Wayland
// compositor takes a buffer however SDL can give it one.
#include "platform/src/sdl_backend.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "platform/src/backend.h"
#include "platform/src/palette_expand.h"
#include "platform/src/sdl_keys.h"
#include "platform/src/sdl_x11.h"
#include "platform/src/utf8.h"
#include "platform/src/window_scale.h"

// The program's icon: a PNG that the build puts into each program's
// executable (and into no library), so the platform finds it without the
// program knowing. Weak: tests and tools have none, and these are null.
extern const unsigned char window_icon_png[] __attribute__((weak));
extern const std::size_t window_icon_png_size __attribute__((weak));

namespace {

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && value[0] != '\0';
}

// Video drivers that open a "window" nobody can see.
bool shows_nothing(const char* driver) {
    return driver == nullptr || SDL_strcasecmp(driver, "offscreen") == 0 ||
           SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "evdev") == 0;
}

// The video drivers worth trying. Wayland is left out when it has no way to
// find a compositor (libwayland would print its own complaint), and SDL's
// invisible drivers are never tried unless the user names them.
std::string video_drivers() {
    std::string drivers;
    if (is_set("DISPLAY")) drivers += "x11,";
    if (is_set("WAYLAND_DISPLAY") || is_set("XDG_RUNTIME_DIR")) drivers += "wayland,";
    drivers += "KMSDRM";
    return drivers;
}

std::string no_display_reason() {
    const std::string sdl = std::string(" (SDL: ") + SDL_GetError() + ")";
    if (is_set("DISPLAY")) return std::string("cannot reach the X display \"") + std::getenv("DISPLAY") + "\"" + sdl;
    if (is_set("WAYLAND_DISPLAY"))
        return std::string("cannot reach the Wayland display \"") + std::getenv("WAYLAND_DISPLAY") + "\"" + sdl;
    return "no display (DISPLAY is not set)";
}

// The scale asked for by the environment and the desktop; a bad
// MECANISME_SCALE is said on standard error and passed over.
int requested_window_scale(bool x11) {
    ScaleSettings settings;
    settings.mecanisme_scale = std::getenv("MECANISME_SCALE");
    settings.gdk_scale = std::getenv("GDK_SCALE");
    if (x11) settings.xft_dpi = x_resource_dpi;
    std::string complaint;
    const int scale = requested_scale(settings, complaint);
    if (!complaint.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, complaint.c_str());
    return scale;
}

// Whether the pages are drawn at the window's scale; a bad MECANISME_PIXELS
// is said on standard error and passed over.
PixelMode requested_pixel_mode() {
    std::string complaint;
    const PixelMode mode = requested_pixels(std::getenv("MECANISME_PIXELS"), complaint);
    if (!complaint.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, complaint.c_str());
    return mode;
}

// Gives the window the program's icon, when the executable carries one.
void set_window_icon(SDL_Window* window) {
    if (&window_icon_png_size == nullptr) return;  // the bytes and their size come together
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, window_icon_png, window_icon_png_size)) return;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return;
    }
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), int(image.width), int(image.height), 32,
                                                           int(PNG_IMAGE_ROW_STRIDE(image)), SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

// The display connection is gone (the X server ended, say): nothing can be
// shown or read any more.
[[noreturn]] void window_lost(const char* what) {
    std::fprintf(stderr, "%s: the graphics window was lost: %s\n", program_invocation_short_name, what);
    std::exit(1);
}

[[noreturn]] void x_connection_broke() { window_lost("the connection to the X server broke"); }

class SdlBackend final : public Backend {
public:
    explicit SdlBackend(Clock& clock) : clock_(clock) {}
    bool open(int width, int height, const char* title, std::string& reason) override;
    void close() override;
    bool present(const uint8_t* pixels, const uint32_t* palette) override;
    void poll(EventSink& sink) override;
    void wait(int64_t micros) override;
    int64_t now_micros() override;
    int64_t cpu_micros() override;
    int64_t refresh_micros() override { return refresh_micros_; }
    int resolution() override { return resolution_; }
    bool present_due() override;

private:
    bool start_video(std::string& reason);
    bool create_window(const char* title, int requested_scale, std::string& reason);
    void show_last_page();
    void expand(SDL_Surface* surface);
    void handle(const SDL_Event& event, EventSink& sink);

    Clock& clock_;
    SDL_Window* window_ = nullptr;
    int width_ = 0;  // the page's size
    int height_ = 0;
    int scale_ = 1;  // screen pixels a side of each page pixel
    int resolution_ = 1;  // pixels a side of each page pixel in the pages shown
    // The event just handled was the X server's report that the pointer
    // left the window: SDL follows it with a motion to where it left,
    // clamped to the window's edge, which is no position inside.
    bool pointer_left_ = false;
    int64_t refresh_micros_ = default_refresh_micros;
    int64_t last_present_ = 0;
    // The page last shown (the core's own memory, which stays in place) and
    // its palette, to repaint the window from when it is exposed or its
    // surface is renewed; none yet: black.
    const uint8_t* shown_pixels_ = nullptr;
    uint32_t shown_palette_[256] = {};
    // For surfaces of other than 32 bits a pixel: the page expanded here,
    // then converted by SDL's blit.
    SDL_Surface* staging_ = nullptr;

    SdlKeyboard keyboard_;
};

bool SdlBackend::start_video(std::string& reason) {
    // Ctrl+C in a terminal must end the program at once; SDL would turn it
    // into a quit event, which the programs ignore.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The close box only queues a key; closing the window is the program's
    // business.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, video_drivers().c_str());  // the user's SDL_VIDEODRIVER wins
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = no_display_reason();
        SDL_Quit();
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (shows_nothing(driver)) {
        reason = std::string("no display (SDL's \"") + (driver ? driver : "?") + "\" video driver shows nothing)";
        SDL_Quit();
        return false;
    }
    if (SDL_strcasecmp(driver, "x11") == 0) {
        // The window surface as a plain shared-memory image. (SDL's Wayland
        // driver has no such surface: there it goes through a texture.)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        on_x_connection_broken(x_connection_broke);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    return true;
}

bool SdlBackend::create_window(const char* title, int requested_scale, std::string& reason) {
    SDL_Rect screen, usable;
    if (SDL_GetDisplayBounds(0, &screen) != 0) screen = {0, 0, width_, height_};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = screen;
    if (width_ > screen.w || height_ > screen.h) {
        reason = "the screen (" + std::to_string(screen.w) + " x " + std::to_string(screen.h) +
                 ") cannot hold the " + std::to_string(width_) + " x " + std::to_string(height_) + " client area";
        return false;
    }
    // The frame is not known before the window exists: first the largest
    // scale whose client area fits.
    scale_ = fitting_scale(requested_scale, width_, height_, 0, 0, usable.w, usable.h);
    // Without SDL_WINDOW_RESIZABLE the window has a fixed size, which window
    // managers show without a maximise button. SDL takes the title in UTF-8.
    SDL_ClearError();
    window_ = SDL_CreateWindow(utf8_from_latin1(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width_ * scale_, height_ * scale_, SDL_WINDOW_SHOWN);
    if (window_ == nullptr) {
        reason = std::string("cannot create the window: ") + SDL_GetError();
        return false;
    }
    set_window_icon(window_);
    // The frame is known only once the window manager has framed the window.
    SDL_PumpEvents();
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    const int framed = fitting_scale(scale_, width_, height_, left + right, top + bottom, usable.w, usable.h);
    if (framed != scale_) {
        scale_ = framed;
        SDL_SetWindowSize(window_, width_ * scale_, height_ * scale_);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    // At scale 1, a framed window too large for the screen loses its frame.
    if (width_ * scale_ + left + right > usable.w || height_ * scale_ + top + bottom > usable.h) {
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, screen.x + (screen.w - width_) / 2, screen.y + (screen.h - height_) / 2);
    }
    SDL_RaiseWindow(window_);
    return true;
}

bool SdlBackend::open(int width, int height, const char* title, std::string& reason) {
    width_ = width;
    height_ = height;
    if (!start_video(reason)) return false;
    const int requested_scale = requested_window_scale(SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "x11") == 0);
    const PixelMode pixels = requested_pixel_mode();
    if (!create_window(title, requested_scale, reason)) {
        close();
        return false;
    }
    resolution_ = pixels == PixelMode::crisp ? scale_ : 1;
    // A window with nothing to draw on is no window a user can see.
    SDL_ClearError();
    if (SDL_GetWindowSurface(window_) == nullptr) {
        const std::string error = SDL_GetError();
        reason = "the window has no surface to draw on" + (error.empty() ? "" : " (SDL: " + error + ")");
        close();
        return false;
    }
    SDL_DisplayMode mode;
    refresh_micros_ = default_refresh_micros;
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        refresh_micros_ = 1'000'000 / mode.refresh_rate;
    shown_pixels_ = nullptr;
    std::memset(shown_palette_, 0, sizeof shown_palette_);
    keyboard_.reset();
    pointer_left_ = false;
    show_last_page();  // black, as the pages start
    last_present_ = now_micros();
    return true;
}

void SdlBackend::close() {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    restore_x_connection_handler();
    // Quitting closes the display connection, which waits until the server
    // has destroyed the window; a later open starts SDL afresh.
    SDL_Quit();
}

// At most one picture a display refresh.
bool SdlBackend::present_due() { return window_ == nullptr || now_micros() - last_present_ >= refresh_micros_; }

bool SdlBackend::present(const uint8_t* pixels, const uint32_t* palette) {
    if (window_ == nullptr) return true;
    const int64_t now = now_micros();
    if (!present_due()) return false;
    shown_pixels_ = pixels;
    std::memcpy(shown_palette_, palette, sizeof shown_palette_);
    show_last_page();
    last_present_ = now;
    return true;
}

void SdlBackend::show_last_page() {
    // The surface is renewed when the window's size changes; SDL hands out
    // the valid one.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) window_lost(SDL_GetError());
    if (surface->w < width_ * scale_ || surface->h < height_ * scale_) return;  // changing size: repainted at its event
    if (surface->format->BytesPerPixel == 4) {
        expand(surface);
    } else {
        if (staging_ == nullptr)
            staging_ = SDL_CreateRGBSurfaceWithFormat(0, width_ * scale_, height_ * scale_, 32,
                                                      SDL_PIXELFORMAT_XRGB8888);
        if (staging_ == nullptr) window_lost(SDL_GetError());
        expand(staging_);
        SDL_BlitSurface(staging_, nullptr, surface, nullptr);
    }
    if (SDL_UpdateWindowSurface(window_) != 0) window_lost(SDL_GetError());
}

// Palette indices to 32-bit pixels of the surface's own format, through a
// table of the 256 entries.
void SdlBackend::expand(SDL_Surface* surface) {
    uint32_t table[256];
    for (int i = 0; i < 256; ++i) {
        uint32_t rgb = shown_palette_[i];
        table[i] = SDL_MapRGB(surface->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
    if (shown_pixels_ == nullptr) {
        SDL_FillRect(surface, nullptr, table[0]);
        return;
    }
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    expand_through_palette(shown_pixels_, width_ * resolution_, height_ * resolution_, table, surface->pixels,
                           surface->pitch, scale_ / resolution_);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void SdlBackend::poll(EventSink& sink) {
    if (window_ == nullptr) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, sink);
    keyboard_.expire(now_micros(), sink);
}

void SdlBackend::handle(const SDL_Event& event, EventSink& sink) {
    keyboard_.event(event, now_micros(), sink);
    const bool pointer_left = pointer_left_;
    pointer_left_ = false;
    switch (event.type) {
    case SDL_SYSWMEVENT: pointer_left_ = is_x_pointer_leave(*event.syswm.msg); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Positions only from inside the client area, in page pixels.
        const int x = event.type == SDL_MOUSEMOTION ? event.motion.x : event.button.x;
        const int y = event.type == SDL_MOUSEMOTION ? event.motion.y : event.button.y;
        if (!pointer_left && x >= 0 && x < width_ * scale_ && y >= 0 && y < height_ * scale_)
            sink.mouse_moved(x / scale_, y / scale_);
        break;
    }
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            keyboard_.flush(sink);  // keys keep their order
            sink.close_box();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: show_last_page(); break;
        default: break;
        }
        break;
    // With SDL's signal handlers off and the close box kept apart, a quit
    // event means the display itself has gone (a Wayland compositor ended).
    case SDL_QUIT: window_lost("the display closed the connection");
    default: break;
    }
}

// A plain sleep: SDL_WaitEventTimeout would wake up at input sooner, but on
// X11 it wakes itself with a message to the window sent over a second
// connection, which can arrive after the window is destroyed and then kills
// the process with an X error. The core waits at most one poll interval.
void SdlBackend::wait(int64_t micros) {
    if (micros > 0) clock_.sleep(micros);
}

int64_t SdlBackend::now_micros() { return clock_.now_micros(); }

// The calling thread's: every platform call runs on the program's thread.
int64_t SdlBackend::cpu_micros() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return int64_t(used.tv_sec) * 1'000'000 + used.tv_nsec / 1000;
}

class SteadyClock final : public Clock {
public:
    int64_t now_micros() override {
        const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
    }
    void sleep(int64_t micros) override { std::this_thread::sleep_for(std::chrono::microseconds(micros)); }
};

}  // namespace

Clock& steady_clock() {
    static SteadyClock clock;
    return clock;
}

std::unique_ptr<Backend> make_sdl_backend(Clock& clock) { return std::make_unique<SdlBackend>(clock); }

Backend* window_backend() {
    static SdlBackend backend(steady_clock());
    return &backend;
}
