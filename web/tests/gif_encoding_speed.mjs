// How fast the page's GIF worker encodes gear_train's frames, against the
// time they stood on screen (25 a second), each page pixel a k x k block,
// k = 1 to 4. A recording whose encoding falls behind records fewer frames
// (recorder.js), so the figure that matters is the time's share: below 1 the
// worker keeps up. On this shared 2-core machine, quiet, it was a twentieth
// at k = 1 and a third at k = 3; at k = 4 about two thirds.
//
//   cd web/tests && SITE_DIR=../../build/web NATIVE_TOOLS=../../build/bin node gif_encoding_speed.mjs
//
// A figure of this machine in its state at the time, not a test.
import { gifTestPage } from "./gif_page.mjs";
import { startSite, stopSite } from "./site.mjs";

await startSite();
try {
    const page = await gifTestPage();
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
        console.log(`k = ${k}: ${frames} frames of ${800 * k} x ${600 * k} encoded in ${took.toFixed(0)} ms ` +
                    `(${(took / frames).toFixed(1)} ms a frame), ${(took / shown).toFixed(2)} of the ${shown} ms ` +
                    `they stood; ${bytes} bytes`);
    }
    await page.close();
} finally {
    await stopSite();
}
