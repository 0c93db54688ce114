// The keys on their way from the page to the program in the browser: the
// keys of the page's address, replayed first, then the keys typed and the
// presses of the page's on-screen keys, in the order they come. Without a
// browser, so that a test can feed it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/src/backend.h"
#include "platform/src/key_tokens.h"

// One run of an address's keys: a token given `count` times.
struct ReplayRun {
    std::string token;
    int count = 1;
};

class PageKeyQueue {
public:
    // Starts afresh with the keys of an address, checked whole before any of
    // them is queued: when a token cannot be read or a count is below 1,
    // nothing is queued and that token is returned.
    std::optional<std::string> start(const std::vector<ReplayRun>& replay);
    // A key typed on the page, and the tokens the page is told it was.
    void typed(const KeyEvent& event, std::vector<std::string> tokens);
    // One press of an on-screen key, by its token; a token that cannot be
    // read is passed over.
    void on_screen(const std::string& token);
    // Gives `sink` the keys that may go now: while a replay lasts, one key at
    // a time, each once the program has read every code before it (keys
    // typed meanwhile wait behind it); after it, all of them. `given` hears
    // the tokens of each key given that the page is to know of (every key
    // but the replay's), as the key is queued.
    void deliver(EventSink& sink, const std::function<void(const std::string&)>& given);
    // A replay lasts until the program has read all of it.
    bool replaying() const { return replaying_; }

private:
    // A key on its way, `count` times over.
    struct PendingKey {
        TokenKey key;
        std::vector<std::string> tokens;  // what the page is told it was (none: nothing)
        int count = 1;
    };

    std::deque<PendingKey> keys_;
    bool replaying_ = false;
};
