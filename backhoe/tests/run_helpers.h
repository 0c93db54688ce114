// Running the program headless with a key script, and reading what it drew.
#pragma once

#include <string>
#include <vector>

#include "backhoe/backhoe.h"
#include "backhoe/state.h"
#include "graph_testing.h"

namespace backhoe::testing {

namespace gt = graph_testing;

// Runs the program with the keys of a token string ("p o 1 c ESC F1"),
// recording the trace.
inline gt::Ending run_keys(const std::string& tokens, const gt::Hooks& hooks = {}) {
    gt::Script script;
    script.trace = true;
    script.tokens(tokens);
    return gt::run_with(backhoe::run, script, hooks);
}

// The trace cut at each key read: segment 0 runs from the start to the first
// ReadKey, segment n from the n-th key to the next.
inline std::vector<std::vector<gt::Call>> trace_by_key() {
    std::vector<std::vector<gt::Call>> segments(1);
    for (const gt::Call& call : gt::calls()) {
        if (call.kind == gt::CallKind::KeyRead) segments.emplace_back();
        segments.back().push_back(call);
    }
    return segments;
}

inline int count_calls(const std::vector<gt::Call>& calls, const std::string& name) {
    int n = 0;
    for (const gt::Call& call : calls) n += call.name == name;
    return n;
}

// The Line and Circle calls of each part in the last drawing of all eight
// parts within a segment, indexed by part number: each part begins with its
// SetLineStyle.
inline std::vector<std::vector<gt::Call>> parts_of_last_frame(const std::vector<gt::Call>& calls) {
    std::vector<size_t> starts;
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "SetLineStyle") starts.push_back(i);
    std::vector<std::vector<gt::Call>> parts(part_count + 1);
    if (starts.size() < size_t(part_count)) return parts;
    starts.erase(starts.begin(), starts.end() - part_count);
    for (int p = 1; p <= part_count; ++p) {
        for (size_t i = starts[p - 1] + 1; i < calls.size(); ++i) {
            const gt::Call& call = calls[i];
            if (call.name == "Line" || call.name == "Circle") parts[p].push_back(call);
            else if (call.name != "SetColor" && call.kind != gt::CallKind::Query) break;
        }
    }
    return parts;
}

// The picture on the visual page.
inline std::vector<uint8_t> shown_picture() { return gt::page(gt::visual_page()); }

// The assembled machine as the program shows it after its start.
inline std::vector<uint8_t> start_picture() {
    run_keys("");
    return shown_picture();
}

}  // namespace backhoe::testing
