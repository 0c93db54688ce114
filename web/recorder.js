// Pictures and moving pictures of the drawing, as files: a recording of what
// the drawing shows as an animated GIF, encoded off the page's thread by
// gif_worker.js, and the download that saves a picture or a recording.
//
// A program's page loads this as a classic script; Node's test runner loads
// it as a CommonJS module (tests/recorder.test.mjs). For the page:
//
//   const recording = new GifRecording({
//       worker: new Worker("gif_worker.js"),
//       keyDriven: document.body.dataset.kind === "keys",
//       start: performance.now(),
//   });
//   recording.picture({ width, height, indices, palette }, performance.now());
//       each picture the drawing shows, as it is shown, the first at once:
//       width * height palette indices (a Uint8Array the recording takes:
//       its buffer is transferred to the worker, so the page gives a copy it
//       will not use again), the 256-entry palette (0x00RRGGBB numbers,
//       copied), at the resolution the page draws. For a key-driven
//       program, the picture after each key.
//   recording.wants(performance.now())   whether a picture shown now would
//       be a frame of its own: false for an animation's picture that would
//       only take the place of the frame it follows (within 4 hundredths of
//       its start, or while the worker is behind), which the page may then
//       leave out without copying its indices; the frame keeps the picture
//       shown at its start. A picture left out that nothing follows (the
//       animation paused) is still given, later, with the time it was shown.
//       Always true for a key-driven program's pictures.
//   recording.stop(performance.now());   when the page's button stops it
//   recording.stopped    a promise of why the recording stopped, as soon as
//                        it does: "stopped" (by stop()), "time" (60 s),
//                        "size" (the file would have passed 20 MB), "resized"
//                        (the picture changed size: the classic pixels
//                        chosen or left), "failed" (the encoder failed)
//   recording.finished   a promise of { blob, reason, frames, bytes } once the
//                        file is written (blob null if it has no frame),
//                        rejected with an Error if the encoder failed
//   recording.bytes, recording.frames   the file's size and frames so far
//   recordingNotice(reason)   a one-line notice for a recording that
//                             stopped by itself or failed, or ""
//   downloadFile(blob, fileName(program, "gif"))   saves it as PROGRAM.gif;
//                        false when the browser refused the download (then
//                        show downloadRefusedNotice(name))
//   canvasPng(canvas)    a promise of the canvas's picture as a PNG Blob, for
//                        downloadFile(png, fileName(program, "png"))
//
// Its names are global on the page: recordingLimits, FramePacer, GifRecording,
// fileName, downloadFile, canvasPng, recordingNotice, downloadRefusedNotice.
//
// Each frame of the GIF stands for the time its picture stood on the screen,
// on a time line counted in hundredths of a second from the first picture:
// a frame ends where the next begins, each end rounded once, so rounding
// never adds up. An animation's frames stand at least 4 hundredths (at most
// 25 frames a second): a picture that stood less is replaced by the next,
// and so is one that comes while the worker still has frames to encode, so
// a slow machine records fewer frames, never a longer queue. A key-driven
// program's pictures are never left out; they stand at least 2 hundredths
// (browsers show a frame of 0 or 1 hundredths for 10), the frames after
// such a burst starting that much later until the time line catches up.
"use strict";

const recordingLimits = Object.freeze({
    ms: 60000,
    bytes: 20 * 1000 * 1000,
    // Frames sent to the worker and not yet encoded, past which an
    // animation's picture waits (replaced by newer ones).
    waitingFrames: 2,
});

// Where the frames of a recording begin and end on the GIF's time line.
// Each picture becomes the pending frame; next() says how long the one it
// follows stands, once that is known: a number of hundredths when that frame
// is finished (and goes into the file), 0 when the new picture replaces it
// or is the first.
class FramePacer {
    static shortestAnimationFrame = 4;  // hundredths
    static shortestFrame = 2;
    static hundredths = (ms) => Math.round(ms / 10);

    constructor(keyDriven) {
        this.keyDriven = keyDriven;
        this.origin = null;  // ms: the first picture's time
        this.begin = 0;      // hundredths: where the pending frame begins
    }

    // A picture shown at `ms`; `mayFinish` false when the worker is behind
    // (an animation's pending frame then takes the new picture).
    next(ms, mayFinish = true) {
        if (this.origin === null) {
            this.origin = ms;
            return 0;
        }
        const at = FramePacer.hundredths(ms - this.origin);
        let end;
        if (this.keyDriven) end = Math.max(at, this.begin + FramePacer.shortestFrame);
        else if (this.finishes(ms, mayFinish)) end = at;
        else return 0;
        const delay = end - this.begin;
        this.begin = end;
        return delay;
    }

    // Whether a picture at `ms` would finish the pending frame (or be the
    // first) rather than take its place.
    finishes(ms, mayFinish = true) {
        if (this.origin === null || this.keyDriven) return true;
        return mayFinish && FramePacer.hundredths(ms - this.origin) - this.begin >= FramePacer.shortestAnimationFrame;
    }

    // How long the pending frame stands when the recording ends at `ms`.
    end(ms) {
        return Math.max(FramePacer.hundredths(ms - this.origin) - this.begin, FramePacer.shortestFrame);
    }
}

class GifRecording {
    constructor({ worker, keyDriven, start = performance.now(), limits = recordingLimits }) {
        this.worker = worker;
        this.limits = limits;
        this.start = start;
        this.pacer = new FramePacer(keyDriven);
        this.pending = null;  // the picture of the frame not yet finished
        this.size = null;     // [width, height] of the first picture
        this.waiting = 0;     // frames sent and not yet encoded
        this.frames = 0;
        this.bytes = 0;
        this.reason = null;   // why it stopped, once it has
        this.stopped = new Promise((resolve) => { this.onStopped = resolve; });
        this.finished = new Promise((resolve, reject) => {
            this.onFinished = resolve;
            this.onFailed = reject;
        });
        this.finished.catch(() => {});  // a page that only awaits `stopped` is told nothing more
        this.timer = setTimeout(() => this.stop(start + limits.ms, "time"), start + limits.ms - performance.now());
        worker.onmessage = (event) => this.heard(event.data);
        worker.onerror = (event) => {
            event.preventDefault?.();
            this.fail(`the GIF encoder could not run: ${event.message ?? "no reason given"}`);
        };
        worker.postMessage({ type: "start", maxBytes: limits.bytes });
    }

    // A picture shown at `ms` (see the head of this file).
    picture({ width, height, indices, palette }, ms) {
        if (this.reason !== null) return;
        if (ms >= this.start + this.limits.ms) {
            this.stop(this.start + this.limits.ms, "time");
            return;
        }
        if (this.size === null) this.size = [width, height];
        else if (width !== this.size[0] || height !== this.size[1]) {
            this.stop(ms, "resized");
            return;
        }
        const delay = this.pacer.next(ms, this.waiting < this.limits.waitingFrames);
        if (delay > 0) this.send(this.pending, delay);
        // The palette is copied: the page may change its own.
        this.pending = { width, height, indices, palette: Uint32Array.from(palette) };
    }

    // Whether a picture shown at `ms` would be a frame of its own (see the
    // head of this file).
    wants(ms) {
        return this.reason === null && this.pacer.finishes(ms, this.waiting < this.limits.waitingFrames);
    }

    // Ends the recording at `ms`: the last picture stands until then.
    stop(ms = performance.now(), reason = "stopped") {
        if (this.reason !== null) return;
        if (this.pending) this.send(this.pending, this.pacer.end(Math.min(ms, this.start + this.limits.ms)));
        this.end(reason);
    }

    send(picture, delay) {
        const { width, height, indices, palette } = picture;
        this.worker.postMessage({ type: "frame", width, height, indices, palette, delay }, [indices.buffer]);
        this.waiting += 1;
    }

    end(reason) {
        clearTimeout(this.timer);
        this.reason = reason;
        this.pending = null;
        this.worker.postMessage({ type: "finish" });
        this.onStopped(reason);
    }

    heard(message) {
        if (message.type === "encoded") {
            this.waiting -= 1;
            this.frames = message.frames;
            this.bytes = message.bytes;
        } else if (message.type === "full") {
            if (this.reason === null) this.end("size");
        } else if (message.type === "done") {
            this.worker.terminate();
            this.onFinished({ blob: message.blob, reason: this.reason, frames: message.frames, bytes: message.bytes });
        } else if (message.type === "error") {
            this.fail(message.message);
        }
    }

    fail(why) {
        clearTimeout(this.timer);
        if (this.reason === null) {
            this.reason = "failed";
            this.onStopped(this.reason);
        }
        this.worker.terminate();
        this.onFailed(new Error(why));
    }
}

// --- Files -------------------------------------------------------------------------

const fileName = (program, extension) => `${program}.${extension}`;

// Saves `blob` as the file `name` through a link the browser downloads;
// false when this browser cannot be asked to (no downloads from links) or
// refused at once. A download the browser blocks later says nothing to the
// page.
function downloadFile(blob, name, doc = document) {
    const link = doc.createElement("a");
    if (!("download" in link)) return false;
    let url = null;
    try {
        url = URL.createObjectURL(blob);
        link.href = url;
        link.download = name;
        link.hidden = true;
        doc.body.append(link);
        link.click();
        link.remove();
    } catch {
        if (url !== null) URL.revokeObjectURL(url);
        return false;
    }
    // The browser reads the file after this task; a minute is long enough.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return true;
}

// The canvas's picture as it is drawn, pixel for pixel, as a PNG.
function canvasPng(canvas) {
    return new Promise((resolve, reject) => {
        canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("the browser made no PNG of the drawing"))),
                      "image/png");
    });
}

// --- What the page says ------------------------------------------------------------------

function recordingNotice(reason) {
    if (reason === "time") return "Înregistrarea s-a oprit după 60 de secunde.";
    if (reason === "size") return "Înregistrarea s-a oprit la 20 MB; fișierul are ce s-a înregistrat până atunci.";
    if (reason === "resized") return "Înregistrarea s-a oprit când desenul și-a schimbat mărimea.";
    if (reason === "failed") return "Înregistrarea nu a reușit: browserul nu a putut scrie fișierul GIF.";
    return "";
}

const downloadRefusedNotice = (name) => `Browserul nu a permis descărcarea fișierului ${name}.`;

if (typeof module === "object") {
    module.exports = {
        recordingLimits, FramePacer, GifRecording, fileName, downloadFile, canvasPng, recordingNotice,
        downloadRefusedNotice,
    };
}
