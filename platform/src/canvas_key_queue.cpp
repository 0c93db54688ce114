#include "platform/src/canvas_key_queue.h"

std::optional<std::string> PageKeyQueue::start(const std::vector<ReplayRun>& replay) {
    keys_.clear();
    replaying_ = false;
    std::deque<PendingKey> replayed;
    for (const ReplayRun& run : replay) {
        const auto key = parse_key_token(run.token);
        if (!key || run.count < 1) return run.token;
        replayed.push_back(PendingKey{*key, {}, run.count});
    }
    keys_ = std::move(replayed);
    replaying_ = !keys_.empty();
    return std::nullopt;
}

void PageKeyQueue::typed(const KeyEvent& event, std::vector<std::string> tokens) {
    TokenKey key;
    key.event = event;
    keys_.push_back(PendingKey{key, std::move(tokens)});
}

void PageKeyQueue::on_screen(const std::string& token) {
    if (const auto key = parse_key_token(token)) keys_.push_back(PendingKey{*key, {token}});
}

void PageKeyQueue::deliver(EventSink& sink, const std::function<void(const std::string&)>& given) {
    while (!keys_.empty() && !(replaying_ && sink.keys_queued())) {
        PendingKey& next = keys_.front();
        if (next.key.through_key_table) {
            sink.key_event(next.key.event);
        } else {
            sink.key_codes(next.key.codes, next.key.count);
        }
        for (const std::string& token : next.tokens) given(token);
        if (--next.count == 0) keys_.pop_front();
    }
    if (replaying_ && keys_.empty() && !sink.keys_queued()) replaying_ = false;
}
