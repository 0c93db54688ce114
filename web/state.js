// The program's state in the page's address, so that the address brings it
// back: a key-driven program's keys, an animation's frame, speed, pause,
// keys at their frames and mouse position (address.js reads and writes the
// fragment). Opened, the page hands the address's state to the canvas
// backend, which gives it to the program before anything is shown
// (platform/src/canvas_backend.js). Then the address follows the program, at
// most ten times a second: a key goes into it when the program reads it (a
// key that a full key queue dropped never does), a frame when it is shown.
// Loaded after page.js, whose page it reads, and before the program.
"use strict";

const speedControl = document.querySelector('[data-action="speed"]');
const statePage = {
    kind: document.body.dataset.kind,
    width: canvas.width,
    height: canvas.height,
    speeds: speedControl ? Array.from(speedControl.options, (option) => option.value) : [],
};
const animation = statePage.kind === "animation";
const followsMouse = document.body.dataset.followsMouse === "true";

const keysRead = [];  // runs of the keys the program has read
let keysToRead = [];  // runs of the address's keys it has yet to read
let shownFrame = null;
let mouse = null;
let stateOver = false;  // the program ended: there is no state to come back to
let addressTimer = 0;
let runningForward = false;

function stateFragment() {
    if (stateOver) return "";
    const keys = keysRead.map((run) => [...run]);
    for (const [token, count, frame] of keysToRead) addKey(keys, token, frame, count);
    const time = Module.timeControls ?? {};
    return writeFragment({ keys, frame: shownFrame, speed: String(time.speed), paused: time.paused, mouse }, statePage);
}

// Browsers limit how often a page may change its address: at once when it
// is asked for, else at most ten times a second.
function writeAddress() {
    clearTimeout(addressTimer);
    addressTimer = 0;
    const fragment = stateFragment();
    if (location.hash !== fragment) history.replaceState(history.state, "", location.pathname + location.search + fragment);
}

function stateChanged() {
    addressTimer ||= setTimeout(writeAddress, 100);
}

// An address that cannot be read is left for a fresh start.
function refuseAddress(reason) {
    Module.replayKeys = [];
    delete Module.replayFrame;
    delete Module.replayMouse;
    keysToRead = [];
    shownFrame = mouse = null;
    runningForward = false;
    if (animation) setTimeControls(false, "1");
    history.replaceState(history.state, "", location.pathname + location.search);
    say(`Adresa nu a putut fi citită (${reason}); programul pornește de la început.`);
}

function startFromAddress() {
    let state;
    try {
        state = readFragment(location.hash, statePage);
    } catch (error) {
        refuseAddress(error.message);
        return;
    }
    Module.replayKeys = state.keys;
    keysToRead = state.keys.map((run) => [...run]);
    if (!animation) return;
    if (state.frame !== null) {
        Module.replayFrame = shownFrame = state.frame;
        runningForward = true;
        say(`Programul merge înainte până la cadrul ${state.frame}…`);
    }
    if (state.mouse) Module.replayMouse = mouse = state.mouse;
    setTimeControls(state.paused, state.speed ?? "1");
}

// The first of the address's keys that the program has yet to read is over.
function addressKeyOver() {
    if (keysToRead.length > 0 && --keysToRead[0][1] === 0) keysToRead.shift();
}

Object.assign(Module, {
    onReplayRefused: (token) => refuseAddress(`tastă necunoscută „${token}”`),
    onKeyRead: (token, frame, replayed) => {
        if (replayed) addressKeyOver();
        if (token !== null) addKey(keysRead, token, animation ? frame : undefined);
        // A key-driven program's address holds its keys as they were written
        // until it reads a key of the page's.
        if (animation || !replayed) stateChanged();
    },
    onFrameShown: (frame) => {
        if (!animation) return;
        if (runningForward) {
            runningForward = false;
            notice.hidden = true;
        }
        shownFrame = frame;
        stateChanged();
    },
    onMouseGiven: (x, y) => {
        if (!followsMouse) return;
        mouse = [x, y];
        stateChanged();
    },
});

// The program ended: its page keeps no state.
function forgetState() {
    stateOver = true;
    writeAddress();
}

startFromAddress();
addEventListener("pagehide", writeAddress);
for (const control of document.querySelectorAll('[data-action="pause"], [data-action="speed"]'))
    control.addEventListener(control.tagName === "SELECT" ? "change" : "click", stateChanged);
document.querySelector('[data-action="link"]').addEventListener("click", async () => {
    writeAddress();
    try {
        await navigator.clipboard.writeText(location.href);
        say("Adresa acestei stări a fost copiată.");
    } catch {
        say("Adresa acestei stări: " + location.href);
    }
});
