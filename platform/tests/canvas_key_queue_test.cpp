// The browser's keys on their way to the program, without a browser: a
// program's key queue as the core keeps it, and what the page hears of the
// keys the program reads.
#include "platform/src/canvas_key_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;
using Tokens = std::vector<std::string>;

// The core's side: keys go through the key table into a key queue.
struct Program : EventSink {
    KeyQueue queue;
    void key_event(const KeyEvent& event) override { queue.push(translate_key(event)); }
    void key_codes(const uint8_t* codes, int count) override { queue.push_key(codes, count); }
    void close_box() override {}
    void mouse_moved(int, int) override {}
    bool keys_queued() const override { return !queue.empty(); }
    int64_t keys_pushed() const override { return queue.keys_pushed(); }
};

KeyEvent typed_key(KeyId id, int typed, bool ctrl = false, bool alt = false) {
    KeyEvent event;
    event.key = id;
    event.typed = typed;
    event.ctrl = ctrl;
    event.alt = alt;
    return event;
}

// What the page hears of one key: its tokens at a frame, "(replayed)" after
// them for the address's own.
std::string heard(const KeyRead& read) {
    std::string text;
    for (const std::string& token : read.tokens) text += token + " ";
    text += "@" + std::to_string(read.frame);
    if (read.replayed) text += " (replayed)";
    return text;
}

class PageKeys : public testing::Test {
protected:
    void deliver(bool held = false) { keys.deliver(program, frames, held); }

    // Reads `count` codes, as ReadKey would, at the current frame.
    Codes read(int count) {
        Codes codes;
        for (int i = 0; i < count; ++i) {
            const int64_t key = program.queue.next_key();
            codes.push_back(program.queue.pop());
            if (key >= 0) keys.key_read(key, frames, [this](const KeyRead& read) { page.push_back(heard(read)); });
        }
        return codes;
    }
    Codes read_all() { return read(program.queue.size()); }

    PageKeyQueue keys;
    Program program;
    int frames = 0;
    Tokens page;  // what the page heard
};

// A key-driven program's replay reaches it one key at a time, each once it
// has read every code before it, so that no key of it is dropped from a
// full queue; a key typed meanwhile waits behind it.
TEST_F(PageKeys, AReplayGoesOneKeyAtATimeAsTheProgramReads) {
    ASSERT_EQ(keys.start({{"p", 2}, {"#0,59", 1}, {"CLOSE", 1}}), std::nullopt);
    EXPECT_TRUE(keys.replaying());
    keys.typed(typed_key(KeyId::X, 'x'), {"x"});
    const Codes expected[] = {{'p'}, {'p'}, {0, 59}, {0, 107}};
    for (const Codes& codes : expected) {
        EXPECT_TRUE(keys.replaying()) << "over before the program read its last key";
        deliver();
        deliver();  // nothing more while the program has not read the key
        EXPECT_EQ(read_all(), codes);
    }
    deliver();
    EXPECT_FALSE(keys.replaying());
    EXPECT_EQ(read_all(), Codes{'x'});
    EXPECT_EQ(page, (Tokens{"p @0 (replayed)", "p @0 (replayed)", "#0,59 @0 (replayed)", "CLOSE @0 (replayed)",
                            "x @0"}));
}

TEST_F(PageKeys, AReplayWithAKeyThatCannotBeGivenIsRefusedWhole) {
    struct Case {
        const char* what;
        std::vector<ReplayRun> replay;
        const char* refused;
    };
    const Case cases[] = {
        {"an unknown name", {{"p", 1}, {"F13", 1}, {"q", 1}}, "F13"},
        {"a count of 0", {{"p", 1}, {"q", 0}}, "q"},
        {"an empty token", {{"", 1}}, ""},
        {"a raw code above 255", {{"#256", 3}}, "#256"},
        {"a frame below 0", {{"a", 1, 5}, {"z", 1, -2}}, "z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys.typed(typed_key(KeyId::A, 'a'), {"a"});  // from before: a fresh start forgets it
        EXPECT_EQ(keys.start(c.replay), std::string(c.refused));
        EXPECT_FALSE(keys.replaying());
        frames = 10;
        deliver();
        EXPECT_EQ(read_all(), Codes{});
    }
    EXPECT_EQ(page, Tokens{});
}

// Without a replay every key goes at once, typed keys and on-screen presses
// in the order they came, and the page hears the tokens of each as the
// program reads it.
TEST_F(PageKeys, WithoutAReplayKeysGoAtOnceInTheirOrder) {
    ASSERT_EQ(keys.start({}), std::nullopt);
    EXPECT_FALSE(keys.replaying());
    keys.on_screen("F1");
    keys.typed(typed_key(KeyId::A, 'a'), {"a"});
    keys.on_screen("no such key");  // passed over
    keys.typed(typed_key(KeyId::Character, 0xE9), {"#233"});
    keys.on_screen("#0,59");
    deliver();
    EXPECT_EQ(page, Tokens{}) << "heard of before the program read them";
    frames = 4;
    EXPECT_EQ(read_all(), (Codes{0, 59, 'a', 0xE9, 0, 59}));
    EXPECT_EQ(page, (Tokens{"F1 @4", "a @4", "#233 @4", "#0,59 @4"}));
}

// A burst of keys overflows the program's queue of 31 codes, which drops
// the oldest whole keys: the page hears only of the keys the program reads,
// and of the address's keys that were dropped (with no tokens), so that its
// address never holds a key the program did not read. Of a key event that
// gave two keys, a key read alone is heard of as its raw codes.
TEST_F(PageKeys, KeysAFullQueueDropsAreNeverHeardOf) {
    ASSERT_EQ(keys.start({{"p", 3, 0}}), std::nullopt);
    deliver();
    // 36 codes: the three p and the first key of Ctrl+Alt+1 (two two-code
    // keys, the second 0 120) make the room for the last five.
    keys.typed(typed_key(KeyId::Digit1, '1', true, true), {"C-A-1"});
    for (int i = 0; i < 19; ++i) keys.typed(typed_key(KeyId::M, 'm'), {"m"});
    for (int i = 0; i < 10; ++i) keys.on_screen("n");
    deliver();
    const Codes codes = read_all();
    ASSERT_EQ(codes.size(), 31u);
    EXPECT_EQ(Codes(codes.begin(), codes.begin() + 3), (Codes{0, 120, 'm'}));
    Tokens expected = {"@0 (replayed)", "@0 (replayed)", "@0 (replayed)", "#0,120 @0"};
    for (int i = 0; i < 19; ++i) expected.push_back("m @0");
    for (int i = 0; i < 10; ++i) expected.push_back("n @0");
    EXPECT_EQ(page, expected);

    // Read whole, Ctrl+Alt+1 is heard of once, when its second key is read.
    page.clear();
    keys.typed(typed_key(KeyId::Digit1, '1', true, true), {"C-A-1"});
    deliver();
    read(2);
    EXPECT_EQ(page, Tokens{});
    read(2);
    EXPECT_EQ(page, Tokens{"C-A-1 @0"});
}

// An animation's replay: its keys go all at once when their frame has come,
// whatever the program has read (so a burst drops what it drops, as in the
// snapshot tool's run); the page's own keys wait while they are held (the
// program runs forward to the address's frame), then go at once.
TEST_F(PageKeys, AnAnimationsReplayGoesAtItsFrames) {
    ASSERT_EQ(keys.start({{"z", 1, 7}, {"a", 2, 3}, {"#0,59", 1, 3}}), std::nullopt);
    EXPECT_FALSE(keys.replaying()) << "keys at frames never hold the page's own";
    keys.typed(typed_key(KeyId::X, 'x'), {"x"});
    for (frames = 0; frames < 3; ++frames) {
        deliver(true);
        EXPECT_EQ(read_all(), Codes{}) << "frame " << frames;
    }
    deliver(true);
    frames = 5;
    EXPECT_EQ(read_all(), (Codes{'a', 'a', 0, 59}));
    deliver(false);
    frames = 6;
    EXPECT_EQ(read_all(), Codes{'x'});
    frames = 7;
    deliver(false);
    EXPECT_EQ(read_all(), Codes{'z'});
    EXPECT_EQ(page, (Tokens{"a @5 (replayed)", "a @5 (replayed)", "#0,59 @5 (replayed)", "x @6", "z @7 (replayed)"}));
}

}  // namespace
