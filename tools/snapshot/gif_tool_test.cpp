// `snapshot --gif` as a user runs it: the options reach the recording, the
// last frame is the PNG of the same run, --scale draws both finer, and bad
// input gets one line, its status and no file.
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graph_testing.h"
#include "tools/registry/registry.h"
#include "tools/snapshot/gif_decoder_for_tests.h"
#include "tools/snapshot/gif_recorder.h"
#include "tools/snapshot/png_for_tests.h"

namespace {

namespace fs = std::filesystem;
namespace gt = graph_testing;

// A folder of its own for each test: `work` where the tool runs, and the
// tool's standard error beside it.
class SnapshotTool : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "snapshot-gif-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        work_ = root_ / "work";
        fs::create_directory(work_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs `snapshot ARGUMENTS` (shell words) in the work folder; its exit
    // status.
    int snapshot(const std::string& arguments) {
        const std::string command = "cd '" + work_.string() + "' && '" SNAPSHOT "' " + arguments + " 2> '" +
                                    (root_ / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::string> stderr_lines() const {
        std::ifstream file(root_ / "stderr");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> files_in_work() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(work_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, work_;
};

std::vector<uint8_t> recorded(const char* program, const gt::Script& script, int key_ms = 400) {
    std::vector<uint8_t> bytes;
    gif_recording::record(*registry::find(program), script, key_ms, [&](const uint8_t* data, size_t count) {
        bytes.insert(bytes.end(), data, data + count);
        return true;
    });
    return bytes;
}

mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

TEST_F(SnapshotTool, RecordsKeysGivenInPartsEachShownKeyMs) {
    ASSERT_EQ(snapshot("backhoe --keys 'p l' --keys 'j m' --key-ms 250 --gif out.gif -o out.png"), 0);
    EXPECT_TRUE(stderr_lines().empty());
    EXPECT_EQ(files_in_work(), (std::vector<std::string>{"out.gif", "out.png"}));
    const std::vector<uint8_t> bytes = read_file((work_ / "out.gif").string());
    gt::Script script;
    script.tokens("p l j m");
    EXPECT_TRUE(bytes == recorded("backhoe", script, 250));

    const DecodedGif gif = decode_gif(bytes);
    ASSERT_TRUE(gif.ok);
    std::vector<int> delays;
    for (const auto& frame : gif.frames) delays.push_back(frame.delay_cs);
    EXPECT_EQ(delays, (std::vector<int>{25, 25, 25, 200}));  // j changes nothing
    EXPECT_TRUE(gif.rgb(gif.frames.size() - 1) == read_png((work_ / "out.png").string()).rgb);
    struct stat status {};
    ASSERT_EQ(stat((work_ / "out.gif").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~current_umask());
}

// Keys and mouse moves due at frames, given in any order.
TEST_F(SnapshotTool, RecordsAnimationsWithKeysAndMovesAtFrames) {
    const struct {
        const char* program;
        const char* options;
        gt::Script script;
    } cases[] = {
        {"gear_train", "--frames 45 --keys z@30 --keys a --keys 'a a@13'",
         [] {
             gt::Script s;
             s.tokens("a", 0).tokens("a a", 13).tokens("z", 30);
             s.frames = 45;
             return s;
         }()},
        {"jointed_arm", "--frames 12 --mouse 600,420@4 --mouse 300,150",
         [] {
             gt::Script s;
             s.mouse_at(300, 150, 0).mouse_at(600, 420, 4);
             s.frames = 12;
             return s;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ASSERT_EQ(snapshot(std::string(c.program) + " " + c.options + " --gif out.gif -o out.png"), 0);
        const std::vector<uint8_t> bytes = read_file((work_ / "out.gif").string());
        EXPECT_TRUE(bytes == recorded(c.program, c.script));
        const DecodedGif gif = decode_gif(bytes);
        ASSERT_TRUE(gif.ok);
        EXPECT_TRUE(gif.rgb(gif.frames.size() - 1) == read_png((work_ / "out.png").string()).rgb);
    }
}

TEST_F(SnapshotTool, RefusesBadInputWithOneLineAndNoFile) {
    fs::create_directory(work_ / "folder");
    const struct {
        const char* arguments;
        int status;
    } cases[] = {
        {"backhoe --gif out.gif --icon 64", 2},
        {"backhoe --gif out.gif --key-ms 25", 2},
        {"backhoe --gif out.gif --key-ms 10", 2},
        {"backhoe --gif out.gif --key-ms 0", 2},
        {"backhoe --gif out.gif --key-ms -400", 2},
        {"backhoe --gif out.gif --key-ms 10010", 2},
        {"backhoe --gif out.gif --key-ms 400ms", 2},
        {"backhoe --gif out.gif --key-ms ''", 2},
        {"backhoe -o out.png --key-ms 400", 2},
        {"backhoe --keys p@3 --gif out.gif", 2},
        {"backhoe -o out.png --scale 0", 2},
        {"backhoe -o out.png --scale 9", 2},
        {"backhoe --gif out.gif --scale 2.5", 2},
        {"backhoe -o out.png --scale x", 2},
        {"backhoe -o out.png --scale ''", 2},
        {"backhoe -o out.png --scale 10", 2},
        {"backhoe --gif missing/out.gif", 1},
        {"backhoe --gif folder", 1},
        {"gear_train --gif folder/", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(snapshot(c.arguments), c.status);
        EXPECT_EQ(stderr_lines().size(), 1u);
        EXPECT_EQ(files_in_work(), std::vector<std::string>{"folder"});
    }
}

// --scale K draws the pages at resolution K: the PNG and the GIF are the
// pages of a run at K, K times as large, and an icon comes from them too.
TEST_F(SnapshotTool, ScaleDrawsThePictureTheGifAndTheIconAtK) {
    ASSERT_EQ(snapshot("backhoe --keys 'p l t' --scale 3 --gif out.gif -o out.png"), 0);
    EXPECT_TRUE(stderr_lines().empty());
    const PngPicture png = read_png((work_ / "out.png").string());
    ASSERT_EQ(png.width, 3 * 640);
    ASSERT_EQ(png.height, 3 * 480);
    gt::Script script;
    script.tokens("p l t");
    script.resolution = 3;
    gt::run(registry::find("backhoe")->run, script);
    std::vector<uint8_t> expected;
    for (uint8_t index : gt::page(gt::visual_page())) {
        const uint32_t rgb = gt::palette_rgb(index);
        expected.insert(expected.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb)});
    }
    EXPECT_TRUE(png.rgb == expected);
    const DecodedGif gif = decode_gif(read_file((work_ / "out.gif").string()));
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 3 * 640);
    EXPECT_TRUE(gif.rgb(gif.frames.size() - 1) == png.rgb);

    ASSERT_EQ(snapshot("backhoe --scale 2 --icon 48 -o icon.png"), 0);
    const PngPicture icon = read_png((work_ / "icon.png").string());
    EXPECT_EQ(icon.width, 48);
    EXPECT_TRUE(std::any_of(icon.rgb.begin(), icon.rgb.end(), [](uint8_t c) { return c > 100; }));
}

TEST_F(SnapshotTool, TakesKeyMsAtItsLimits) {
    for (const char* ms : {"20", "10000"}) {
        SCOPED_TRACE(ms);
        ASSERT_EQ(snapshot(std::string("backhoe --keys p --key-ms ") + ms + " --gif out.gif"), 0);
        const DecodedGif gif = decode_gif(read_file((work_ / "out.gif").string()));
        ASSERT_TRUE(gif.ok);
        ASSERT_EQ(gif.frames.size(), 2u);
        EXPECT_EQ(gif.frames[0].delay_cs, std::stoi(ms) / 10);
    }
}

}  // namespace
