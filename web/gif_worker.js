// A recording's GIF encoder, off the page's thread: a Worker that runs the
// suite's GIF writer (gif_encoder.js and .wasm, compiled from the snapshot
// tool's writer over giflib) on the frames the page sends it, and gives back
// the finished GIF. One worker writes one GIF; the page ends it once it has
// the file (recorder.js drives it).
//
// The page sends, in order:
//   {type: "start", maxBytes}   the most the file may hold
//   {type: "frame", width, height, indices, palette, delay}
//                               one picture: width * height palette indices
//                               (a Uint8Array, best transferred), its
//                               256-entry palette (a Uint32Array of
//                               0x00RRGGBB) and how long it stands, in
//                               hundredths of a second (0 to 65535). Every
//                               frame has the first frame's size.
//   {type: "finish"}
// and hears:
//   {type: "encoded", frames, bytes}   after each frame: the frames written
//                                      and the file's size so far
//   {type: "full", frames, bytes}      a frame would have made the file pass
//                                      maxBytes: it is left out, and so is
//                                      every frame after it
//   {type: "done", blob, frames, bytes}
//                                      after "finish": the file (image/gif,
//                                      looping, lossless), or blob null when
//                                      no frame was written
//   {type: "error", message}           a frame the encoder cannot take, or
//                                      an encoder that could not load; the
//                                      worker takes nothing after it
"use strict";

importScripts("gif_encoder.js");

// The encoder's module, loaded once; the messages wait for it in turn.
let work = createGifEncoder();
let gif = null;  // the GIF being written: see start()
let failed = false;

function start(maxBytes) {
    if (!(maxBytes > 0)) throw new Error(`no room for a GIF: maxBytes ${maxBytes}`);
    gif = { maxBytes, encoder: 0, width: 0, height: 0, chunks: [], bytes: 0, frames: 0, full: false };
}

// The bytes the encoder wrote since it last gave them, taken out of its
// memory (a copy: the memory may move when it grows).
function takeOutput(module) {
    const at = module._gif_encoder_output(gif.encoder);
    const bytes = module.HEAPU8.slice(at, at + module._gif_encoder_output_size(gif.encoder));
    module._gif_encoder_clear_output(gif.encoder);
    return bytes;
}

function addFrame(module, { width, height, indices, palette, delay }) {
    if (!gif) throw new Error("a frame before the start");
    if (gif.full) return;
    if (gif.encoder === 0) {
        gif.encoder = module._gif_encoder_create(width, height);
        if (gif.encoder === 0) throw new Error(`no GIF of ${width} x ${height} pixels`);
        gif.width = width;
        gif.height = height;
    }
    if (width !== gif.width || height !== gif.height)
        throw new Error(`a frame of ${width} x ${height} in a GIF of ${gif.width} x ${gif.height}`);
    if (!(indices instanceof Uint8Array) || indices.length !== width * height)
        throw new Error(`a frame of ${width} x ${height} needs as many indices (Uint8Array)`);
    if (!(palette instanceof Uint32Array) || palette.length !== 256) throw new Error("a palette is 256 colours (Uint32Array)");
    if (!Number.isInteger(delay) || delay < 0 || delay > 0xFFFF) throw new Error(`no GIF delay: ${delay}`);
    module.HEAPU8.set(indices, module._gif_encoder_frame(gif.encoder));
    module.HEAPU32.set(palette, module._gif_encoder_palette(gif.encoder) >> 2);
    module._gif_encoder_add_frame(gif.encoder, delay);
    const bytes = takeOutput(module);
    // One byte more ends the file (the trailer).
    if (gif.bytes + bytes.length + 1 > gif.maxBytes) {
        gif.full = true;
        postMessage({ type: "full", frames: gif.frames, bytes: gif.bytes });
        return;
    }
    gif.chunks.push(bytes);
    gif.bytes += bytes.length;
    gif.frames += 1;
    postMessage({ type: "encoded", frames: gif.frames, bytes: gif.bytes });
}

function finish(module) {
    if (!gif) throw new Error("finished before the start");
    let blob = null;
    if (gif.frames > 0) {
        if (module._gif_encoder_finish(gif.encoder) !== 1) throw new Error("the GIF could not be completed");
        gif.chunks.push(takeOutput(module));
        gif.bytes += gif.chunks[gif.chunks.length - 1].length;
        blob = new Blob(gif.chunks, { type: "image/gif" });
    }
    if (gif.encoder !== 0) module._gif_encoder_destroy(gif.encoder);
    postMessage({ type: "done", blob, frames: gif.frames, bytes: gif.bytes });
    gif = null;
}

function handle(module, message) {
    if (failed) return;
    try {
        if (message.type === "start") start(message.maxBytes);
        else if (message.type === "frame") addFrame(module, message);
        else if (message.type === "finish") finish(module);
        else throw new Error(`no such message: ${message.type}`);
    } catch (error) {
        failed = true;
        postMessage({ type: "error", message: error.message });
    }
}

onmessage = (event) => {
    work = work.then((module) => {
        handle(module, event.data);
        return module;
    });
};

work.catch((error) => postMessage({ type: "error", message: `the GIF encoder did not load: ${error}` }));
