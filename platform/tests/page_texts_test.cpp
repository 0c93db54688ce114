// A page's list of texts on its own, with the rectangles given: reading
// order, what covers what, and the store that keeps the texts' bytes.
#include "platform/src/page_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> listed(const PageTexts& texts) {
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i) out.emplace_back(texts.text(i));
    return out;
}

// A level text whose ink fills its cells: `width` x 10 at (x, y).
void level(PageTexts& texts, int x, int y, int width, const std::string& text) {
    const ClipRect box{x, y, x + width - 1, y + 9};
    texts.drawn(box, box, 0, text);
}

// Texts read from the top of their cells down, then from the left; texts
// of the same place in the order they were drawn.
TEST(PageTexts, ReadingOrderIsTopThenLeftThenTheOrderDrawn) {
    PageTexts texts;
    level(texts, 200, 50, 20, "third");
    level(texts, 10, 50, 20, "second");
    level(texts, 500, 10, 20, "first");
    // A text whose cells start higher reads first, wherever its ink is.
    texts.drawn({300, 5, 319, 14}, {300, 12, 319, 14}, 0, "first of all");
    // Two texts at one place whose inks stay apart: as drawn.
    texts.drawn({10, 80, 49, 89}, {10, 80, 49, 84}, 0, "heading");
    texts.drawn({10, 80, 49, 89}, {10, 88, 49, 89}, 0, "its underline");
    EXPECT_EQ(listed(texts),
              (std::vector<std::string>{"first of all", "first", "second", "third", "heading", "its underline"}));
}

// A bar or a clear covers a text when it meets any pixel of its ink box;
// another text when its ink reaches the middle line of the ink box: the row
// halfway down, or the column halfway across for text that reads up or down.
TEST(PageTexts, BarsCoverAnyOfTheInkTextsTheMiddleLine) {
    PageTexts texts;
    level(texts, 10, 10, 40, "A");   // ink rows 10 .. 19, middle row 14
    level(texts, 10, 30, 40, "B");
    level(texts, 10, 50, 40, "C");
    texts.drawn({100, 0, 109, 39}, {100, 0, 109, 39}, 90, "UP");  // middle column 104
    texts.cover({0, 0, 799, 599}, 60, 0, 50, 99);   // between them: nothing
    texts.cover({0, 0, 799, 599}, 49, 39, 0, 39);   // the bottom row of B, corners either way
    texts.cover({0, 0, 99, 599}, 0, 20, 120, 25);   // clipped before it reaches UP
    level(texts, 0, 19, 60, "over A's foot");       // rows 19 .. 28: A stays
    level(texts, 0, 46, 60, "over C's middle");     // rows 46 .. 55: C goes
    texts.drawn({95, 0, 103, 39}, {95, 0, 103, 39}, 0, "beside UP's middle");
    texts.drawn({104, 30, 120, 39}, {104, 30, 120, 39}, 0, "across UP's middle");
    EXPECT_EQ(listed(texts), (std::vector<std::string>{"beside UP's middle", "A", "over A's foot",
                                                       "across UP's middle", "over C's middle"}));

    texts.drawn({0, 0, 9, 9}, {0, 0, -1, -1}, 0, "no ink");  // neither joins nor covers
    EXPECT_EQ(texts.size(), 5u);
    texts.clear();
    EXPECT_EQ(texts.size(), 0u);
}

// Texts come and go for ever while a few stay: the store drops the bytes of
// those that left and keeps every listed text whole, however little room it
// was given.
TEST(PageTexts, KeepsEachTextWholeWhileOthersComeAndGo) {
    for (size_t room : {0, 16, 4096}) {
        PageTexts texts;
        texts.reserve(4, room);
        level(texts, 0, 0, 100, "MASA TALERULUI:");
        level(texts, 0, 40, 100, "MASA OMULUI:");
        for (int i = 0; i < 2000; ++i) {
            const std::string number = std::to_string(i * 7919);
            texts.cover({0, 0, 799, 599}, 0, 20, 100, 30);
            level(texts, 0, 20, 100, number);
            if (i % 3 == 0) level(texts, 0, 60, 100, std::string(size_t(i % 50), 'x') + "!");
            ASSERT_EQ(texts.text(1), number) << room;
        }
        EXPECT_EQ(listed(texts), (std::vector<std::string>{"MASA TALERULUI:", std::to_string(1999 * 7919),
                                                           "MASA OMULUI:", std::string(48, 'x') + "!"}))
            << room;
    }
}

}  // namespace
