#include "platform/src/canvas_clock.h"

void ProgramClock::start() {
    paused_ = stepping_ = ahead_ = false;
    steps_ = 0;
    speed_ = 1;
    clock_at_ = real_at_ = page_.real_micros();
    rate_ = 1;
    follow();
}

void ProgramClock::follow() {
    const TimeControls controls = page_.look();
    paused_ = controls.paused;
    speed_ = controls.speed > 0 ? controls.speed : 1;
    steps_ += controls.new_steps;
    if (!paused_ || ahead_) steps_ = 0;
    if (paused_ && !stepping_ && steps_ > 0) {
        --steps_;
        stepping_ = true;
    }
    set_rate(held() || ahead_ ? 0 : speed_);
}

void ProgramClock::run_ahead() {
    ahead_ = true;
    set_rate(0);
}

void ProgramClock::pass(int64_t micros) {
    if (ahead_) clock_at_ += micros;
}

void ProgramClock::caught_up() {
    ahead_ = false;
    follow();
}

void ProgramClock::visual_page_set() {
    if (!stepping_) return;
    stepping_ = false;
    follow();
}

void ProgramClock::set_rate(double rate) {
    if (rate == rate_) return;
    clock_at_ = now_micros();
    real_at_ = page_.real_micros();
    rate_ = rate;
}

int64_t ProgramClock::now_micros() {
    return clock_at_ + static_cast<int64_t>(static_cast<double>(page_.real_micros() - real_at_) * rate_);
}

int64_t ProgramClock::real_micros_for(int64_t micros) const {
    return rate_ > 0 ? static_cast<int64_t>(static_cast<double>(micros) / rate_) : micros;
}
