// The check a key storm makes of a key-driven program that builds every
// frame from its state: after each key every value is within its limits,
// and the frame the key left on the screen is the state drawn afresh, with
// everything that follows from its inputs recomputed, in a window of its own.
//
// The fresh drawings are runs of their own, so they wait for the end of each
// run of the program; a frame that is the same page for the same drawing key
// as the one checked before it is not kept again, and a drawing key drawn
// once is not drawn again.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graph.h"
#include "graph_testing.h"
#include "tests/reliability/storm.h"

namespace reliability {

// What the check needs to know of one program.
template <typename State>
struct DrawnProgram {
    const char* name;
    void (*run)();
    int mode;  // of the window the program opens
    // The program's state as it is now.
    State (*capture)();
    // Empty when every value of the state is within its limits, else the
    // first that is not.
    std::string (*limits_problem)(const State&);
    // Everything the picture depends on: states with the same key are drawn
    // alike.
    std::string (*drawing_key)(const State&);
    // Puts a state back into the program and recomputes from its inputs
    // what follows from them. Empty when the recomputed values are the
    // state's own, else what differs.
    std::string (*load)(const State&);
    // The colour the picture is drawn on, and the drawing of the loaded
    // state over it.
    int (*background)();
    void (*draw)();
};

template <typename State>
class DrawnStateStorm {
public:
    // A storm of at least `codes` codes from KeyStorm(seed).
    DrawnStateStorm(const DrawnProgram<State>& program, uint64_t seed, int codes)
        : program_(program), seed_(seed), codes_(codes), storm_(program.run, seed, KeyStorm(seed).keys(codes)) {}

    // Whether the page the key just handled left must be the state drawn
    // afresh; asked after every key. Unset: whenever the key drew a frame (a
    // key that drew none opened a help screen, the credits or the editor).
    std::function<bool()> shows_state;
    // Called as each run starts, and after each key with the state (for the
    // figures of how far the storm took the program).
    std::function<void()> before_run;
    std::function<void(const State&)> on_key;
    // Whether the runs record the call trace (for `shows_state`).
    bool trace = false;

    // Runs the storm; a failure names the seed, the run and the code.
    void run() {
        storm_.before_run = [&] {
            frames_since_key_ = 0;
            checkpoints_.clear();
            if (before_run) before_run();
        };
        storm_.on_frame = [&](int) { ++frames_since_key_; };
        storm_.on_read_key = [&](int keys_read) { check_key(keys_read); };
        storm_.after_run = [&] { check_frames(); };
        storm_.trace = trace;
        storm_.run();
        EXPECT_EQ(problem_, "");
        EXPECT_GE(storm_.codes(), codes_);
    }

    // "NAME storm: seed S, C codes, R runs ended by ESC; the frame checked
    // after K keys: N changes, D drawn afresh", for the test's figures.
    std::string summary() const {
        return std::string(program_.name) + " storm: seed " + std::to_string(seed_) + ", " +
               std::to_string(storm_.codes()) + " codes, " + std::to_string(storm_.runs()) +
               " runs ended by ESC; the frame checked after " + std::to_string(keys_checked_) + " keys: " +
               std::to_string(checked_) + " changes, " + std::to_string(drawn_afresh_) + " drawn afresh";
    }

private:
    struct Checkpoint {
        int keys_read;
        uint64_t page_hash;
        State state;
    };

    void check_key(int keys_read) {
        if (!problem_.empty()) return;
        const State state = program_.capture();
        const std::string limits = program_.limits_problem(state);
        if (!limits.empty()) problem_ = limits + "; " + storm_.where(keys_read);
        if (on_key) on_key(state);
        const bool shown = shows_state ? shows_state() : frames_since_key_ > 0;
        frames_since_key_ = 0;
        if (!shown) return;
        ++keys_checked_;
        const uint64_t hash = visual_page_hash();
        if (!checkpoints_.empty() && checkpoints_.back().page_hash == hash &&
            program_.drawing_key(checkpoints_.back().state) == program_.drawing_key(state))
            return;
        checkpoints_.push_back({keys_read, hash, state});
    }

    void draw_afresh() {
        SetBkColor(program_.background());
        ClearDevice();
        program_.draw();
    }

    // Each kept frame against its state drawn afresh, all in one window.
    void check_frames() {
        if (!problem_.empty()) return;
        const Checkpoint* wrong = nullptr;
        std::vector<uint8_t> expected;
        run_reference(program_.mode, [&] {
            for (const Checkpoint& c : checkpoints_) {
                ++checked_;
                const std::string recomputed = program_.load(c.state);
                if (!recomputed.empty()) {
                    problem_ = recomputed + "; " + storm_.where(c.keys_read);
                    return;
                }
                const std::string key = program_.drawing_key(c.state);
                auto found = fresh_hashes_.find(key);
                if (found == fresh_hashes_.end()) {
                    draw_afresh();
                    found = fresh_hashes_.emplace(key, page_hash(graph_testing::page(graph_testing::active_page())))
                                .first;
                    ++drawn_afresh_;
                }
                if (found->second != c.page_hash) {
                    wrong = &c;
                    draw_afresh();
                    expected = graph_testing::page(graph_testing::active_page());
                    return;
                }
            }
        });
        if (wrong == nullptr) return;
        // Replayed once the reference window is closed, to show the pixels.
        const std::vector<uint8_t> shown = storm_.replay_page(wrong->keys_read);
        problem_ = "the frame is not the state drawn afresh (" +
                   page_difference(shown, expected, graph_testing::width()) + "); " + storm_.where(wrong->keys_read);
    }

    DrawnProgram<State> program_;
    uint64_t seed_;
    int codes_;
    KeyDrivenStorm storm_;
    std::string problem_;
    int frames_since_key_ = 0;
    std::vector<Checkpoint> checkpoints_;
    std::map<std::string, uint64_t> fresh_hashes_;
    int keys_checked_ = 0, checked_ = 0, drawn_afresh_ = 0;
};

}  // namespace reliability
