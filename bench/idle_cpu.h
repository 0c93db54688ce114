// What a program costs in a real window while nothing happens (a key-driven
// program waiting in ReadKey, jointed_arm with the pointer still) or while it
// runs by itself (ic_engine): its CPU time over a stretch of wall-clock
// time.
#pragma once

#include <string>
#include <vector>

// A program to measure: its name among the results, its path, and what it
// adds to the environment ("NAME=VALUE").
struct MeasuredProgram {
    std::string name;
    std::string path;
    std::vector<std::string> environment;
};

struct IdleCost {
    std::string program;  // the name it was measured under
    double cpu_seconds = 0;
    double wall_seconds = 0;
    std::string failure;  // why it was not measured, or ""
};

// Starts each program on the current DISPLAY at once, lets them settle,
// then measures them all over the same `seconds`.
std::vector<IdleCost> measure_idle_programs(const std::vector<MeasuredProgram>& programs, double seconds);
