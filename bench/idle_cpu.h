// What a program costs in a real window while nothing happens (a key-driven
// program waiting in ReadKey, jointed_arm with the pointer still): its CPU
// time over a stretch of wall-clock time.
#pragma once

#include <string>
#include <vector>

struct IdleCost {
    std::string program;
    double cpu_seconds = 0;
    double wall_seconds = 0;
    std::string failure;  // why it was not measured, or ""
};

// Starts each program (paths) on the current DISPLAY at once, lets them
// settle, then measures them all over the same `seconds`.
std::vector<IdleCost> measure_idle_programs(const std::vector<std::string>& programs, double seconds);
