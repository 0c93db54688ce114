// The page's GIF recordings in headless Chromium, on the served site: the
// worker (gif_worker.js, over the WebAssembly encoder) driven by the
// recording's rules (recorder.js) writes a looping GIF that decodes to
// exactly the pictures it was given, at k = 1 and k = 3, with the frames'
// delays; and the encoder writes the same bytes as the native snapshot
// tool's for the same frames. (How fast it encodes: gif_encoding_speed.mjs.)
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
//
// The tests run in a page of their own on the site's address (gif_page.mjs).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { gifTestPage } from "./gif_page.mjs";
import { startSite, stopSite } from "./site.mjs";

before(startSite);
after(stopSite);

describe("GIF recordings", () => {
    let page;
    before(async () => { page = await gifTestPage(); });
    after(async () => { await page.close(); });

    // Five pictures of a program's size at k, each recorded at its time (ms):
    // a scene, a block moved, the same again, the same indices through a
    // palette with one colour changed, and a pixel changed under it.
    const cases = [
        { k: 1, keyDriven: false, width: 800, height: 600, times: [0, 40, 100, 180, 220], stop: 300,
          delays: [4, 6, 8, 4, 8] },
        // 305 ms: a key's picture 5 ms after the one before still stands 2
        // hundredths, and the next begins on time.
        { k: 3, keyDriven: true, width: 640, height: 480, times: [0, 300, 305, 900, 1400], stop: 2000,
          delays: [30, 2, 58, 50, 60] },
    ];
    for (const c of cases) {
        test(`k = ${c.k}, ${c.keyDriven ? "a key-driven program" : "an animation"}: the GIF holds the pictures given`, async () => {
            const result = await page.evaluate(async ({ k, keyDriven, width, height, times, stop }) => {
                const { decodeGif } = await import("/test/gif_decoder.mjs");
                const w = width * k, h = height * k;
                const scene = new Uint8Array(w * h);
                for (let y = 0; y < h; ++y)
                    for (let x = 0; x < w; ++x) scene[y * w + x] = (x >> 4 ^ y >> 3) & 15 | (x * y % 97 === 0 ? 200 : 0);
                const moved = scene.slice();
                for (let y = 100 * k; y < 180 * k; ++y) moved.fill(14, y * w + 300 * k, y * w + 420 * k);
                const dotted = moved.slice();
                dotted[(h - 1) * w + w - 1] = 255;
                const palette = new Uint32Array(256).map((_, i) => (i * 0x9E3779) & 0xFFFFFF);
                const changed = palette.slice();
                changed[14] = 0xFFFF55;
                const pictures = [[scene, palette], [moved, palette], [moved, palette], [moved, changed], [dotted, changed]];

                // Given at once: no picture waits for the worker to catch up.
                const limits = { ...recordingLimits, waitingFrames: Infinity };
                const recording = new GifRecording({ worker: new Worker("gif_worker.js"), keyDriven, start: times[0], limits });
                pictures.forEach(([indices, colours], i) =>
                    recording.picture({ width: w, height: h, indices: indices.slice(), palette: colours }, times[i]));
                recording.stop(stop);
                const { blob, reason, frames, bytes } = await recording.finished;
                const gif = decodeGif(new Uint8Array(await blob.arrayBuffer()));
                // Where each decoded frame differs from its picture through
                // its palette.
                const differences = gif.frames.map((frame, i) => {
                    const [indices, colours] = pictures[i];
                    for (let p = 0; p < indices.length; ++p)
                        if (frame.colours[p] !== colours[indices[p]]) return `frame ${i}: first at pixel ${p}`;
                    return "";
                }).filter(Boolean);
                return {
                    reason, frames, bytes, size: blob.size, type: blob.type, version: gif.version,
                    screen: [gif.width, gif.height], loops: gif.loopsForever, delays: gif.frames.map((f) => f.delay),
                    local: gif.frames.map((f) => f.localColourTable), differences,
                };
            }, c);
            assert.deepEqual(result.differences, []);
            assert.deepEqual(result.delays, c.delays);
            assert.deepEqual(result.screen, [c.width * c.k, c.height * c.k]);
            assert.deepEqual(result.local, [false, false, false, true, true]);
            assert.equal(result.loops, true);
            assert.equal(result.version, "GIF89a");
            assert.equal(result.type, "image/gif");
            assert.equal(result.reason, "stopped");
            assert.equal(result.frames, 5);
            assert.equal(result.bytes, result.size);
            assert.deepEqual(page.problems, []);
        });
    }

    test("the file never passes its limit, and holds the frames before it", async () => {
        const result = await page.evaluate(async () => {
            const { decodeGif } = await import("/test/gif_decoder.mjs");
            // Noise hardly compresses: each frame a little over 30 000 bytes.
            const w = 200, h = 150;
            let seed = 7;
            const noise = () => new Uint8Array(w * h).map(() => (seed = seed * 1664525 + 1013904223 >>> 0) >>> 24);
            const limits = { ...recordingLimits, bytes: 100000 };
            const recording = new GifRecording({ worker: new Worker("gif_worker.js"), keyDriven: true, start: 0, limits });
            const palette = new Uint32Array(256).map((_, i) => i * 0x010101);
            for (let i = 0; i < 6; ++i) recording.picture({ width: w, height: h, indices: noise(), palette }, i * 500);
            const reason = await recording.stopped;
            recording.stop(5000);
            const { blob, frames } = await recording.finished;
            const gif = decodeGif(new Uint8Array(await blob.arrayBuffer()));
            return { reason, frames, size: blob.size, decoded: gif.frames.length, notice: recordingNotice(reason) };
        });
        assert.equal(result.reason, "size");
        assert.ok(result.size <= 100000, `${result.size} bytes`);
        assert.ok(result.frames >= 2 && result.frames < 6, `${result.frames} frames`);
        assert.equal(result.decoded, result.frames);
        assert.match(result.notice, /20 MB/);
    });

    test("the encoder writes the native snapshot tool's GIF byte for byte", async () => {
        const result = await page.evaluate(async () => {
            const { decodeGif } = await import("/test/gif_decoder.mjs");
            const native = new Uint8Array(await (await fetch("/test/gear_train.gif")).arrayBuffer());
            const gif = decodeGif(native);
            const palette = Uint32Array.from(gif.palette);
            const worker = new Worker("gif_worker.js");
            const done = new Promise((resolve) => {
                worker.onmessage = ({ data }) => { if (data.type === "done" || data.type === "error") resolve(data); };
            });
            worker.postMessage({ type: "start", maxBytes: 20e6 });
            for (const frame of gif.frames) {
                worker.postMessage({ type: "frame", width: gif.width, height: gif.height, indices: frame.indices,
                                     palette, delay: frame.delay }, [frame.indices.buffer]);
            }
            worker.postMessage({ type: "finish" });
            const answer = await done;
            worker.terminate();
            if (answer.type === "error") return { error: answer.message };
            const ours = new Uint8Array(await answer.blob.arrayBuffer());
            let first = 0;
            while (first < ours.length && ours[first] === native[first]) ++first;
            return { frames: gif.frames.length, nativeSize: native.length, size: ours.length, first };
        });
        assert.equal(result.error, undefined);
        assert.ok(result.frames > 40, `${result.frames} frames`);
        assert.equal(result.size, result.nativeSize);
        assert.equal(result.first, result.size, `the GIFs differ from byte ${result.first}`);
    });

});
