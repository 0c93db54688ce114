// The heaviest key of each key-driven program: the CPU time from ReadKey
// returning the key to the program's next ReadKey, headless, trace off.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>
#include <vector>

#include "bench/benchmarks.h"
#include "graph_testing.h"
#include "tools/registry/registry.h"

namespace {

// The thread's CPU time, in seconds: what the key costs, whatever else the
// machine runs meanwhile.
double cpu_now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct KeyCase {
    KeyBenchmark benchmark;
    void (*program)();
    std::string tokens;  // the keys of one run
    uint8_t timed_code;  // the key whose handling is timed
};

// Each run starts from the program's start state. p moves every key-driven
// machine (a cylinder's stroke, or the wheel); sixteen times stays within
// every limit, so every key moves it.
const std::vector<KeyCase>& key_cases() {
    static const std::vector<KeyCase> cases = [] {
        std::vector<KeyCase> cases;
        for (const auto& program : registry::programs()) {
            if (program.kind != registry::Kind::keys) continue;
            const std::string name = program.name;
            cases.push_back({{"key/" + name + " p", name + " p", program.width, program.height}, program.run,
                             "p p p p p p p p p p p p p p p p", 'p'});
        }
        // ";" is F1's second code: the main help screen's text; x dismisses it.
        const auto* cab_lift = registry::find("cab_lift");
        cases.push_back({{"key/cab_lift help screen", "cab_lift help screen", cab_lift->width, cab_lift->height},
                         cab_lift->run, "; x ; x ; x ; x ; x ; x ; x ; x", ';'});
        return cases;
    }();
    return cases;
}

// One run of the program per iteration; its time is the mean over the run
// of the timed keys, leaving out the first (caches still cold).
void key_handling(benchmark::State& state, const KeyCase* key_case) {
    graph_testing::Script script;
    script.tokens(key_case->tokens);
    std::vector<double> read_at;  // when ReadKey was called after N codes
    read_at.reserve(script.keys.size() * 2 + 8);
    graph_testing::Hooks hooks;
    hooks.on_read_key = [&](int keys_read) {
        if (size_t(keys_read) == read_at.size()) read_at.push_back(cpu_now());
    };
    for (auto _ : state) {
        read_at.clear();
        graph_testing::run_with(key_case->program, script, hooks);
        double total = 0;
        int timed = 0;
        bool first = true;
        for (size_t code = 1; code < read_at.size() && code <= script.keys.size(); ++code) {
            if (script.keys[code - 1].codes[0] != key_case->timed_code) continue;
            if (!first) {
                total += read_at[code] - read_at[code - 1];
                ++timed;
            }
            first = false;
        }
        if (timed == 0) return state.SkipWithError("the program read none of the timed keys");
        state.SetIterationTime(total / timed);
    }
}

}  // namespace

void register_key_benchmarks() {
    for (const KeyCase& c : key_cases())
        benchmark::RegisterBenchmark(c.benchmark.name.c_str(), key_handling, &c)->UseManualTime()->Iterations(3);
}

const std::vector<KeyBenchmark>& key_benchmarks() {
    static const std::vector<KeyBenchmark> benchmarks = [] {
        std::vector<KeyBenchmark> list;
        for (const KeyCase& c : key_cases()) list.push_back(c.benchmark);
        return list;
    }();
    return benchmarks;
}
