// The icons kept in desktop/icons/SIZExSIZE/NAME.png are what the snapshot
// tool draws today for each program of the registry, in the state its entry
// names, pixel for pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graph_testing.h"
#include "tools/registry/registry.h"
#include "tools/snapshot/icon.h"
#include "tools/snapshot/png_for_tests.h"

namespace {

namespace fs = std::filesystem;

const fs::path icon_dir = fs::path(SOURCE_DIR) / "desktop" / "icons";

// The sizes kept: the folders of icon_dir.
std::vector<int> icon_sizes() {
    std::vector<int> sizes;
    for (const auto& folder : fs::directory_iterator(icon_dir))
        sizes.push_back(std::stoi(folder.path().filename().string()));
    return sizes;
}

void run_in_icon_state(const registry::Program& program) {
    graph_testing::Script script;
    const bool animation = program.kind == registry::Kind::animation;
    script.tokens(program.icon_keys, animation ? 0 : graph_testing::on_read);
    const std::string mouse = program.icon_mouse;
    if (!mouse.empty())
        script.mouse_at(std::stoi(mouse), std::stoi(mouse.substr(mouse.find(',') + 1)), 0);
    if (animation) script.frames = program.icon_frames > 0 ? program.icon_frames : 1;
    graph_testing::run(program.run, script);
}

class Icons : public testing::TestWithParam<registry::Program> {};

TEST_P(Icons, AreUpToDate) {
    const registry::Program& program = GetParam();
    run_in_icon_state(program);
    const std::vector<int> sizes = icon_sizes();
    ASSERT_FALSE(sizes.empty()) << "no icon folders in " << icon_dir;
    for (int size : sizes) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path path = icon_dir / folder / (std::string(program.name) + ".png");
        const PngPicture kept = read_png(path.string());
        EXPECT_TRUE(kept.width == size && kept.height == size && kept.rgb == icon_rgb(size))
            << path << " is missing or not what the program draws now; make it again with\n  build/bin/snapshot "
            << program.name << " --keys \"" << program.icon_keys << "\""
            << (program.icon_frames > 0 ? " --frames " + std::to_string(program.icon_frames) : "")
            << (*program.icon_mouse ? std::string(" --mouse ") + program.icon_mouse : "") << " --icon " << size
            << " -o desktop/icons/" << folder << "/" << program.name << ".png";
    }
}

INSTANTIATE_TEST_SUITE_P(EachProgram, Icons, testing::ValuesIn(registry::programs()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
