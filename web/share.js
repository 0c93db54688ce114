// What a teacher takes from a program's page: the drawing's picture as a
// PNG, a recording of it as an animated GIF (recorder.js, loaded before
// this, and its worker), and the code that puts the page, in the state it
// shows, inside a course page. page.js loads this at the first press of one
// of these buttons and then calls shareActions[ACTION] at each press.
"use strict";

const programName = document.body.dataset.program;

// --- The pictures the canvas backend hands the page -------------------------------------

// The canvas backend calls Module.onPicture with each changed picture the
// canvas is given while a recording takes them, and with the picture the
// canvas shows when the page asks for it (Module.pictureAsked): palette
// indices at the resolution the program draws, whatever size the canvas is
// shown at. Nothing is handed while nothing waits for a picture.
let recording = null;
const pictureWaiters = [];  // each takes the next picture asked for

const copyOf = ({ width, height, indices, palette }) =>
    ({ width, height, indices: indices.slice(), palette: palette.slice() });

function listenForPictures() {
    Module.onPicture = (picture, asked) => {
        if (asked) for (const waiter of pictureWaiters.splice(0)) waiter(copyOf(picture));
        if (recording) recordingPicture(picture, asked);
        if (!recording && pictureWaiters.length === 0) Module.onPicture = null;
    };
}

// Asks the program for the picture the canvas shows; it hands it at its
// next look at the input.
function requestPicture() {
    listenForPictures();
    Module.pictureAsked = true;
    Module.wakeProgram?.();
}

// A promise of the picture the canvas shows (a copy), or null if the
// program ends before it looks at the request.
function askPicture() {
    requestPicture();
    return new Promise((resolve) => pictureWaiters.push(resolve));
}

// --- The drawing's picture ----------------------------------------------------------------

// A picture's pixels through its palette, in a canvas of its own.
function pictureCanvas({ width, height, indices, palette }) {
    const image = new ImageData(width, height);
    const pixels = new Uint32Array(image.data.buffer);
    // As the canvas takes them, red first: 0xAABBGGRR on every browser's
    // (little-endian) machine.
    const table = Uint32Array.from(palette, (colour) =>
        (0xFF000000 | (colour & 0xFF) << 16 | colour & 0xFF00 | colour >> 16 & 0xFF) >>> 0);
    for (let i = 0; i < pixels.length; ++i) pixels[i] = table[indices[i]];
    const picture = document.createElement("canvas");
    picture.width = width;
    picture.height = height;
    picture.getContext("2d").putImageData(image, 0, 0);
    return picture;
}

// The picture the drawing shows at the resolution the program draws it,
// and nothing of the page around it; once the program has ended, the
// canvas as it stayed.
async function savePicture() {
    const name = fileName(programName, "png");
    const picture = running() ? await askPicture() : null;
    let png;
    try {
        png = await canvasPng(picture ? pictureCanvas(picture) : canvas);
    } catch {
        say(`Browserul nu a putut face fișierul ${name}.`);
        return;
    }
    if (!downloadFile(png, name)) say(downloadRefusedNotice(name));
}

// --- A recording of what the drawing shows --------------------------------------------------

// The recording takes the picture the canvas shows when it starts, then
// each changed picture. An animation's pictures that would only take the
// place of the frame they follow (more than 25 a second) are left out
// without copying their indices, the costly part (up to a few megabytes a
// picture). The last one left out is asked for again once the frame it fell
// in is over, if no other picture has followed it (the animation paused
// there), and at the stop; so the recording ends with what the drawing
// shows.
const recordButton = document.querySelector('[data-action="record"]');
const frameMs = 10 * FramePacer.shortestAnimationFrame;
let firstPicture = true;
let leftOut = null;  // { at, timer }: the last picture left out, and when it was shown
let leftOutTaken = null;  // called once the picture left out is in the recording
let stopping = false;
let programEnded = document.body.dataset.state === "ended";

function recordingPicture(picture, asked) {
    const at = performance.now();
    if (firstPicture) {
        firstPicture = false;
        recording.picture(copyOf(picture), at);
    } else if (asked) {
        // The picture shown now is the one last left out, if any was.
        if (!leftOut) return;
        clearTimeout(leftOut.timer);
        recording.picture(copyOf(picture), leftOut.at);
        leftOut = null;
        leftOutTaken?.();
    } else if (recording.wants(at)) {
        if (leftOut) clearTimeout(leftOut.timer);
        leftOut = null;
        recording.picture(copyOf(picture), at);
    } else {
        if (leftOut) clearTimeout(leftOut.timer);
        leftOut = { at, timer: setTimeout(requestPicture, frameMs) };
    }
}

function startRecording() {
    recording = new GifRecording({ worker: new Worker("gif_worker.js"), keyDriven, start: performance.now() });
    firstPicture = true;
    leftOut = null;
    requestPicture();
    recordButton.setAttribute("aria-pressed", "true");
    const started = recording;
    started.stopped.then((reason) => recordingStopped(started, reason));
}

// Ends the recording now, once the picture last left out (if any) is in it:
// the program hands it at its next look at the page's request.
async function stopRecording() {
    if (!recording || stopping) return;
    stopping = true;
    const stopped = recording;
    const at = performance.now();
    if (leftOut && !programEnded) {
        clearTimeout(leftOut.timer);
        await new Promise((resolve) => {
            leftOutTaken = resolve;
            requestPicture();
        });
        leftOutTaken = null;
    }
    stopped.stop(at);
}

// However it stopped (the button, 60 s, 20 MB, the program ended), the
// file downloads with what it holds.
async function recordingStopped(stopped, reason) {
    if (recording === stopped) {
        if (leftOut) clearTimeout(leftOut.timer);
        leftOut = null;
        recording = null;
        stopping = false;
        if (pictureWaiters.length === 0) Module.onPicture = null;
        recordButton.setAttribute("aria-pressed", "false");
    }
    const notice = recordingNotice(reason);
    if (notice) say(notice);
    let file;
    try {
        file = await stopped.finished;
    } catch {
        if (reason !== "failed") say(recordingNotice("failed"));
        return;
    }
    const name = fileName(programName, "gif");
    if (file.blob && !downloadFile(file.blob, name)) say(downloadRefusedNotice(name));
}

function pressRecord() {
    if (recording) stopRecording();
    else if (running()) startRecording();
}

// The program ended: it answers no request any more.
const programExit = Module.onExit;
Module.onExit = (status) => {
    programEnded = true;
    for (const waiter of pictureWaiters.splice(0)) waiter(null);
    leftOutTaken?.();
    stopRecording();
    programExit(status);
};

// --- In a course page -------------------------------------------------------------------

// The <iframe> element that shows this page, in the state it shows now, in
// a course page: the drawing at 640 pixels wide with room for its controls
// (a narrower column shrinks it: the drawing fits what it is given).
const embedWidth = 640;
const embedControlsHeight = 44;

const htmlAttribute = (text) => text.replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;");

function embedCode() {
    writeAddress();
    const address = new URL(location.href);
    if (!address.searchParams.has("embed")) address.search += (address.search ? "&" : "?") + "embed";
    const height = Math.round(embedWidth * canvas.height / canvas.width) + embedControlsHeight;
    return `<iframe src="${htmlAttribute(address.href)}" width="${embedWidth}" height="${height}" ` +
           `title="${htmlAttribute(canvas.getAttribute("aria-label"))}" allow="fullscreen; clipboard-write" ` +
           `style="border: 0; max-width: 100%"></iframe>`;
}

async function copyEmbedCode() {
    const code = embedCode();
    try {
        await navigator.clipboard.writeText(code);
        say("Codul de inserare a fost copiat: lipiți-l în codul HTML al paginii cursului.");
    } catch {
        say("Codul de inserare: " + code);
    }
}

const shareActions = { picture: savePicture, record: pressRecord, embed: copyEmbedCode };

