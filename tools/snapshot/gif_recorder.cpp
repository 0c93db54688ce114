#include "tools/snapshot/gif_recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "graph.h"

namespace gif_recording {
namespace {

namespace gt = graph_testing;

constexpr int64_t micros_per_ms = 1000;
constexpr int64_t step_micros = animation_step_ms * micros_per_ms;

int64_t hundredths(int64_t micros) { return (micros + 5000) / 10000; }

const std::vector<uint8_t>& shown_page() { return gt::page(gt::visual_page()); }

// The frame waiting to be written (its length is known only once the next
// one comes or the run ends), and the GIF's own time line: frame lengths
// are rounded to hundredths where they end on it, so rounding never adds up.
class Recording {
public:
    explicit Recording(const GifWriter::Sink& sink) : sink_(sink) {}

    bool has_pending() const { return has_pending_; }
    bool pending_equals_shown() const { return pending_ == shown_page(); }
    // The shown page becomes the pending frame; the one before it, if any,
    // is written to end at `end_micros` on the GIF's time line.
    void take_shown(int64_t end_of_previous_micros) {
        if (has_pending_) write_pending(end_of_previous_micros);
        replace_pending();
    }
    // The shown page replaces the pending frame.
    void replace_pending() {
        pending_ = shown_page();
        has_pending_ = true;
    }
    void write_pending(int64_t end_micros) {
        if (!writer_) {
            uint32_t palette[256];
            for (int i = 0; i < 256; ++i) palette[i] = gt::palette_rgb(i);
            writer_ = std::make_unique<GifWriter>(gt::device_width(), gt::device_height(), palette, sink_);
        }
        writer_->add_frame(pending_.data(), int(hundredths(end_micros) - hundredths(written_micros_)));
        written_micros_ = end_micros;
        has_pending_ = false;
    }
    bool finish() { return writer_ && writer_->finish(); }
    int64_t written_micros() const { return written_micros_; }

private:
    const GifWriter::Sink& sink_;
    std::unique_ptr<GifWriter> writer_;
    std::vector<uint8_t> pending_;
    bool has_pending_ = false;
    int64_t written_micros_ = 0;
};

bool record_keys(const registry::Program& program, const gt::Script& script, int key_ms, Recording& gif) {
    // The numbers of codes read at which the program has taken whole keys.
    std::vector<int> whole_keys{0};
    for (const gt::ScriptKey& key : script.keys) whole_keys.push_back(whole_keys.back() + key.count);
    size_t next = 0;
    const int64_t key_micros = key_ms * micros_per_ms;

    auto take_if_new = [&] {
        if (gif.has_pending() && gif.pending_equals_shown()) return;
        gif.take_shown(gif.written_micros() + key_micros);
    };
    gt::Hooks hooks;
    hooks.on_read_key = [&](int keys_read) {
        while (next < whole_keys.size() && whole_keys[next] < keys_read) ++next;
        if (next < whole_keys.size() && whole_keys[next] == keys_read) take_if_new();
    };
    gt::run_with(program.run, script, hooks);
    if (gt::width() == 0) return false;
    take_if_new();
    gif.write_pending(gif.written_micros() + last_key_frame_ms * micros_per_ms);
    return gif.finish();
}

bool record_animation(const registry::Program& program, const gt::Script& script, Recording& gif) {
    const bool own_clock = program.frame_ms > 0;
    int64_t start = 0, next_step = 0, last_frame = 0, pending_time = 0;
    gt::Hooks hooks;
    hooks.on_frame = [&](int frame) {
        last_frame = own_clock ? ClockMicros() : (frame - 1) * step_micros;
        if (frame == 1) {
            // Nothing has been drawn for any time yet.
            start = pending_time = last_frame;
            next_step = start + step_micros;
            return;
        }
        if (last_frame < next_step) return;
        gif.take_shown(pending_time - start);
        pending_time = last_frame;
        while (next_step <= last_frame) next_step += step_micros;
    };
    gt::run_with(program.run, script, hooks);
    if (gt::width() == 0) return false;
    // The page the run ended on, in place of the last step's page when
    // the run went on past that step.
    if (!gif.has_pending() || last_frame > pending_time) gif.replace_pending();
    gif.write_pending(last_frame - start);
    return gif.finish();
}

}  // namespace

bool record(const registry::Program& program, const graph_testing::Script& script, int key_ms,
            const GifWriter::Sink& sink) {
    Recording gif(sink);
    return program.kind == registry::Kind::keys ? record_keys(program, script, key_ms, gif)
                                                : record_animation(program, script, gif);
}

bool record_to_file(const registry::Program& program, const graph_testing::Script& script, int key_ms,
                    const std::string& path) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return false;
    // mkstemp makes the file private; give it the mode a new file would get.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    const GifWriter::Sink sink = [file](const uint8_t* bytes, size_t count) {
        return std::fwrite(bytes, 1, count, file) == count;
    };
    bool written = record(program, script, key_ms, sink);
    written = std::fclose(file) == 0 && written;
    written = written && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) unlink(temporary.c_str());
    return written;
}

}  // namespace gif_recording
