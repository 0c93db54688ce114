// The SDL window backend, fed with SDL events pushed into its queue: keys
// reaching the keyboard (whose own rules platform/tests/sdl_keys_test.cpp
// tests without a display), the close box among them, the mouse, the present
// rate and repainting an exposed window. Needs a display: the window tests
// run it under their own Xvfb. Its time is a clock of the test's own, which
// moves only when a test moves it: no test depends on how fast it runs.
#include <SDL.h>
#include <gtest/gtest.h>
// After GoogleTest: the X11 headers define macros (None, Bool) that would
// clash with its names.
#include <SDL_syswm.h>

#include <memory>
#include <vector>

#include "platform/src/sdl_backend.h"
#include "platform/src/sdl_keys.h"

namespace {

constexpr int width = 800;
constexpr int height = 600;

struct Recorder : EventSink {
    std::vector<KeyEvent> keys;
    std::vector<std::pair<int, int>> mouse;
    int closes = 0;
    void key_event(const KeyEvent& event) override { keys.push_back(event); }
    void key_codes(const uint8_t*, int) override {}
    void close_box() override { ++closes; }
    void mouse_moved(int x, int y) override { mouse.emplace_back(x, y); }
    bool keys_queued() const override { return false; }
};

void push_key(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void push_text(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The backend's one window.
SDL_Window* the_window() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
    return nullptr;
}

// The window surface's pixel at (x, y), as the backend wrote it.
Uint32 surface_pixel(int x, int y) {
    SDL_Surface* surface = SDL_GetWindowSurface(the_window());
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const Uint32*>(row)[x];
}

void push_window_event(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = id;
    event.window.windowID = SDL_GetWindowID(the_window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

void push_mouse(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

struct TestClock : Clock {
    int64_t now = 1'000'000;
    int64_t now_micros() override { return now; }
    void sleep(int64_t micros) override { now += micros; }
};

// Much longer than any display refresh or key deadline.
constexpr int64_t one_second = 1'000'000;

// Waits until the X server has handled every request so far and sent its
// events for them (the window's mapping, exposure, focus).
void sync_with_x_server() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(the_window(), &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    XSync(info.info.x11.display, False);
}

class SdlBackendTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        backend = make_sdl_backend(clock);
        std::string reason;
        ASSERT_TRUE(backend->open(width, height, "SDL BACKEND TEST", reason)) << reason;
    }
    static void TearDownTestSuite() {
        backend->close();
        backend.reset();
    }

    void SetUp() override {
        // Whatever the window system sent so far, and any key still held
        // back, before the test's own events.
        sync_with_x_server();
        clock.now += one_second;
        poll();
        recorder = Recorder{};
    }

    void poll() { backend->poll(recorder); }

    static TestClock clock;
    static std::unique_ptr<Backend> backend;
    Recorder recorder;
};

TestClock SdlBackendTest::clock;
std::unique_ptr<Backend> SdlBackendTest::backend;

// Keys and their text come through SDL's queue to the keyboard, and a key
// still waiting for its text is delivered once the backend's clock has
// passed its deadline.
TEST_F(SdlBackendTest, KeysComeThroughTheQueueAndWaitOnTheBackendsClock) {
    push_key(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    push_text("A");
    push_key(SDL_SCANCODE_GRAVE, 0);  // a dead key: no text comes
    poll();
    ASSERT_EQ(recorder.keys.size(), 1u);
    EXPECT_EQ(recorder.keys[0].key, KeyId::A);
    EXPECT_EQ(recorder.keys[0].typed, 'A');
    EXPECT_TRUE(recorder.keys[0].shift);

    clock.now += KeyTextPairing::text_wait_micros - 1;
    poll();
    EXPECT_EQ(recorder.keys.size(), 1u) << "delivered before its deadline";
    clock.now += 1;
    poll();
    ASSERT_EQ(recorder.keys.size(), 2u);
    EXPECT_EQ(recorder.keys[1].key, KeyId::Character);
    EXPECT_EQ(recorder.keys[1].typed, -1);
}

// Records the keys and the close box in one sequence.
struct OrderRecorder : Recorder {
    std::vector<int> order;  // the key's typed character, or 0 for the close box
    void key_event(const KeyEvent& event) override { order.push_back(event.typed); }
    void close_box() override { order.push_back(0); }
};

TEST_F(SdlBackendTest, CloseRequestIsTheCloseBoxInItsPlaceAmongTheKeys) {
    OrderRecorder order;
    push_key(SDL_SCANCODE_A, SDLK_a);
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    push_key(SDL_SCANCODE_B, SDLK_b);
    push_text("b");
    backend->poll(order);
    EXPECT_EQ(order.order, (std::vector<int>{-1, 0, 'b'}));
}

TEST_F(SdlBackendTest, MouseOnlyInsideTheClientArea) {
    push_mouse(0, 0);
    push_mouse(799, 599);
    push_mouse(800, 10);
    push_mouse(10, -1);
    poll();
    EXPECT_EQ(recorder.mouse, (std::vector<std::pair<int, int>>{{0, 0}, {799, 599}}));
}

// The X server's report that the pointer left the window, as SDL hands it
// over right before the motion it makes of it.
void push_x_leave(SDL_SysWMmsg& message) {
    message = SDL_SysWMmsg{};
    SDL_VERSION(&message.version);
    message.subsystem = SDL_SYSWM_X11;
    message.msg.x11.event.type = LeaveNotify;
    SDL_Event event{};
    event.type = SDL_SYSWMEVENT;
    event.syswm.msg = &message;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// SDL follows a leave with a motion to where the pointer left, clamped to the
// window's edge: no position inside.
TEST_F(SdlBackendTest, PointerLeavingIsNoPositionInside) {
    SDL_SysWMmsg leave;
    push_mouse(400, 300);
    push_x_leave(leave);
    push_mouse(799, 599);
    push_mouse(10, 20);  // back inside
    poll();
    EXPECT_EQ(recorder.mouse, (std::vector<std::pair<int, int>>{{400, 300}, {10, 20}}));
}

TEST_F(SdlBackendTest, PresentsAtMostOncePerRefresh) {
    std::vector<uint8_t> page(width * height, 1);
    uint32_t palette[256] = {};
    EXPECT_TRUE(backend->present(page.data(), palette));
    EXPECT_FALSE(backend->present(page.data(), palette)) << "presented twice within one refresh";
    clock.now += 1000;  // 1 ms: less than the refresh of any display
    EXPECT_FALSE(backend->present(page.data(), palette)) << "presented twice within one refresh";
    clock.now += one_second;
    EXPECT_TRUE(backend->present(page.data(), palette));
}

// Waiting is the clock's: the backend sleeps through it, never through
// SDL, and never for a wait of nothing.
TEST_F(SdlBackendTest, WaitsOnItsClock) {
    const int64_t start = clock.now;
    backend->wait(10'000);
    EXPECT_EQ(clock.now, start + 10'000);
    EXPECT_EQ(backend->now_micros(), start + 10'000);
    backend->wait(0);
    backend->wait(-5);
    EXPECT_EQ(clock.now, start + 10'000);
}

TEST_F(SdlBackendTest, PageShownThroughThePaletteAndRepaintedWhenExposed) {
    SDL_Window* window = the_window();
    ASSERT_NE(window, nullptr);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    std::vector<uint8_t> page(width * height, 0);
    page[0] = 7;
    page[599 * width + 799] = 200;
    uint32_t palette[256] = {};
    palette[7] = 0xA8A8A8;
    palette[200] = 0x123456;
    ASSERT_TRUE(backend->present(page.data(), palette));
    EXPECT_EQ(surface_pixel(0, 0), SDL_MapRGB(surface->format, 0xA8, 0xA8, 0xA8));
    EXPECT_EQ(surface_pixel(799, 599), SDL_MapRGB(surface->format, 0x12, 0x34, 0x56));
    EXPECT_EQ(surface_pixel(1, 0), SDL_MapRGB(surface->format, 0, 0, 0));

    // Something else painted over the window; the exposure repaints the
    // last page shown, although the program showed nothing new.
    SDL_FillRect(SDL_GetWindowSurface(window), nullptr, 0xFFFFFFFF);
    push_window_event(SDL_WINDOWEVENT_EXPOSED);
    poll();
    EXPECT_EQ(surface_pixel(0, 0), SDL_MapRGB(surface->format, 0xA8, 0xA8, 0xA8));
    EXPECT_EQ(surface_pixel(1, 0), SDL_MapRGB(surface->format, 0, 0, 0));
}

}  // namespace
