// The core: start-up state, pages, viewport, clears, colours, write mode,
// the palette, keys, frames and the mouse through the headless backend, and
// the trace of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "platform/src/core.h"
#include "platform/src/backend.h"
#include "graph.h"
#include "graph_testing.h"

namespace gt = graph_testing;

namespace {

// Runs `body` between InitGraph and the end of the run, in an 800 x 600 window.
void (*body)() = nullptr;
void program_800() {
    InitGraph(DRIVER_256, MODE_800x600, "TEST");
    body();
}

void draw(void (*what)()) {
    body = what;
    gt::run(program_800, gt::Script{});
}

int count_colour(int page, uint8_t colour) {
    int n = 0;
    for (uint8_t p : gt::page(page)) n += p == colour;
    return n;
}

TEST(StartUp, WindowSizeTitleAndInitialSettings) {
    struct Case {
        int mode, max_x, max_y;
    };
    for (const Case c : {Case{MODE_640x480, 639, 479}, Case{MODE_800x600, 799, 599}}) {
        static int mode;
        mode = c.mode;
        gt::run(+[] {
            InitGraph(DRIVER_256, mode, "DISPOZITIV");
            Line(0, 0, 9, 0);                 // white, solid, 1 pixel
            Bar(0, 2, 1, 3);                  // solid white fill
            OutTextXY(20, 20, "A");           // font 0, 16 pixels high
        }, gt::Script{});
        EXPECT_EQ(gt::width() - 1, c.max_x);
        EXPECT_EQ(gt::height() - 1, c.max_y);
        EXPECT_EQ(gt::title(), "DISPOZITIV");
        EXPECT_EQ(gt::active_page(), 0);
        EXPECT_EQ(gt::visual_page(), 0);
        for (int x = 0; x <= 9; ++x) EXPECT_EQ(gt::pixel(0, x, 0), WHITE);
        EXPECT_EQ(gt::pixel(0, 10, 0), BLACK);
        EXPECT_EQ(count_colour(0, WHITE) - 10 - 4, [] {
            int n = 0;  // the text's ink lies inside its 8 x 16 cell
            for (int y = 20; y < 36; ++y)
                for (int x = 20; x < 28; ++x) n += gt::pixel(0, x, y) == WHITE;
            return n;
        }());
        EXPECT_EQ(gt::current_x(), 28);
        for (int p = 1; p < 4; ++p) EXPECT_EQ(count_colour(p, BLACK), gt::width() * gt::height());
    }
}

TEST(Pages, OutOfRangePageNumbersMeanPageZero) {
    for (int bad : {-1, 4, 100}) {
        static int page;
        page = bad;
        draw(+[] {
            SetActivePage(2);
            SetVisualPage(3);
            SetActivePage(page);
            SetVisualPage(page);
            Line(0, 0, 0, 0);
        });
        EXPECT_EQ(gt::active_page(), 0) << bad;
        EXPECT_EQ(gt::visual_page(), 0) << bad;
        EXPECT_EQ(gt::pixel(0, 0, 0), WHITE) << bad;
    }
}

TEST(Viewport, RelativeClippedAndInvertedRefused) {
    draw(+[] {
        SetViewPort(100, 100, 109, 104, 1);
        Line(-5, 0, 20, 0);   // cut at both ends of the viewport, corners included
        Line(0, 4, 9, 4);     // the bottom row of the viewport
        Line(0, 5, 9, 5);     // one row below: cut away
        SetViewPort(300, 300, 299, 310, 1);  // inverted: refused
        MoveTo(3, 3);
        LineTo(3, 3);
    });
    for (int x = 95; x <= 115; ++x) EXPECT_EQ(gt::pixel(0, x, 100), x >= 100 && x <= 109 ? WHITE : BLACK) << x;
    for (int x = 100; x <= 109; ++x) EXPECT_EQ(gt::pixel(0, x, 104), WHITE);
    for (int x = 100; x <= 109; ++x) EXPECT_EQ(gt::pixel(0, x, 105), BLACK);
    EXPECT_EQ(gt::pixel(0, 103, 103), WHITE);  // the refused viewport left the old one in force
    EXPECT_EQ(count_colour(0, WHITE), 21);
}

TEST(Viewport, WithoutClippingOnlyMovesTheOrigin) {
    draw(+[] {
        SetViewPort(100, 100, 109, 104, 0);
        Line(-5, 0, 20, 0);
    });
    EXPECT_EQ(count_colour(0, WHITE), 26);
    EXPECT_EQ(gt::pixel(0, 95, 100), WHITE);
}

TEST(Clears, DeviceIgnoresViewportViewPortFillsItAndBothResetThePosition) {
    draw(+[] {
        SetBkColor(BLUE);
        SetViewPort(10, 10, 19, 14, 1);
        MoveTo(5, 5);
        ClearDevice();
    });
    EXPECT_EQ(count_colour(0, BLUE), 800 * 600);
    EXPECT_EQ(gt::current_x(), 0);
    EXPECT_EQ(gt::current_y(), 0);

    draw(+[] {
        SetBkColor(RED);
        SetViewPort(10, 10, 19, 14, 1);
        MoveTo(5, 5);
        ClearViewPort();
        SetBkColor(GREEN);  // later clears only; red pixels stay red
    });
    EXPECT_EQ(count_colour(0, RED), 10 * 5);
    EXPECT_EQ(gt::pixel(0, 10, 10), RED);
    EXPECT_EQ(gt::pixel(0, 19, 14), RED);
    EXPECT_EQ(gt::pixel(0, 20, 14), BLACK);
    EXPECT_EQ(gt::current_x(), 0);
}

TEST(Colours, NumbersWrapModulo256) {
    draw(+[] {
        SetColor(256 + 5);
        Line(0, 0, 0, 0);
        SetColor(-1);
        Line(1, 0, 1, 0);
        SetFillStyle(SOLID_FILL, 512 + 7);
        Bar(2, 0, 2, 0);
        SetBkColor(256 + 3);
        SetViewPort(3, 0, 3, 0, 1);
        ClearViewPort();
    });
    EXPECT_EQ(gt::pixel(0, 0, 0), 5);
    EXPECT_EQ(gt::pixel(0, 1, 0), 255);
    EXPECT_EQ(gt::pixel(0, 2, 0), 7);
    EXPECT_EQ(gt::pixel(0, 3, 0), 3);
}

// The current position moves to the end of the text along its baseline,
// rounded half to even: "AAA" in font 0, 6 pixels high, is 9 pixels long.
TEST(OutText, CurrentPositionMovesToTheEndOfTheTextAlongItsBaseline) {
    const struct { int direction, x, y; } cases[] = {
        {0, 109, 200}, {90, 100, 191}, {180, 91, 200}, {270, 100, 209}, {-90, 100, 209},
        {45, 106, 194}, {30, 108, 196}, {60, 104, 192}, {150, 92, 196},  // 195.5 and 104.5 to even
        {INT_MAX, 95, 193}, {INT_MIN, 94, 207},                            // 127 and 232 degrees
    };
    for (const auto& c : cases) {
        static int direction;
        direction = c.direction;
        draw(+[] {
            SetTextStyle(0, direction, 6);
            OutTextXY(100, 200, "AAA");
        });
        EXPECT_EQ(gt::current_x(), c.x) << c.direction;
        EXPECT_EQ(gt::current_y(), c.y) << c.direction;
    }
}

// --- The texts each page holds -------------------------------------------------------

using Texts = std::vector<std::string>;

// Clears, bars and texts written over a text take it off its page's list;
// lines and circles that cross it, and drawing that only touches the blank
// rows of its cells or the foot of its letters, leave it.
TEST(Texts, ClearsBarsAndTextsCoverThemLinesAndCirclesCrossThem) {
    draw(+[] {
        SetTextStyle(0, 0, 2);  // 8 x 16 cells
        OutTextXY(300, 10, "CROSSED");
        Line(290, 18, 400, 18);
        Circle(310, 18, 9);
        OutTextXY(10, 40, "WIPED");
        SetFillStyle(SOLID_FILL, BLACK);
        Bar(45, 50, 46, 51);  // a speck on the D
        OutTextXY(10, 70, "LABEL");
        Bar(0, 55, 100, 70);  // ends on the blank top row of LABEL's cells
        OutTextXY(10, 100, "1234");
        OutTextXY(10, 100, "99");  // written over it
        OutTextXY(10, 130, "KEY | WHAT");
        OutTextXY(10, 130, "__________");  // an underline over its foot
        OutTextXY(10, 160, "");
        OutTextXY(10, 160, "   ");  // blanks draw nothing, cover nothing
    });
    EXPECT_EQ(gt::texts(0), (Texts{"CROSSED", "LABEL", "99", "KEY | WHAT", "__________"}));
    EXPECT_EQ(gt::texts(1), Texts{});

    draw(+[] {
        OutTextXY(10, 10, "GONE");
        SetBkColor(BLUE);
        ClearDevice();
        OutTextXY(10, 40, "AFTER");
    });
    EXPECT_EQ(gt::texts(0), Texts{"AFTER"});
}

// A bar covers a text only where its fill paints: pattern 9 and numbers
// out of range paint nothing; the background fill and the hatchings paint.
TEST(Texts, OnlyBarsThatPaintCoverThem) {
    const struct {
        int pattern;
        bool covers;
    } cases[] = {{NO_FILL, false}, {8, false}, {-1, false}, {EMPTY_FILL, true}, {SOLID_FILL, true}, {5, true}};
    for (const auto& c : cases) {
        static int pattern;
        pattern = c.pattern;
        draw(+[] {
            OutTextXY(10, 10, "TEXT");
            SetFillStyle(pattern, RED);
            Bar(0, 0, 100, 100);
        });
        EXPECT_EQ(gt::texts(0), c.covers ? Texts{} : Texts{"TEXT"}) << c.pattern;
    }
}

// Texts are placed and cut like any drawing in the viewport; one with no
// pixel inside the clip is not on the picture. ClearViewPort covers the
// viewport alone, and a bar only what the clip lets it paint.
TEST(Texts, FollowTheViewportAndItsClip) {
    draw(+[] {
        OutTextXY(20, 110, "LEFT");     // outside the viewport below
        OutTextXY(400, 300, "FAR");
        SetViewPort(100, 100, 299, 199, 1);
        OutTextXY(0, 0, "INSIDE");      // at (100, 100)
        OutTextXY(180, 50, "PARTLY");   // cut at the viewport's right edge: listed whole
        OutTextXY(-300, 0, "HIDDEN");   // wholly outside the clip
        OutTextXY(0, 250, "BELOW");
        SetFillStyle(SOLID_FILL, RED);
        Bar(-100, 0, 0, 50);            // would cover LEFT, but the clip stops it at x = 100
    });
    EXPECT_EQ(gt::texts(0), (Texts{"INSIDE", "LEFT", "PARTLY", "FAR"}));

    draw(+[] {
        OutTextXY(20, 110, "LEFT");
        SetViewPort(100, 100, 299, 199, 0);  // no clip: the bar reaches LEFT
        OutTextXY(-90, 60, "SHOWN");    // at (10, 160), outside the viewport
        SetFillStyle(SOLID_FILL, RED);
        Bar(-100, 0, -60, 50);
        OutTextXY(0, 0, "INSIDE");
        SetViewPort(400, 300, 499, 399, 1);
        OutTextXY(0, 0, "THERE");
        SetViewPort(100, 100, 299, 199, 1);
        ClearViewPort();
    });
    EXPECT_EQ(gt::texts(0), (Texts{"SHOWN", "THERE"}));
}

// Top to bottom by the top of the text's cells, then left to right; a text
// that reads upwards starts its cells above the point it is drawn at.
TEST(Texts, ReadInOrderWhateverTheOrderDrawnOrTheDirection) {
    draw(+[] {
        SetTextStyle(0, 0, 2);
        OutTextXY(300, 200, "C");
        OutTextXY(100, 200, "B");
        OutTextXY(500, 100, "A");
        SetTextStyle(2, 90, 3);  // cells 24 high, reading upwards
        OutTextXY(600, 260, "UPWARDS");
        SetTextStyle(3, 180, 2);
        OutTextXY(700, 500, "UPSIDE DOWN");
    });
    EXPECT_EQ(gt::texts(0), (Texts{"A", "UPWARDS", "B", "C", "UPSIDE DOWN"}));
}

// Each page has its own list; the picture shown is the visual page's, and
// every picture the window gets comes with its page's texts.
TEST(Texts, EachPageHasItsOwnList) {
    draw(+[] {
        OutTextXY(10, 10, "ON 0");
        SetActivePage(1);
        OutTextXY(10, 10, "ON 1");
        SetVisualPage(1);
        SetActivePage(2);
        ClearDevice();
        OutTextXY(10, 10, "ON 2");
        SetActivePage(0);
        ClearDevice();
    });
    EXPECT_EQ(gt::visual_page(), 1);
    EXPECT_EQ(gt::texts(gt::visual_page()), Texts{"ON 1"});
    EXPECT_EQ(gt::texts(0), Texts{});
    EXPECT_EQ(gt::texts(2), Texts{"ON 2"});
    draw(+[] {});  // a new start: every page black and empty
    for (int page = 0; page < 4; ++page) EXPECT_EQ(gt::texts(page), Texts{}) << page;
}

TEST(WriteMode, ExclusiveOrAppliesToLinesAndCirclesNotToFillsOrText) {
    draw(+[] {
        SetFillStyle(SOLID_FILL, GREEN);
        Bar(0, 0, 99, 99);
        SetWriteMode(XOR_PUT);
        SetColor(BLUE);
        Line(0, 10, 9, 10);  // thickness 1: the end point is a plain set
        Circle(50, 50, 5);
        SetFillStyle(SOLID_FILL, RED);
        Bar(0, 20, 4, 20);
        OutTextXY(0, 40, "I");
    });
    EXPECT_EQ(gt::pixel(0, 0, 10), GREEN ^ BLUE);
    EXPECT_EQ(gt::pixel(0, 9, 10), BLUE);
    EXPECT_EQ(gt::pixel(0, 55, 50), GREEN ^ BLUE);
    EXPECT_EQ(gt::pixel(0, 4, 20), RED);
    EXPECT_GT(count_colour(0, BLUE), 1);  // the text's ink, copied in blue
}

TEST(LineStyles, UserPatternIsOnePixelWideAndNullStyleDrawsNothing) {
    draw(+[] {
        SetLineStyle(USER_LINE, 0xF0F0, 3);
        Line(0, 10, 15, 10);
        SetLineStyle(7, 0, 1);  // refused: the user pattern stays
        Line(0, 20, 15, 20);
        SetLineStyle(NULL_LINE, 0, 1);
        Line(0, 30, 15, 30);
    });
    for (int x = 0; x < 16; ++x) {
        const uint8_t expected = x < 15 && (x / 4) % 2 == 0 ? WHITE : BLACK;  // no end point at thickness 3
        EXPECT_EQ(gt::pixel(0, x, 10), expected) << x;
        EXPECT_EQ(gt::pixel(0, x, 20), expected) << x;
        EXPECT_EQ(gt::pixel(0, x, 9), BLACK) << x;
        EXPECT_EQ(gt::pixel(0, x, 11), BLACK) << x;
        EXPECT_EQ(gt::pixel(0, x, 30), BLACK) << x;
    }
}

TEST(Palette, FirstSixteenAndTheStandardRest) {
    const uint32_t first[16] = {0x000000, 0x0000A8, 0x00A800, 0x00A8A8, 0xA80000, 0xA800A8,
                                0xA85400, 0xA8A8A8, 0x545454, 0x8484FC, 0x54FC54, 0x54FCFC,
                                0xFC5454, 0xFC54FC, 0xFCFC54, 0xFCFCFC};
    draw(+[] {});
    for (int i = 0; i < 16; ++i) EXPECT_EQ(gt::palette_rgb(i), first[i]) << i;
    EXPECT_EQ(gt::palette_rgb(16), 0x000000u);
    EXPECT_EQ(gt::palette_rgb(31), 0xFCFCFCu);
    EXPECT_EQ(gt::palette_rgb(32), 0x0000FCu);  // the first ring starts at blue
    for (int i = 248; i < 256; ++i) EXPECT_EQ(gt::palette_rgb(i), 0u) << i;
}

TEST(Palette, NamedColoursLandOnTheirEntries) {
    struct Case {
        NamedColour colour;
        int entry;
        uint32_t shown;
    };
    const Case cases[] = {
        {LIGHT_BLUE_RGB, 102, 0xB4D8FC}, {WHITE_RGB, 15, 0xFCFCFC},   {YELLOW_RGB, 44, 0xFCFC00},
        {DARK_GREEN_RGB, 120, 0x007000}, {LIGHT_RED_RGB, 64, 0xFC7C7C}, {RED_RGB, 40, 0xFC0000},
    };
    draw(+[] {});
    for (const Case& c : cases) {
        EXPECT_EQ(NamedColor(c.colour), c.entry);
        EXPECT_EQ(gt::palette_rgb(c.entry), c.shown) << c.entry;
    }
    // Ties go to the lower entry: black is entry 0, not 16 or 248.
    EXPECT_EQ(RgbColor(0, 0, 0), 0);
}

TEST(Keys, ReadKeyTakesScriptedCodesInOrderAndEndsWhenTheScriptDoes) {
    static std::vector<int> read;
    read.clear();
    gt::Script script;
    script.tokens("a F1 C-a");
    const auto ending = gt::run(+[] {
        InitGraph(DRIVER_256, MODE_640x480, "K");
        for (;;) read.push_back(ReadKey());
    }, script);
    EXPECT_EQ(ending, gt::Ending::ScriptEnded);
    EXPECT_EQ(read, (std::vector<int>{'a', 0, 59, 1}));
}

TEST(Keys, WithoutAWindowReadKeyIsZeroAndKeyPressedFalse) {
    static int code = -1;
    static bool pressed = true;
    gt::Script script;
    script.key('x', 0);
    gt::run(+[] {
        InitGraph(DRIVER_256, MODE_640x480, "K");
        CloseGraph();
        code = ReadKey();
        pressed = KeyPressed();
    }, script);
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(pressed);
}

TEST(Keys, KeyPressedLooksWithoutTaking) {
    static int looks = 0;
    static int code = 0;
    gt::Script script;
    script.key('q', 0);
    gt::run(+[] {
        InitGraph(DRIVER_256, MODE_640x480, "K");
        looks = KeyPressed() + KeyPressed() + KeyPressed();
        code = ReadKey();
        looks += KeyPressed();
    }, script);
    EXPECT_EQ(looks, 3);
    EXPECT_EQ(code, 'q');
}

TEST(Frames, FrameLimitStopsRightAfterTheLastFrameIsShownAndKeysArriveAtTheirFrame) {
    static std::vector<int> seen;  // per frame: page shown, key (or -1)
    seen.clear();
    gt::Script script;
    script.key('z', 2);
    script.mouse_at(7, 9, 3);
    script.frames = 3;
    const auto ending = gt::run(+[] {
        InitGraph(DRIVER_256, MODE_800x600, "F");
        for (int page = 0;; page = 1 - page) {
            SetVisualPage(page);
            seen.push_back(KeyPressed() ? ReadKey() : -1);
            seen.push_back(GetMouseX() * 100 + GetMouseY());
        }
    }, script);
    EXPECT_EQ(ending, gt::Ending::FramesDone);
    EXPECT_EQ(seen, (std::vector<int>{-1, 0, 'z', 0, -1, 709}));
    EXPECT_EQ(gt::visual_page(), 1);
}

TEST(Frames, DelayAndWaitingAdvanceOnlyTheVirtualClock) {
    static int64_t elapsed = 0;
    gt::run(+[] {
        InitGraph(DRIVER_256, MODE_800x600, "C");
        const int64_t start = ClockMicros();
        Delay(10);
        WaitUntilMicros(start + 12'000);
        WaitUntilMicros(start + 11'000);  // already past: returns at once
        elapsed = ClockMicros() - start;
    }, gt::Script{});
    EXPECT_EQ(elapsed, 12'000);
}

// A backend that records what the window would show.
struct RecordingBackend : Backend {
    std::vector<std::vector<uint8_t>> shown;
    int width = 0, height = 0;
    bool open(int w, int h, const char*, std::string&) override {
        width = w;
        height = h;
        return true;
    }
    void close() override {}
    bool present(const uint8_t* pixels, const uint32_t*) override {
        shown.emplace_back(pixels, pixels + size_t(width) * height * resolution() * resolution());
        return true;
    }
    void poll(EventSink&) override {}
    void wait(int64_t micros) override { clock += micros; }
    int64_t now_micros() override { return clock; }
    int64_t cpu_micros() override { return cpu; }
    int64_t refresh_micros() override { return refresh; }
    int64_t clock = 0;
    int64_t cpu = 0;  // moved by the tests, as drawing and computing would
    int64_t refresh = default_refresh_micros;
};

// ReadKey tells the backend the number of each key (in the order keys were
// queued) as it returns the key's first code: the keys a full queue dropped
// never come, and a two-code key comes once.
TEST(Keys, ReadKeyTellsTheBackendWhichKeysTheProgramRead) {
    struct Typist : RecordingBackend {
        int64_t first = -1;  // the number of the first key given
        std::vector<int64_t> read;
        void poll(EventSink& sink) override {
            const uint8_t f1[2] = {0, 59};
            if (first < 0) {
                first = sink.keys_pushed();
                sink.key_codes(f1, 2);  // dropped by the last of the 30 keys behind it
                for (uint8_t code = 1; code <= 30; ++code) sink.key_codes(&code, 1);
            } else if (!sink.keys_queued() && sink.keys_pushed() == first + 31) {
                sink.key_codes(f1, 2);
            }
        }
        void key_read(int64_t key) override { read.push_back(key - first); }
    };
    Typist window;
    platform_core::use_backend(&window);
    InitGraph(DRIVER_256, MODE_640x480, "P");
    std::vector<int> codes;
    for (int i = 0; i < 32; ++i) codes.push_back(ReadKey());
    EXPECT_EQ(codes.front(), 1);
    EXPECT_EQ(std::vector<int>(codes.end() - 2, codes.end()), (std::vector<int>{0, 59}));
    std::vector<int64_t> expected;
    for (int64_t key = 1; key <= 31; ++key) expected.push_back(key);
    EXPECT_EQ(window.read, expected);
    CloseGraph();
    platform_core::use_backend(nullptr);
}

TEST(Presenting, HiddenDrawingStaysInvisibleUntilItsPageIsShown) {
    RecordingBackend window;
    platform_core::use_backend(&window);
    InitGraph(DRIVER_256, MODE_640x480, "P");
    SetActivePage(1);
    Line(0, 0, 0, 0);
    Delay(1);
    ASSERT_GT(window.shown.size(), 0u);
    EXPECT_EQ(window.shown.back()[0], BLACK);  // still page 0
    const size_t shown = window.shown.size();
    SetVisualPage(1);
    EXPECT_EQ(window.shown.size(), shown);  // never blocks: shown at the next wait
    Delay(1);
    EXPECT_EQ(window.shown.back()[0], WHITE);
    SetActivePage(1);
    Line(1, 0, 1, 0);  // on the visual page: shown at the next wait
    const size_t before = window.shown.size();
    Delay(1);
    EXPECT_EQ(window.shown.size(), before + 1);
    EXPECT_EQ(window.shown.back()[1], WHITE);
    Delay(1);  // nothing changed: nothing presented
    EXPECT_EQ(window.shown.size(), before + 1);
    CloseGraph();
    platform_core::use_backend(nullptr);
}

// The same, with the texts each picture holds.
struct TextRecordingBackend : RecordingBackend {
    std::vector<std::vector<std::string>> shown_texts;
    const PageTexts* texts = nullptr;
    void picture_texts(const PageTexts& page_texts) override { texts = &page_texts; }
    bool present(const uint8_t* pixels, const uint32_t* palette) override {
        shown_texts.emplace_back();
        for (size_t i = 0; texts && i < texts->size(); ++i) shown_texts.back().emplace_back(texts->text(i));
        return RecordingBackend::present(pixels, palette);
    }
};

// Every picture the window gets comes with the texts of its page.
TEST(Presenting, EachPictureComesWithItsPagesTexts) {
    TextRecordingBackend window;
    platform_core::use_backend(&window);
    InitGraph(DRIVER_256, MODE_640x480, "P");
    OutTextXY(0, 0, "ON 0");
    SetActivePage(1);
    OutTextXY(0, 0, "ON 1");
    Delay(1);
    EXPECT_EQ(window.shown_texts.back(), std::vector<std::string>{"ON 0"});
    SetVisualPage(1);
    Delay(1);
    EXPECT_EQ(window.shown_texts.back(), std::vector<std::string>{"ON 1"});
    ClearDevice();
    Delay(1);
    EXPECT_EQ(window.shown_texts.back(), std::vector<std::string>{});
    CloseGraph();
    platform_core::use_backend(nullptr);
}

// Drawing on the visual page is shown from within the drawing only once the
// program has been busy, in its own processor time, for longer than a
// refresh since it last waited or looked at its input; until then it waits
// for the next wait or input check.
TEST(Presenting, DrawingOnTheVisualPageShowsAsItGoesOnlyWhenItTakesLongerThanARefresh) {
    RecordingBackend window;
    platform_core::use_backend(&window);
    InitGraph(DRIVER_256, MODE_640x480, "P");
    const size_t opened = window.shown.size();
    auto shown_pixel = [&](int x) { return window.shown.back()[size_t(x)]; };

    // Other processes ran for a long while, but this one drew for a refresh
    // at most: nothing is shown half done.
    window.clock += 500'000;
    window.cpu += window.refresh - 1;
    Line(0, 0, 0, 0);
    window.cpu += 1;
    Line(1, 0, 1, 0);
    EXPECT_EQ(window.shown.size(), opened);

    // Longer than a refresh: the drawing shows as it goes, everything so far.
    window.cpu += 1;
    Line(2, 0, 2, 0);
    ASSERT_EQ(window.shown.size(), opened + 1);
    EXPECT_EQ(shown_pixel(0), WHITE);
    EXPECT_EQ(shown_pixel(2), WHITE);
    Line(3, 0, 3, 0);  // each later drawing too; the backend keeps to one a refresh
    ASSERT_EQ(window.shown.size(), opened + 2);
    EXPECT_EQ(shown_pixel(3), WHITE);

    // A look at the input starts the count again.
    KeyPressed();
    window.clock += 500'000;
    window.cpu += window.refresh;
    Line(4, 0, 4, 0);
    EXPECT_EQ(window.shown.size(), opened + 2);

    // A hidden page is never shown from within drawing, however long it takes.
    SetActivePage(1);
    window.clock += 500'000;
    window.cpu += 500'000;
    Line(5, 0, 5, 0);
    EXPECT_EQ(window.shown.size(), opened + 2);
    KeyPressed();
    ASSERT_EQ(window.shown.size(), opened + 3);
    EXPECT_EQ(shown_pixel(4), WHITE);
    EXPECT_EQ(shown_pixel(5), BLACK);
    CloseGraph();
    platform_core::use_backend(nullptr);
}

// WaitForRefresh shows a change at once, then waits a refresh from the
// picture last shown, or from its own previous return when nothing was shown
// since; a program that took longer than that does not wait at all.
TEST(Presenting, WaitForRefreshShowsTheChangeThenWaitsARefreshFromTheLastPicture) {
    RecordingBackend window;
    window.clock = 1'000'000;
    const int64_t r = window.refresh;
    platform_core::use_backend(&window);
    InitGraph(DRIVER_256, MODE_640x480, "P");  // shows the first picture at once
    const size_t opened = window.shown.size();
    std::vector<int64_t> returned;
    auto wait = [&] {
        WaitForRefresh();
        returned.push_back(window.clock - 1'000'000);
    };
    SetVisualPage(1);
    window.clock += 5'000;  // the frame took 5 ms
    wait();                 // shown at 5 ms, then a refresh on
    EXPECT_EQ(window.shown.size(), opened + 1);
    wait();                 // nothing shown since: a refresh after the last return
    SetVisualPage(0);
    window.clock += 3 * r;  // a long frame
    wait();
    window.clock += 2 * r;  // a long frame that showed nothing
    wait();
    EXPECT_EQ(returned, (std::vector<int64_t>{5'000 + r, 5'000 + 2 * r, 5'000 + 6 * r, 5'000 + 8 * r}));
    EXPECT_EQ(window.shown.size(), opened + 2);
    CloseGraph();
    platform_core::use_backend(nullptr);
}

// --- Drawing at a resolution k ------------------------------------------------------

// Figures of every kind, partly off the page and cut by a viewport, and
// text; `shift` moves them, so that two runs draw different pictures.
int shift = 0;
void figures() {
    SetTextStyle(0, 0, 0);
    SetLineStyle(SOLID_LINE, 1, 1);
    SetColor(LIGHTRED);
    Line(int16_t(-40 + shift), 30, int16_t(300 + shift), 590);
    Circle(int16_t(790 - shift), 20, 45);
    SetLineStyle(DASH_DOT_LINE, 1, 0);
    Line(int16_t(100 + shift), 500, 700, int16_t(120 - shift));
    SetFillStyle(4, CYAN);
    Bar(int16_t(600 - shift), 400, 780, 598);
    SetViewPort(200, 100, 500, 300, 1);
    SetColor(YELLOW);
    Circle(int16_t(10 + shift), 10, 80);
    OutTextXY(int16_t(250 - shift), 180, "12.5 KG");
    SetWriteMode(XOR_PUT);
    Line(0, 0, int16_t(300 - shift), 200);
    SetViewPort(0, 0, 799, 599, 1);
    SetWriteMode(COPY_PUT);
    SetLineStyle(SOLID_LINE, 1, 0);
    SetTextStyle(2, 0, 4);
    OutTextXY(int16_t(-10 + shift), 560, "MASA");
}

// A page drawn over, cleared and drawn again holds exactly what a page drawn
// once holds, at every k: whether the clear repaints all of it or only what
// was drawn since the page was last all one colour, and whether the earlier
// drawing was ever rendered or dropped unseen.
TEST(AtResolution, ClearedAndRedrawnPagesAreFreshlyDrawnPages) {
    struct Case {
        const char* what;
        void (*program)();
    };
    const Case cases[] = {
        {"drawn once", +[] {
             InitGraph(DRIVER_256, MODE_800x600, "K");
             shift = 0;
             figures();
         }},
        {"cleared to the colour it had", +[] {
             InitGraph(DRIVER_256, MODE_800x600, "K");
             shift = 37;
             figures();
             SetVisualPage(0);
             KeyPressed();  // rendered and shown
             ClearDevice();
             shift = 0;
             figures();
         }},
        {"cleared to another colour and back", +[] {
             InitGraph(DRIVER_256, MODE_800x600, "K");
             shift = 11;
             figures();
             KeyPressed();
             SetBkColor(BLUE);
             ClearDevice();
             shift = 23;
             figures();
             KeyPressed();
             SetBkColor(BLACK);
             ClearDevice();
             shift = 0;
             figures();
         }},
        {"drawn unseen on a hidden page, then cleared", +[] {
             InitGraph(DRIVER_256, MODE_800x600, "K");
             SetActivePage(1);
             SetVisualPage(1);
             for (shift = 50; shift > 0; shift -= 10) {
                 figures();
                 ClearDevice();
             }
             SetActivePage(0);
             figures();
             SetVisualPage(0);
         }},
    };
    for (int k : {1, 3}) {
        std::vector<uint8_t> fresh;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at k " << k);
            gt::Script script;
            script.resolution = k;
            gt::run(c.program, script);
            ASSERT_EQ(gt::page(0).size(), size_t(800 * k) * (600 * k));
            if (fresh.empty()) fresh = gt::page(0);
            EXPECT_TRUE(gt::page(0) == fresh);
        }
    }
}

// A clear to the colour the page had fills again only what was drawn since:
// each kind of drawing, alone on the page, is wiped out by it.
TEST(AtResolution, AClearWipesEachKindOfDrawing) {
    const struct {
        const char* what;
        void (*draw)();
    } drawings[] = {
        {"line", +[] { Line(700, 20, 790, 35); }},
        {"thick line", +[] {
             SetLineStyle(SOLID_LINE, 1, 3);
             Line(10, 590, 60, 540);
         }},
        {"a very wide pen's line off the page", +[] {
             SetLineStyle(SOLID_LINE, 1, 100000);
             Line(-30000, 100, -30000, 400);
         }},
        {"circle", +[] { Circle(400, 300, 37); }},
        {"circle off the page", +[] { Circle(-20, 610, 45); }},
        {"hatched bar", +[] {
             SetFillStyle(5, RED);
             Bar(100, 100, 120, 107);
         }},
        {"text", +[] { OutTextXY(600, 500, "Wjg"); }},
        {"large serif text", +[] {
             SetTextStyle(2, 0, 5);
             OutTextXY(300, 20, "fj");
         }},
        {"text turned", +[] {
             SetTextStyle(3, 90, 2);
             OutTextXY(50, 300, "MASA");
         }},
        {"text at an angle", +[] {
             SetTextStyle(1, 30, 2);
             OutTextXY(500, 200, "MASA");
         }},
    };
    for (int k : {1, 3})
        for (const auto& d : drawings) {
            SCOPED_TRACE(testing::Message() << d.what << " at k " << k);
            static void (*drawing)();
            static int drawn;
            drawing = d.draw;
            gt::Script script;
            script.resolution = k;
            gt::run(+[] {
                InitGraph(DRIVER_256, MODE_800x600, "K");
                drawing();
                KeyPressed();  // rendered and shown
                drawn = int(gt::page(0).size()) - count_colour(0, BLACK);
                ClearDevice();
            }, script);
            EXPECT_GT(drawn, 0);
            EXPECT_EQ(count_colour(0, BLACK), 800 * 600 * k * k);
        }
}

// A backend that draws at resolution 2 gets pages of device pixels, while the
// program's coordinates, its mouse and its trace stay in page pixels.
TEST(AtResolution, ProgramsSeePagePixelsOnly) {
    struct Fine : RecordingBackend {
        int resolution() override { return 2; }
        void poll(EventSink& sink) override { sink.mouse_moved(123, 45); }
    } window;
    platform_core::use_backend(&window);
    std::vector<gt::Call> calls;
    platform_core::set_trace(&calls);
    InitGraph(DRIVER_256, MODE_640x480, "P");
    EXPECT_EQ(GetMaxX(), 639);
    EXPECT_EQ(GetMaxY(), 479);
    Bar(639, 479, 639, 479);
    OutTextXY(10, 10, "AB");
    window.clock += window.refresh;
    KeyPressed();
    EXPECT_EQ(GetMouseX(), 123);
    EXPECT_EQ(GetMouseY(), 45);
    EXPECT_EQ(platform_core::view().current_x, 10 + 16);  // two cells of 8 page pixels
    ASSERT_FALSE(window.shown.empty());
    const std::vector<uint8_t>& shown = window.shown.back();
    ASSERT_EQ(shown.size(), size_t(1280) * 960);
    for (int y = 958; y < 960; ++y)
        for (int x = 1278; x < 1280; ++x) EXPECT_EQ(shown[size_t(y) * 1280 + x], WHITE);
    EXPECT_EQ(shown[size_t(957) * 1280 + 1277], BLACK);
    const auto bar = std::find_if(calls.begin(), calls.end(), [](const gt::Call& c) { return c.name == "Bar"; });
    ASSERT_NE(bar, calls.end());
    EXPECT_EQ(bar->args, (std::vector<long>{639, 479, 639, 479}));
    CloseGraph();
    platform_core::set_trace(nullptr);
    platform_core::use_backend(nullptr);
}

// Frames nobody would see are not drawn, and a frame drawn exactly as the
// one the window shows is not shown again: an animation that redraws the
// same picture (jointed_arm with the pointer still) presents it once.
TEST(AtResolution, ThePictureShownIsNotPresentedAgainUnchanged) {
    RecordingBackend window;
    platform_core::use_backend(&window);
    InitGraph(DRIVER_256, MODE_640x480, "P");
    const size_t opened = window.shown.size();
    for (int frame = 0; frame < 6; ++frame) {
        SetActivePage(frame & 1);
        ClearDevice();
        Line(0, 0, int16_t(frame < 3 ? 100 : 200), 50);
        SetVisualPage(frame & 1);
        WaitForRefresh();
    }
    // The first picture, and the first after the change.
    ASSERT_EQ(window.shown.size(), opened + 2);
    EXPECT_EQ(window.shown[opened][40 * 640 + 160], BLACK);
    EXPECT_EQ(window.shown[opened + 1][40 * 640 + 160], WHITE);
    CloseGraph();
    platform_core::use_backend(nullptr);
}

}  // namespace

namespace {

gt::Call command(std::string name, std::vector<long> args, std::optional<std::string> text = std::nullopt) {
    return gt::Call{gt::CallKind::Command, std::move(name), std::move(args), std::move(text), 0};
}

gt::Call looked(gt::CallKind kind, std::string name, int result) {
    return gt::Call{kind, std::move(name), {}, std::nullopt, result};
}

}  // namespace

// Every operation is recorded as the program called it: arguments as passed
// (before any wrapping or refusal), Line once and not as its MoveTo and
// LineTo, a missing text as an empty one, queries and key reads with their
// results; and each call has one text form.
TEST(Trace, CallsAreRecordedAsDataWithTheirKindsAndOneTextForm) {
    gt::Script script;
    script.trace = true;
    script.key('a');
    gt::run(+[] {
        InitGraph(DRIVER_256, MODE_640x480, "TITLU");
        SetColor(300);
        SetLineStyle(USER_LINE, 0xFFFF0000u, 9);
        Line(1, -2, 3, 4);
        OutTextXY(5, 6, nullptr);
        GetMaxY();
        KeyPressed();
        ReadKey();
        GetMouseX();
        Delay(0);
        CloseGraph();
    }, script);
    using K = gt::CallKind;
    const std::vector<gt::Call> all = {
        command("InitGraph", {3, 4}, "TITLU"),
        command("SetColor", {300}),
        command("SetLineStyle", {5, 4294901760, 9}),
        command("Line", {1, -2, 3, 4}),
        command("OutTextXY", {5, 6}, ""),
        looked(K::Query, "GetMaxY", 479),
        looked(K::Query, "KeyPressed", 1),
        looked(K::KeyRead, "ReadKey", 'a'),
        looked(K::Query, "GetMouseX", 0),
        command("Delay", {0}),
        command("CloseGraph", {}),
    };
    EXPECT_EQ(gt::calls(), all);
    EXPECT_EQ(gt::to_text(gt::calls()),
              (std::vector<std::string>{"InitGraph(3, 4, \"TITLU\")", "SetColor(300)",
                                        "SetLineStyle(5, 4294901760, 9)", "Line(1, -2, 3, 4)",
                                        "OutTextXY(5, 6, \"\")", "GetMaxY() = 479", "KeyPressed() = 1",
                                        "ReadKey() = 97", "GetMouseX() = 0", "Delay(0)", "CloseGraph()"}));
    std::vector<gt::Call> commands_only;
    for (const gt::Call& call : all)
        if (call.kind == K::Command) commands_only.push_back(call);
    EXPECT_EQ(gt::commands(), commands_only);
}

TEST(Trace, OnlyWhenTheScriptAsksAndAfreshForEachRun) {
    auto program = +[] {
        InitGraph(DRIVER_256, MODE_640x480, "T");
        ClearDevice();
        CloseGraph();
    };
    gt::Script traced;
    traced.trace = true;
    gt::run(program, traced);
    EXPECT_EQ(gt::calls().size(), 3u);
    gt::run(program, traced);
    EXPECT_EQ(gt::calls().size(), 3u);
    gt::run(program, gt::Script{});
    EXPECT_TRUE(gt::calls().empty());
}
