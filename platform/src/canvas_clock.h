// The programs' clock in the browser: the one Delay, WaitUntilMicros and
// ClockMicros read, run as the page's time controls say. It runs `speed`
// times as fast as real time; paused, it stands still, and each step asked
// for lets it run until the program shows its next frame (its next
// SetVisualPage). While a program runs forward to the frame of a page's
// address, it moves only by the program's waits, each passing at once, as
// the headless backend's clock does. Without a browser, so that a test can
// give it a time source and controls of its own.
#pragma once

#include <cstdint>

// What the page's time controls say at one look.
struct TimeControls {
    bool paused = false;
    double speed = 1;  // anything but a number above 0 is taken as 1
    int new_steps = 0;  // steps asked for since the last look
};

// Where the clock learns real time and the page's controls.
class PageTime {
public:
    virtual ~PageTime() = default;
    // Microseconds on a steady clock.
    virtual int64_t real_micros() = 0;
    // The controls now; the steps asked for are taken by the look.
    virtual TimeControls look() = 0;
};

class ProgramClock {
public:
    // `page` must outlive the clock.
    explicit ProgramClock(PageTime& page) : page_(page) {}

    // Starts at real time now, then follows the controls.
    void start();
    // Looks at the page's controls: pause, speed, steps.
    void follow();
    // The program set its visual page (a frame): a step that ran ends, and
    // the clock stands still from this very moment unless another step is
    // waiting.
    void visual_page_set();
    // Runs ahead until caught_up(): the clock stands still in real time and
    // moves only by pass(); the controls' pause waits until then, and steps
    // asked for meanwhile are forgotten.
    void run_ahead();
    bool ahead() const { return ahead_; }
    // Running ahead: `micros` pass at once.
    void pass(int64_t micros);
    // Goes on from where running ahead left it, as the controls say.
    void caught_up();
    // Paused and not running a step (nor running ahead): the program is to
    // wait.
    bool held() const { return paused_ && !stepping_ && !ahead_; }
    int64_t now_micros();
    // The real time in which `micros` of this clock pass; while it stands
    // still, as much real time.
    int64_t real_micros_for(int64_t micros) const;

private:
    void set_rate(double rate);

    PageTime& page_;
    // clock_at_ when real time was real_at_, then running `rate_` times as
    // fast (0: standing still).
    int64_t clock_at_ = 0;
    int64_t real_at_ = 0;
    double rate_ = 1;
    double speed_ = 1;
    bool paused_ = false;
    bool stepping_ = false;  // a step runs until the next frame is shown
    bool ahead_ = false;
    int steps_ = 0;          // steps asked for and not yet run
};
