// The rules of a recording (web/recorder.js) without a browser: which
// pictures become frames and how long each stands, the limits that stop a
// recording, and the download; a stand-in takes the worker's place. The
// browser tests (gif.test.mjs) run the real worker.
//
//   node --test web/tests/
import { afterEach, beforeEach, describe, mock, test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const { recordingLimits, GifRecording, fileName, downloadFile, recordingNotice } =
    createRequire(import.meta.url)("../recorder.js");

// Takes the recording's messages as the worker would, and answers only when
// told to (answer), so that a test decides how far behind it is.
class StandInWorker {
    constructor() {
        this.messages = [];
        this.transfers = [];
        this.terminated = false;
    }

    postMessage(message, transfer = []) {
        this.messages.push(message);
        this.transfers.push(transfer);
    }

    terminate() {
        this.terminated = true;
    }

    frames() {
        return this.messages.filter((m) => m.type === "frame");
    }

    // Encodes the frames not yet answered: each adds `bytesEach`.
    answer(bytesEach = 100) {
        const frames = this.frames();
        for (this.answered ??= 0; this.answered < frames.length; ++this.answered) {
            const done = this.answered + 1;
            this.onmessage({ data: { type: "encoded", frames: done, bytes: done * bytesEach } });
        }
    }

    finish() {
        const frames = this.frames().length;
        this.onmessage({ data: { type: "done", blob: { frames }, frames, bytes: frames * 100 } });
    }
}

// A picture whose first index tells which it was.
function picture(id, width = 4, height = 3) {
    const indices = new Uint8Array(width * height).fill(id);
    return { width, height, indices, palette: new Uint32Array(256) };
}

// Records pictures shown at `times` (ms) and stops at `stop`; the frames
// sent, as [picture, delay], with the worker keeping up unless `behind`.
function record({ keyDriven, times, stop, behind = false }) {
    const worker = new StandInWorker();
    const recording = new GifRecording({ worker, keyDriven, start: times[0] });
    times.forEach((ms, id) => {
        recording.picture(picture(id), ms);
        if (!behind) worker.answer();
    });
    recording.stop(stop);
    return { frames: worker.frames().map((frame) => [frame.indices[0], frame.delay]), worker, recording };
}

const total = (frames) => frames.reduce((sum, [, delay]) => sum + delay, 0);

beforeEach(() => mock.timers.enable({ apis: ["setTimeout"] }));
afterEach(() => mock.timers.reset());

describe("frames and how long they stand", () => {
    const every = (ms, count, from = 0) => Array.from({ length: count }, (_, i) => from + i * ms);
    const cases = [
        {
            name: "an animation at 60 pictures a second: every third picture, 5 hundredths each",
            keyDriven: false, times: every(1000 / 60, 13), stop: 230,
            frames: [[2, 5], [5, 5], [8, 5], [11, 5], [12, 3]],
        },
        {
            name: "an animation at 25 a second keeps every picture",
            keyDriven: false, times: every(40, 5, 1000), stop: 1200,
            frames: [[0, 4], [1, 4], [2, 4], [3, 4], [4, 4]],
        },
        {
            // 4.3 hundredths apart: each end rounded once, so the frames are
            // 4 or 5 long and the whole stays as long as the run.
            name: "pictures between whole hundredths: no drift",
            keyDriven: false, times: every(43, 8), stop: 8 * 43,
            frames: [[0, 4], [1, 5], [2, 4], [3, 4], [4, 5], [5, 4], [6, 4], [7, 4]],
        },
        {
            name: "a burst of an animation's pictures: the newest stands for them all",
            keyDriven: false, times: [0, 5, 12, 20, 31, 60, 64], stop: 100,
            frames: [[4, 6], [6, 4]],
        },
        {
            name: "a key-driven program: every picture, one for each key",
            keyDriven: true, times: [0, 300, 1250, 1400], stop: 2000,
            frames: [[0, 30], [1, 95], [2, 15], [3, 60]],
        },
        {
            // Pictures 5 ms apart still stand 2 hundredths each; the next
            // begins where the time line is again.
            name: "a key-driven burst: no picture left out, 2 hundredths at least",
            keyDriven: true, times: [0, 5, 7, 9, 500], stop: 900,
            frames: [[0, 2], [1, 2], [2, 2], [3, 44], [4, 40]],
        },
    ];
    for (const c of cases) {
        test(c.name, () => {
            const { frames } = record(c);
            assert.deepEqual(frames, c.frames);
            if (c.keyDriven) assert.equal(frames.length, c.times.length);
            // The last stands for what is left of the run.
            else assert.ok(frames.slice(0, -1).every(([, delay]) => delay >= 4), "an animation's frame under 4 hundredths");
            assert.equal(total(frames), Math.round((c.stop - c.times[0]) / 10));
        });
    }

    test("the last frame stands at least 2 hundredths", () => {
        const { frames } = record({ keyDriven: false, times: [0, 50], stop: 52 });
        assert.deepEqual(frames, [[0, 5], [1, 2]]);
    });
});

describe("a page that gives only the pictures the recording wants", () => {
    // An animation's pictures at 60 a second, each given only when wanted,
    // and the last one left out given at the stop with the time it was shown.
    function recordWanted({ keyDriven, times, stop }) {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven, start: times[0] });
        let leftOut = null;
        times.forEach((ms, id) => {
            if (recording.wants(ms)) {
                recording.picture(picture(id), ms);
                leftOut = null;
            } else {
                leftOut = [id, ms];
            }
            worker.answer();
        });
        if (leftOut) recording.picture(picture(leftOut[0]), leftOut[1]);
        recording.stop(stop);
        return { frames: worker.frames().map((frame) => [frame.indices[0], frame.delay]), recording };
    }

    test("an animation: each frame keeps the picture shown at its start, the last one shown ends it", () => {
        const times = Array.from({ length: 14 }, (_, i) => i * 1000 / 60);
        const { frames, recording } = recordWanted({ keyDriven: false, times, stop: 230 });
        // The same frames as when every picture is given (above), but each
        // holds the first picture of its 5 hundredths, not the last; the
        // picture left out at 217 ms is the last one the GIF shows.
        assert.deepEqual(frames, [[0, 5], [3, 5], [6, 5], [9, 5], [13, 3]]);
        assert.equal(recording.wants(240), false, "a stopped recording wants nothing");
    });

    test("a key-driven program: every picture is wanted", () => {
        const times = [0, 5, 7, 9, 500];
        const { frames } = recordWanted({ keyDriven: true, times, stop: 900 });
        assert.deepEqual(frames.map(([id]) => id), [0, 1, 2, 3, 4]);
    });

    test("an animation's picture is not wanted while the worker is behind", () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: false, start: 0 });
        for (let id = 0; id < 3; ++id) recording.picture(picture(id), id * 40);
        assert.equal(recording.wants(200), false);
        worker.answer();
        assert.equal(recording.wants(200), true);
    });
});

describe("a worker behind", () => {
    test("an animation's pictures wait in one frame, the time line stays true", () => {
        const times = Array.from({ length: 30 }, (_, i) => i * 40);
        const { frames, worker } = record({ keyDriven: false, times, stop: 1200, behind: true });
        // The first waiting frames are sent; then the pending one takes each
        // newer picture until the stop sends it.
        assert.deepEqual(frames, [[0, 4], [1, 4], [29, 112]]);
        assert.equal(total(frames), 120);
    });

    test("as it catches up, the recording sends again", () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: false, start: 0 });
        for (let id = 0; id < 6; ++id) recording.picture(picture(id), id * 40);
        worker.answer();
        recording.picture(picture(6), 240);
        recording.stop(280);
        assert.deepEqual(worker.frames().map((f) => [f.indices[0], f.delay]), [[0, 4], [1, 4], [5, 16], [6, 4]]);
    });

    test("a key-driven program's pictures are all sent", () => {
        const times = Array.from({ length: 10 }, (_, i) => i * 100);
        const { frames } = record({ keyDriven: true, times, stop: 1000, behind: true });
        assert.deepEqual(frames.map(([id]) => id), times.map((_, i) => i));
    });
});

describe("the recording's messages", () => {
    test("the worker is started with the size limit; the indices are transferred, not copied", async () => {
        const { worker, recording } = record({ keyDriven: true, times: [0, 100], stop: 200 });
        assert.deepEqual(worker.messages[0], { type: "start", maxBytes: recordingLimits.bytes });
        const frames = worker.messages.map((m, i) => [m, worker.transfers[i]]).filter(([m]) => m.type === "frame");
        for (const [message, transfer] of frames) assert.deepEqual(transfer, [message.indices.buffer]);
        assert.equal(worker.messages.at(-1).type, "finish");
        assert.equal(await recording.stopped, "stopped");
        worker.finish();
        assert.deepEqual(await recording.finished, { blob: { frames: 2 }, reason: "stopped", frames: 2, bytes: 200 });
        assert.ok(worker.terminated);
    });

    test("what the worker has written so far", () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: true, start: 0 });
        for (let id = 0; id < 4; ++id) recording.picture(picture(id), id * 100);
        worker.answer(1000);
        assert.deepEqual([recording.frames, recording.bytes], [3, 3000]);
    });
});

describe("what stops a recording", () => {
    test("60 seconds: the last picture stands until then, whenever the page learns of it", async () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: true, start: 0 });
        recording.picture(picture(0), 0);
        recording.picture(picture(1), 1000);
        mock.timers.tick(recordingLimits.ms);
        assert.equal(await recording.stopped, "time");
        assert.deepEqual(worker.frames().map((f) => f.delay), [100, 5900]);
        recording.picture(picture(2), 60500);
        recording.stop(61000);
        assert.equal(worker.frames().length, 2);
        assert.equal(recordingNotice("time"), "Înregistrarea s-a oprit după 60 de secunde.");
    });

    test("a picture after 60 seconds ends it at 60 seconds", async () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: false, start: 0 });
        recording.picture(picture(0), 10);
        recording.picture(picture(1), 60010);
        assert.equal(await recording.stopped, "time");
        assert.deepEqual(worker.frames().map((f) => [f.indices[0], f.delay]), [[0, 5999]]);
    });

    test("20 MB: the worker leaves out the frame that would pass it; the file has what came before", async () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: true, start: 0 });
        for (let id = 0; id < 3; ++id) recording.picture(picture(id), id * 100);
        worker.onmessage({ data: { type: "encoded", frames: 1, bytes: 19000000 } });
        worker.onmessage({ data: { type: "full", frames: 1, bytes: 19000000 } });
        assert.equal(await recording.stopped, "size");
        recording.picture(picture(3), 300);
        recording.stop(400);
        assert.equal(worker.frames().length, 2, "frames after the limit");
        assert.equal(worker.messages.filter((m) => m.type === "finish").length, 1);
        worker.onmessage({ data: { type: "done", blob: "gif", frames: 1, bytes: 19000001 } });
        assert.deepEqual(await recording.finished, { blob: "gif", reason: "size", frames: 1, bytes: 19000001 });
        assert.match(recordingNotice("size"), /20 MB/);
    });

    test("a picture of another size ends it (the classic pixels chosen)", async () => {
        const worker = new StandInWorker();
        const recording = new GifRecording({ worker, keyDriven: false, start: 0 });
        recording.picture(picture(0, 1600, 1200), 0);
        recording.picture(picture(1, 800, 600), 100);
        assert.equal(await recording.stopped, "resized");
        assert.deepEqual(worker.frames().map((f) => [f.width, f.delay]), [[1600, 10]]);
    });

    test("an encoder that fails, or never loads, fails the recording", async () => {
        for (const failure of [
            (worker) => worker.onmessage({ data: { type: "error", message: "no GIF of 0 x 0 pixels" } }),
            (worker) => worker.onerror({ message: "gif_encoder.js: 404" }),
        ]) {
            const worker = new StandInWorker();
            const recording = new GifRecording({ worker, keyDriven: false, start: 0 });
            recording.picture(picture(0), 0);
            failure(worker);
            assert.equal(await recording.stopped, "failed");
            await assert.rejects(recording.finished, /no GIF of 0 x 0|404/);
            assert.ok(worker.terminated);
        }
    });
});

describe("saving a file", () => {
    // A document whose links say what was clicked, or fail to.
    function standInDocument({ download = true, click = () => {} } = {}) {
        const clicked = [];
        const doc = {
            body: { append() {} },
            createElement: () => {
                const link = { remove() {}, click() { click(); clicked.push([link.download, link.href]); } };
                if (download) link.download = "";
                return link;
            },
        };
        return { doc, clicked };
    }

    test("the file is named after the program", () => {
        const { doc, clicked } = standInDocument();
        assert.equal(downloadFile(new Blob(["GIF89a"]), fileName("gear_train", "gif"), doc), true);
        assert.equal(clicked.length, 1);
        assert.equal(clicked[0][0], "gear_train.gif");
        assert.match(clicked[0][1], /^blob:/);
        assert.equal(fileName("cab_lift", "png"), "cab_lift.png");
    });

    test("a browser that cannot or will not download says so", () => {
        const without = standInDocument({ download: false });
        assert.equal(downloadFile(new Blob(["x"]), "a.png", without.doc), false);
        const refusing = standInDocument({ click: () => { throw new Error("blocked"); } });
        assert.equal(downloadFile(new Blob(["x"]), "a.png", refusing.doc), false);
    });
});
