// The browser's keys on their way to the program, without a browser: a
// program's key queue as the core keeps it, and the tokens the page hears.
#include "platform/src/canvas_key_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Codes = std::vector<int>;

// The core's side: keys go through the key table into a key queue.
struct Program : EventSink {
    KeyQueue queue;
    void key_event(const KeyEvent& event) override { queue.push(translate_key(event)); }
    void key_codes(const uint8_t* codes, int count) override { queue.push_key(codes, count); }
    void close_box() override {}
    void mouse_moved(int, int) override {}
    bool keys_queued() const override { return !queue.empty(); }
    // Reads every code queued, as ReadKey would.
    Codes read_all() {
        Codes codes;
        while (!queue.empty()) codes.push_back(queue.pop());
        return codes;
    }
};

KeyEvent typed_key(KeyId id, int typed) {
    KeyEvent event;
    event.key = id;
    event.typed = typed;
    return event;
}

class PageKeys : public testing::Test {
protected:
    void deliver() {
        keys.deliver(program, [this](const std::string& token) { given.push_back(token); });
    }

    PageKeyQueue keys;
    Program program;
    std::vector<std::string> given;
};

// A replay reaches the program one key at a time, each once it has read
// every code before it, so that no key of it is dropped from a full queue;
// a key typed meanwhile waits behind it.
TEST_F(PageKeys, AReplayGoesOneKeyAtATimeAsTheProgramReads) {
    ASSERT_EQ(keys.start({{"p", 2}, {"#0,59", 1}, {"CLOSE", 1}}), std::nullopt);
    EXPECT_TRUE(keys.replaying());
    keys.typed(typed_key(KeyId::X, 'x'), {"x"});
    const Codes expected[] = {{'p'}, {'p'}, {0, 59}, {0, 107}, {'x'}};
    for (const Codes& codes : expected) {
        deliver();
        deliver();  // nothing more while the program has not read the key
        EXPECT_EQ(program.read_all(), codes);
    }
    EXPECT_TRUE(keys.replaying()) << "over before the program read its last key";
    deliver();
    EXPECT_FALSE(keys.replaying());
    EXPECT_EQ(given, std::vector<std::string>{"x"}) << "the page hears only of keys not in its address";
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys.typed(typed_key(KeyId::A, 'a'), {"a"});  // from before: a fresh start forgets it
        EXPECT_EQ(keys.start(c.replay), std::string(c.refused));
        EXPECT_FALSE(keys.replaying());
        deliver();
        EXPECT_EQ(program.read_all(), Codes{});
    }
    EXPECT_EQ(given, std::vector<std::string>{});
}

// Without a replay every key goes at once, typed keys and on-screen presses
// in the order they came, and the page hears the tokens of each.
TEST_F(PageKeys, WithoutAReplayKeysGoAtOnceInTheirOrder) {
    ASSERT_EQ(keys.start({}), std::nullopt);
    EXPECT_FALSE(keys.replaying());
    keys.on_screen("F1");
    keys.typed(typed_key(KeyId::A, 'a'), {"a"});
    keys.on_screen("no such key");  // passed over
    keys.typed(typed_key(KeyId::Character, 0xE9), {"#233"});
    keys.on_screen("#0,59");
    deliver();
    EXPECT_EQ(program.read_all(), (Codes{0, 59, 'a', 0xE9, 0, 59}));
    EXPECT_EQ(given, (std::vector<std::string>{"F1", "a", "#233", "#0,59"}));
}

}  // namespace
