#include "platform/src/canvas_key_queue.h"

#include <algorithm>

std::optional<std::string> PageKeyQueue::start(const std::vector<ReplayRun>& replay) {
    replay_.clear();
    page_keys_.clear();
    given_.clear();
    replaying_ = false;
    std::deque<PendingKey> replayed;
    for (const ReplayRun& run : replay) {
        const auto key = parse_key_token(run.token);
        if (!key || run.count < 1 || run.frame < replay_on_read) return run.token;
        replayed.push_back(PendingKey{*key, {run.token}, run.count, run.frame, true});
    }
    // In the order they are due, as the snapshot tool orders its keys.
    std::stable_sort(replayed.begin(), replayed.end(),
                     [](const PendingKey& a, const PendingKey& b) { return a.frame < b.frame; });
    replay_ = std::move(replayed);
    replaying_ = std::any_of(replay_.begin(), replay_.end(),
                             [](const PendingKey& key) { return key.frame == replay_on_read; });
    return std::nullopt;
}

void PageKeyQueue::typed(const KeyEvent& event, std::vector<std::string> tokens) {
    TokenKey key;
    key.event = event;
    page_keys_.push_back(PendingKey{key, std::move(tokens)});
}

void PageKeyQueue::on_screen(const std::string& token) {
    if (const auto key = parse_key_token(token)) page_keys_.push_back(PendingKey{*key, {token}});
}

void PageKeyQueue::give(EventSink& sink, const PendingKey& key) {
    GivenKey given;
    given.first = sink.keys_pushed();
    if (key.key.through_key_table) {
        sink.key_event(key.key.event);
    } else {
        sink.key_codes(key.key.codes, key.key.count);
    }
    given.end = sink.keys_pushed();
    given.codes = token_codes(key.key);
    given.tokens = key.tokens;
    given.replayed = key.replayed;
    given_.push_back(std::move(given));
}

void PageKeyQueue::deliver(EventSink& sink, int frames, bool held) {
    while (!replay_.empty()) {
        PendingKey& next = replay_.front();
        const bool due = next.frame == replay_on_read ? !sink.keys_queued() : next.frame <= frames;
        if (!due) break;
        give(sink, next);
        if (--next.count == 0) replay_.pop_front();
    }
    const bool read_replay_left =
        std::any_of(replay_.begin(), replay_.end(), [](const PendingKey& key) { return key.frame == replay_on_read; });
    if (replaying_ && !read_replay_left && !sink.keys_queued()) replaying_ = false;
    if (held || replaying_) return;
    for (const PendingKey& key : page_keys_) give(sink, key);
    page_keys_.clear();
}

void PageKeyQueue::key_read(int64_t key, int frame, const std::function<void(const KeyRead&)>& done) {
    // Keys given before this one and not over were passed over: what of
    // them was not read, a full queue dropped.
    while (!given_.empty() && given_.front().end <= key) {
        done(outcome(given_.front()));
        given_.pop_front();
    }
    if (given_.empty() || key < given_.front().first) return;  // no key of the page's
    GivenKey& given = given_.front();
    if (given.read.empty()) given.frame = frame;
    given.read.push_back(key);
    if (key + 1 < given.end) return;  // its next key is still to be read
    done(outcome(given));
    given_.pop_front();
}

// Read whole, a key is what the page was told it was; part of it (one key
// of Ctrl+Alt+digit's two), the codes read as raw tokens.
KeyRead PageKeyQueue::outcome(const GivenKey& given) {
    KeyRead outcome;
    outcome.frame = given.frame;
    outcome.replayed = given.replayed;
    const int64_t keys = given.end - given.first;
    if (keys > 0 && static_cast<int64_t>(given.read.size()) == keys) {
        outcome.tokens = given.tokens;
        return outcome;
    }
    for (const int64_t number : given.read) {
        int at = 0;
        for (int64_t n = given.first; n < number; ++n) at += key_length(given.codes, at);
        outcome.tokens.push_back(raw_key_token(given.codes.codes + at, key_length(given.codes, at)));
    }
    return outcome;
}
