// The programs' clock in the browser, on a time source of the test's own:
// real time moves only when the test moves it, and the page's controls are
// whatever the test sets.
#include "platform/src/canvas_clock.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct FakePage : PageTime {
    int64_t real = 5'000'000;
    TimeControls controls;
    int64_t real_micros() override { return real; }
    TimeControls look() override {
        TimeControls now = controls;
        controls.new_steps = 0;  // a look takes them
        return now;
    }
};

class CanvasClock : public testing::Test {
protected:
    void SetUp() override { clock.start(); }
    // Real time passes; returns how far the programs' clock went meanwhile.
    int64_t pass(int64_t micros) {
        const int64_t before = clock.now_micros();
        page.real += micros;
        return clock.now_micros() - before;
    }
    void step() { ++page.controls.new_steps; }

    FakePage page;
    ProgramClock clock{page};
};

TEST_F(CanvasClock, RunsAtTheSpeedTheControlsSay) {
    EXPECT_EQ(clock.now_micros(), page.real) << "starts at real time";
    EXPECT_EQ(pass(10'000), 10'000);
    page.controls.speed = 0.25;
    clock.follow();
    EXPECT_EQ(pass(10'000), 2'500);
    EXPECT_EQ(clock.real_micros_for(1'000), 4'000) << "a wait of 1 ms takes four times as long";
    page.controls.speed = 0.5;
    clock.follow();
    EXPECT_EQ(pass(10'000), 5'000);
    EXPECT_EQ(clock.real_micros_for(1'000), 2'000);
}

// A speed that is no number above 0 is taken as 1, and the clock never
// jumps when the speed changes.
TEST_F(CanvasClock, ASpeedThatIsNoSpeedIsTakenAsOne) {
    for (double speed : {0.0, -2.0, std::nan("")}) {
        SCOPED_TRACE(speed);
        page.controls.speed = 0.5;
        clock.follow();
        pass(1'000);
        const int64_t before = clock.now_micros();
        page.controls.speed = speed;
        clock.follow();
        EXPECT_EQ(clock.now_micros(), before);
        EXPECT_EQ(pass(1'000), 1'000);
    }
}

TEST_F(CanvasClock, PausedItStandsStillAndGoesOnFromWhereItStood) {
    pass(3'000);
    page.controls.paused = true;
    clock.follow();
    EXPECT_TRUE(clock.held());
    const int64_t stood = clock.now_micros();
    EXPECT_EQ(pass(1'000'000), 0);
    EXPECT_EQ(clock.real_micros_for(10'000), 10'000) << "a wait while standing still";
    page.controls.paused = false;
    clock.follow();
    EXPECT_FALSE(clock.held());
    EXPECT_EQ(clock.now_micros(), stood);
    EXPECT_EQ(pass(2'000), 2'000);
}

// Each step runs the clock until the program sets its visual page; steps
// asked for while one runs wait their turn; unpausing forgets them.
TEST_F(CanvasClock, EachStepRunsUntilTheNextFrame) {
    page.controls.paused = true;
    clock.follow();
    clock.visual_page_set();  // no step runs: nothing changes
    EXPECT_TRUE(clock.held());

    step();
    step();
    clock.follow();
    EXPECT_FALSE(clock.held());
    EXPECT_EQ(pass(7'000), 7'000);
    clock.visual_page_set();  // the first step's frame; the second starts at once
    EXPECT_FALSE(clock.held());
    EXPECT_EQ(pass(4'000), 4'000);
    clock.visual_page_set();
    EXPECT_TRUE(clock.held());
    EXPECT_EQ(pass(4'000), 0);

    page.controls.speed = 0.5;
    step();
    clock.follow();
    EXPECT_EQ(pass(4'000), 2'000) << "a step runs at the speed chosen";
    clock.visual_page_set();

    step();
    step();
    page.controls.paused = false;
    clock.follow();
    page.controls.paused = true;
    clock.follow();
    EXPECT_TRUE(clock.held()) << "steps asked for before the pause ended were kept";
}

// Running ahead to an address's frame, the clock moves only by the
// program's waits, each at once, whatever real time does and whatever the
// controls say; caught up, it goes on from there as they say: paused, it
// stands still, and steps asked for meanwhile were forgotten.
TEST_F(CanvasClock, RunningAheadItMovesOnlyByTheProgramsWaits) {
    struct Case {
        const char* what;
        bool paused;
        double speed;
        int64_t after_catching_up;  // clock time over 10 ms of real time
    };
    const Case cases[] = {{"running", false, 1, 10'000}, {"at a quarter", false, 0.25, 2'500},
                          {"paused", true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        page.controls = TimeControls{c.paused, c.speed, 0};
        clock.start();
        clock.run_ahead();
        const int64_t start = clock.now_micros();
        EXPECT_TRUE(clock.ahead());
        EXPECT_FALSE(clock.held()) << "a pause waits until the frame is reached";
        EXPECT_EQ(pass(50'000), 0);
        clock.pass(2'000);
        step();
        clock.follow();
        clock.pass(10'000);
        EXPECT_EQ(pass(50'000), 0);
        EXPECT_EQ(clock.now_micros(), start + 12'000);
        clock.visual_page_set();
        clock.caught_up();
        EXPECT_FALSE(clock.ahead());
        EXPECT_EQ(clock.held(), c.paused) << "the step asked for while running ahead was kept";
        EXPECT_EQ(clock.now_micros(), start + 12'000) << "it goes on from where it stood";
        clock.pass(5'000);
        EXPECT_EQ(clock.now_micros(), start + 12'000) << "a pass counts only while running ahead";
        EXPECT_EQ(pass(10'000), c.after_catching_up);
    }
}

}  // namespace
