// The SDL window backend, built over a clock of the caller's: the steady
// clock for the programs (window_backend()), a clock of its own for a test,
// which then decides when a refresh has passed or a key's text is late.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/src/backend.h"

class Clock {
public:
    virtual ~Clock() = default;
    // Microseconds; never going back.
    virtual int64_t now_micros() = 0;
    // Lets `micros` microseconds pass.
    virtual void sleep(int64_t micros) = 0;
};

// The machine's steady clock, sleeping for real.
Clock& steady_clock();

// A backend over `clock`, which must outlive it. SDL has one video
// subsystem per process: only one SDL backend may be open at a time.
std::unique_ptr<Backend> make_sdl_backend(Clock& clock);
