// Arbitrary bytes as the input of one program's headless run: the keys typed
// into a key-driven program, or the keys pressed (and, where it follows the
// mouse, the mouse positions) at chosen frames of an animation. The program
// is the registry's entry named by FUZZ_PROGRAM, set by the build.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_script.h"
#include "tools/registry/registry.h"

namespace {

const registry::Program& fuzzed() {
    static const registry::Program* program = [] {
        const registry::Program* found = registry::find(FUZZ_PROGRAM);
        if (found == nullptr) {
            std::fprintf(stderr, "no program %s in the registry\n", FUZZ_PROGRAM);
            std::abort();
        }
        return found;
    }();
    return *program;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const registry::Program& program = fuzzed();
    if (program.kind == registry::Kind::keys)
        fuzz_script::run(program.run, fuzz_script::typed_keys(data, size));
    else
        fuzz_script::run(program.run, fuzz_script::timed_events(data, size, program.follows_mouse, program.width,
                                                                program.height, program.fuzz_frames));
    return 0;
}
