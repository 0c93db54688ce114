// The keys on their way from the page to the program in the browser: the
// keys of the page's address, replayed first (or, in an animation, at the
// frames they are due), then the keys typed and the presses of the page's
// on-screen keys, in the order they come; and, once the program reads them,
// which keys these were, for the page's address. Without a browser, so that
// a test can feed it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/src/backend.h"
#include "platform/src/key_tokens.h"

// A replayed key's frame when it goes as the program reads the keys before
// it (a key-driven program's address).
constexpr int replay_on_read = -1;

// One run of an address's keys: a token given `count` times, as the program
// reads them, or all at once when `frame` frames have been shown.
struct ReplayRun {
    std::string token;
    int count = 1;
    int frame = replay_on_read;
};

// What became of one key the page gave the program (or of one of the
// address's): the tokens to write for what the program read of it, and the
// frame it read it at; no tokens when none of it was read (a full queue
// dropped it).
struct KeyRead {
    std::vector<std::string> tokens;
    int frame = 0;
    bool replayed = false;  // one of the address's keys
};

class PageKeyQueue {
public:
    // Starts afresh with the keys of an address, checked whole before any of
    // them is queued: when a token cannot be read, a count is below 1 or a
    // frame below 0, nothing is queued and that token is returned.
    std::optional<std::string> start(const std::vector<ReplayRun>& replay);
    // A key typed on the page, and the tokens the page is told it was.
    void typed(const KeyEvent& event, std::vector<std::string> tokens);
    // One press of an on-screen key, by its token; a token that cannot be
    // read is passed over.
    void on_screen(const std::string& token);
    // Gives `sink` the keys that may go now, `frames` frames having been
    // shown. The address's keys go first: those due at a frame all at once
    // when it has come (as the snapshot tool gives them), the others one at
    // a time, each once the program has read every code before it. The
    // page's own keys go after them, all at once, unless they are `held`
    // (while a program runs forward to an address's frame) or a replay of
    // the second kind lasts.
    void deliver(EventSink& sink, int frames, bool held);
    // The program read the first code of key `key` (its number in the
    // sink's queue) at frame `frame`: `done` hears of each key given that
    // is over, in the order they were given: read whole, or passed over by
    // the program (a full queue dropped what of it was not read).
    void key_read(int64_t key, int frame, const std::function<void(const KeyRead&)>& done);
    // A replay of the second kind lasts until the program has read all of it.
    bool replaying() const { return replaying_; }

private:
    // A key on its way, `count` times over.
    struct PendingKey {
        TokenKey key;
        std::vector<std::string> tokens;  // what the page is told it was
        int count = 1;
        int frame = replay_on_read;  // a replayed key's
        bool replayed = false;
    };
    // A key given to the program: the numbers of the queue's keys it became
    // (a key event may give two), and which of them have been read.
    struct GivenKey {
        int64_t first = 0;
        int64_t end = 0;
        KeyCodes codes;
        std::vector<std::string> tokens;
        bool replayed = false;
        std::vector<int64_t> read;  // the numbers read, in order
        int frame = 0;              // when the first was read
    };

    void give(EventSink& sink, const PendingKey& key);
    static KeyRead outcome(const GivenKey& given);

    std::deque<PendingKey> replay_;
    std::deque<PendingKey> page_keys_;
    std::deque<GivenKey> given_;
    bool replaying_ = false;
};
