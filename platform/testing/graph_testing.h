// The test-only side of the graphics platform: run a program's real code on
// the headless backend with a script of keys and mouse positions, watch it
// through hooks, and look at its pages and the trace of its calls.
//
// Linked only by tests and tools, never by the programs themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/src/backend.h"
#include "platform/src/keys.h"
#include "platform/src/trace.h"

namespace graph_testing {

// One key of a script: one code, or a two-code key (0 and its second code).
// Keys reach the queue when the platform looks at its input (in InitGraph,
// ReadKey, KeyPressed, Delay, WaitUntilMicros and WaitForRefresh). A key due
// "on read" is delivered then if the queue is empty, one at a time as a
// typist would; and when ReadKey finds the queue empty, the next key of the
// script comes at once, whatever it is due for. A key with a frame number >= 0 is queued at the first look once
// that many pages have been shown.
constexpr int on_read = -1;

struct ScriptKey {
    int frame = on_read;
    int count = 1;      // 1 or 2
    uint8_t codes[2] = {};
};

struct ScriptMouse {
    int frame = 0;  // takes effect once this many pages have been shown
    int x = 0;
    int y = 0;
};

// The virtual clock leaping forward by `micros` as page number `frame` is
// shown, before the frame's hook: the process stopped for a while.
struct ScriptClockJump {
    int frame = 0;
    int64_t micros = 0;
};

struct Script {
    std::vector<ScriptKey> keys;
    std::vector<ScriptMouse> mouse;
    std::vector<ScriptClockJump> clock_jumps;
    // Stop the run once this many frames are complete (a frame ends at each
    // SetVisualPage; the run stops right after the page of frame N has been
    // shown). -1: no limit.
    int frames = -1;
    // Record every platform call (see calls()).
    bool trace = false;
    // The resolution k (1 to 8) the pages are drawn at: each page pixel a
    // k x k block of device pixels.
    int resolution = 1;

    // Adds keys in order, all due at `frame`.
    Script& key(uint8_t code, int frame = on_read);
    Script& key2(uint8_t second_code, int frame = on_read);  // 0, second_code
    Script& keys_from(const KeyCodes& codes, int frame = on_read);
    // Adds the keys of a token string (see parse_key_tokens).
    Script& tokens(const std::string& tokens, int frame = on_read);
    Script& mouse_at(int x, int y, int frame = 0);
    Script& jump_clock(int64_t micros, int frame);
};

// The headless display's refresh period, on its virtual clock.
constexpr int64_t headless_refresh_micros = default_refresh_micros;

// How a headless run ended.
enum class Ending {
    Returned,     // the program returned on its own (after ESC, or a key that ends an animation)
    ScriptEnded,  // the program waited for a key after the last scripted key
    FramesDone,   // the frame limit of the script was reached
};

// Runs `program` (a program's NAME::run) on the headless backend with the
// script. The platform's pages, palette and trace stay readable afterwards
// until the next run.
Ending run(void (*program)(), const Script& script);

// Hooks into a run, given to run_with; a run started by run has none.
struct Hooks {
    // After each SetVisualPage, with the number of pages shown so far (1 for
    // the first).
    std::function<void(int frame)> on_frame;
    // Each time the program calls ReadKey, before the key is taken: the
    // previous key has been handled completely. `keys_read` is the number of
    // codes ReadKey has returned so far.
    std::function<void(int keys_read)> on_read_key;
};
Ending run_with(void (*program)(), const Script& script, const Hooks& hooks);

// A key token string, as the snapshot tool takes it: tokens separated by
// spaces, each as platform/src/key_tokens.h reads it: a single character is
// that key ("a", ";", "P"); the names ESC ENTER TAB BKSP SPACE F1..F12 UP
// DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL PAUSE MENU KP* KP+ KP- KP/ KP.
// KP5 CLOSE (the close box); prefixes C- A- S- for Ctrl, Alt and Shift
// ("C-F4", "A-a", "S-F1"), translated by the real key table; "#N" or "#N,M"
// raw codes. Throws std::invalid_argument on a bad token.
std::vector<ScriptKey> parse_key_tokens(const std::string& tokens);

// --- Looking at the result ------------------------------------------------

// The client area in page pixels, as GetMaxX and GetMaxY give it (plus 1).
int width();
int height();
// The resolution the pages were drawn at, and their size in device pixels
// (width() or height() times the resolution).
int resolution();
int device_width();
int device_height();
int visual_page();
int active_page();
// Page 0..3, device_width() * device_height() palette indices.
const std::vector<uint8_t>& page(int number);
// The palette index of device pixel (x, y).
uint8_t pixel(int page_number, int x, int y);
// Entry -> 0x00RRGGBB.
uint32_t palette_rgb(int entry);
// The window's title as InitGraph got it.
std::string title();
// The current position, relative to the viewport (for tests of the core).
int current_x();
int current_y();
// Codes still waiting in the key queue.
int queued_codes();
// The texts page 0..3 holds, in reading order, exactly as drawn (see
// platform/src/page_texts.h): those of the shown picture are
// texts(visual_page()).
std::vector<std::string> texts(int page_number);

// --- The trace of a run with Script::trace ------------------------------------

// A recorded call: its kind (a command, a query or a key read), name, integer
// arguments, text argument and result. Calls compare equal when all of these
// do, and print as their text.
using platform_core::Call;
using platform_core::CallKind;

// Every call the program made, in order.
const std::vector<Call>& calls();
// The calls without the queries and key reads: what the program did to the
// pages, the drawing state and the window, not what it looked at.
std::vector<Call> commands();

// A call, or each of a list of calls, as a line of text exactly as the
// snapshot tool writes it: "Line(400, 314, 450, 310)",
// "InitGraph(3, 6, "TITLE")", "GetMaxY() = 479", "ReadKey() = 112".
using platform_core::to_text;

// Writes a page through the palette as an RGB image of its device pixels:
// binary PPM when the path ends in ".ppm", PNG otherwise; false on failure.
bool write_image(const std::string& path, int page_number);

}  // namespace graph_testing
