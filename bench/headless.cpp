#include "bench/headless.h"

#include "platform/src/backend.h"
#include "platform/src/core.h"
#include "graph.h"

namespace {

class SilentBackend final : public Backend {
public:
    bool open(int, int, const char*, std::string&) override { return true; }
    void close() override {}
    bool present(const uint8_t*, const uint32_t*) override { return true; }
    void poll(EventSink&) override {}
    void wait(int64_t) override {}
    int64_t now_micros() override { return 0; }
    int64_t cpu_micros() override { return 0; }
    int64_t refresh_micros() override { return default_refresh_micros; }
    int resolution() override { return k; }
    int k = 1;
};

SilentBackend silent;

}  // namespace

void open_headless(int mode, int resolution) {
    platform_core::set_trace(nullptr);
    platform_core::use_backend(&silent);
    silent.k = resolution;
    InitGraph(DRIVER_256, mode, "bench");
}

void render_pages() { platform_core::view(); }

const std::vector<uint8_t>& headless_page(int page) { return platform_core::view().pages[page & 3]; }

const uint32_t* headless_palette() { return platform_core::view().palette; }
