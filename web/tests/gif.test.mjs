// The page's GIF recordings in headless Chromium, on the served site: the
// worker (gif_worker.js, over the WebAssembly encoder) driven by the
// recording's rules (recorder.js) writes a looping GIF that decodes to
// exactly the pictures it was given, at k = 1 and k = 3, with the frames'
// delays; the encoder writes the same bytes as the native snapshot tool's
// for the same frames; and how fast it encodes gear_train's frames, against
// the time they stood on screen.
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
//
// The tests run in a page of their own on the site's address (no service
// worker), which loads recorder.js from the site and this folder's GIF
// decoder (gif_decoder.mjs) to read the GIFs back in the page.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { newPage, startSite, stopSite } from "./site.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const tools = path.resolve(process.env.NATIVE_TOOLS ?? path.join(here, "../../build/bin"));

before(startSite);
after(stopSite);

// gear_train's own GIF from the snapshot tool: about 2 s of its run, 25
// frames a second.
function nativeGif() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "gif-test-"));
    try {
        const file = path.join(scratch, "gear_train.gif");
        execFileSync(path.join(tools, "snapshot"), ["gear_train", "--frames", "200", "--gif", file]);
        return fs.readFileSync(file);
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

// A blank page at the site's address with recorder.js, and the decoder and
// gear_train's GIF at /test/.
async function testPage() {
    const page = await newPage();
    const gif = nativeGif();
    await page.route("**/gif-test.html", (route) =>
        route.fulfill({ contentType: "text/html", body: "<!doctype html><title>GIF</title><body></body>" }));
    await page.route("**/test/gif_decoder.mjs", (route) =>
        route.fulfill({ contentType: "text/javascript", path: path.join(here, "gif_decoder.mjs") }));
    await page.route("**/test/gear_train.gif", (route) => route.fulfill({ contentType: "image/gif", body: gif }));
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    page.problems = problems;
    await page.goto("/gif-test.html");
    await page.addScriptTag({ url: "/recorder.js" });
    return page;
}

describe("GIF recordings", () => {
    let page;
    before(async () => { page = await testPage(); });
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

    // Encoding time against the time the frames stood on screen (25 a
    // second): gear_train's frames, each page pixel a k x k block. The
    // figures are reported. Up to k = 3 the worker must keep up (on this
    // shared 2-core machine it takes a third of the time, k = 3, to a
    // twentieth, k = 1); at k = 4 it takes about two thirds, more when
    // the machine is busy, and a recording that falls behind records
    // fewer frames (recorder.js).
    test("gear_train's frames are encoded faster than they stood on screen", async (t) => {
        const figures = await page.evaluate(async () => {
            const { decodeGif } = await import("/test/gif_decoder.mjs");
            const gif = decodeGif(new Uint8Array(await (await fetch("/test/gear_train.gif")).arrayBuffer()));
            const palette = Uint32Array.from(gif.palette);
            const scaled = (indices, k) => {
                const w = gif.width * k, out = new Uint8Array(w * gif.height * k);
                for (let y = 0; y < gif.height; ++y) {
                    const row = out.subarray(y * k * w, (y * k + 1) * w);
                    for (let x = 0; x < gif.width; ++x) row.fill(indices[y * gif.width + x], x * k, x * k + k);
                    for (let r = 1; r < k; ++r) out.copyWithin((y * k + r) * w, y * k * w, (y * k + 1) * w);
                }
                return out;
            };
            // The pictures at k, ready before the clock starts: as many as
            // a second of the run holds, sent in turn; each frame still
            // differs from the one before (the turned gears).
            const ring = 12;
            const figures = [];
            for (const k of [1, 2, 3, 4]) {
                const pictures = gif.frames.slice(0, ring).map((frame) => scaled(frame.indices, k));
                const worker = new Worker("gif_worker.js");
                const ready = new Promise((resolve) => { worker.onmessage = resolve; });
                worker.postMessage({ type: "start", maxBytes: 1e9 });
                // The encoder loaded, and its memory grown to the frames' size.
                worker.postMessage({ type: "frame", width: gif.width * k, height: gif.height * k,
                                     indices: pictures[ring - 1].slice(), palette, delay: 4 });
                await ready;
                const done = new Promise((resolve) => {
                    worker.onmessage = ({ data }) => { if (data.type === "done") resolve(data); };
                });
                const started = performance.now();
                for (let i = 0; i < gif.frames.length; ++i) {
                    const indices = pictures[i % ring].slice();
                    worker.postMessage({ type: "frame", width: gif.width * k, height: gif.height * k, indices, palette,
                                         delay: 4 }, [indices.buffer]);
                }
                worker.postMessage({ type: "finish" });
                const { bytes } = await done;
                const took = performance.now() - started;
                worker.terminate();
                figures.push({ k, frames: gif.frames.length, took, shown: gif.frames.length * 40, bytes });
            }
            return figures;
        });
        for (const { k, frames, took, shown, bytes } of figures) {
            t.diagnostic(`k = ${k}: ${frames} frames of ${800 * k} x ${600 * k} encoded in ${took.toFixed(0)} ms ` +
                         `(${(took / frames).toFixed(1)} ms a frame), ${(took / shown).toFixed(2)} of the ${shown} ms ` +
                         `they stood; ${bytes} bytes`);
        }
        for (const { k, took, shown } of figures.filter(({ k }) => k <= 3))
            assert.ok(took < shown, `k = ${k}: ${took.toFixed(0)} ms to encode ${shown} ms of frames`);
    });
});
