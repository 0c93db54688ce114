// The address of a program's state: its fragment is "#" and then items
// joined by "&", each "name=value" or "name":
//
//   keys=K,K,...   the keys the program has read: snapshot key tokens
//                  separated by commas, a run of one token written TOKEN*N;
//                  in an animation each with its frame, TOKEN@FRAME or
//                  TOKEN*N@FRAME (a raw code is the token "#N")
//   frame=N        an animation's frame, as the snapshot tool counts them
//   speed=S        an animation's speed, one of the page's
//   paused         an animation stands still
//   mouse=X,Y      the mouse position, in the drawing's pixels
//
// A key-driven program's page holds keys only: everything after "#keys=" is
// its keys. Inside a token "," "*" "#" "%" "&" "=" "@" (and what an address
// cannot hold) are percent-encoded; a key-driven page reads "&" "=" "@" as
// they are too, as its addresses were first written.
//
// A program's page loads this before page.js and state.js, which read and
// write its address with it; Node's test runner loads it as a CommonJS
// module (tests/address.test.mjs).
"use strict";

const keysPrefix = "#keys=";
const mostKeys = 100000;
const mostFrames = 10000000;
const wholeNumber = /^[0-9]+$/;

// A whole number from 0 to `most`, or an Error saying why not.
function readWholeNumber(text, most, what) {
    if (!wholeNumber.test(text)) throw new Error(`„${text}” nu este un număr întreg`);
    const value = Number(text);
    if (value > most) throw new Error(`${what} ${value} este peste ${most}`);
    return value;
}

// The runs [[TOKEN, COUNT], ...] of a list of keys, or with `frames`
// [[TOKEN, COUNT, FRAME], ...] (a key without a frame is due at frame 0, as
// for the snapshot tool); throws an Error that says in Romanian why it
// cannot be read. The tokens themselves are read by the canvas backend,
// with the snapshot tool's own reader.
function readKeys(text, frames) {
    if (text === "") return [];
    let total = 0;
    return text.split(",").map((item) => {
        let written = item;
        let frame = 0;
        if (frames && item.includes("@")) {
            const [key, at, ...more] = item.split("@");
            if (more.length > 0) throw new Error(`„${item}” are prea multe @`);
            written = key;
            frame = readWholeNumber(at, mostFrames, "cadrul");
        }
        const [token, repeat, ...more] = written.split("*");
        if (more.length > 0) throw new Error(`„${item}” are prea multe *`);
        let key;
        try {
            key = decodeURIComponent(token);
        } catch {
            throw new Error(`„${token}” nu este codat corect`);
        }
        if (key === "") throw new Error("lipsește o tastă");
        if (repeat !== undefined && !wholeNumber.test(repeat)) throw new Error(`„${repeat}” nu este un număr întreg`);
        const count = repeat === undefined ? 1 : Number(repeat);
        if (count < 1) throw new Error(`„${item}”: o tastă se dă cel puțin o dată`);
        total += count;
        if (total > mostKeys) throw new Error(`mai mult de ${mostKeys} de taste`);
        return frames ? [key, count, frame] : [key, count];
    });
}

// "X,Y" inside a drawing of width x height pixels.
function readMouse(text, width, height) {
    const found = /^([0-9]+),([0-9]+)$/.exec(text);
    if (!found || Number(found[1]) >= width || Number(found[2]) >= height)
        throw new Error(`„${text}” nu este o poziție X,Y în desen (${width} × ${height})`);
    return [Number(found[1]), Number(found[2])];
}

// The state an address's fragment holds on a page of `page`: { kind: "keys"
// or "animation", width, height, speeds: the speeds it offers, as written }.
// Returns { keys, frame, speed, paused, mouse } (frame, speed and mouse null
// when not given); throws an Error that says in Romanian why it cannot be
// read.
function readFragment(fragment, page) {
    const state = { keys: [], frame: null, speed: null, paused: false, mouse: null };
    if (fragment === "" || fragment === "#") return state;
    if (page.kind !== "animation") {
        if (!fragment.startsWith(keysPrefix)) throw new Error("nu începe cu " + keysPrefix);
        state.keys = readKeys(fragment.slice(keysPrefix.length), false);
        return state;
    }
    if (!fragment.startsWith("#")) throw new Error("nu începe cu #");
    const seen = new Set();
    for (const item of fragment.slice(1).split("&")) {
        const equals = item.indexOf("=");
        const name = equals < 0 ? item : item.slice(0, equals);
        const value = equals < 0 ? null : item.slice(equals + 1);
        if (item === "") throw new Error("un „&” în plus");
        if (seen.has(name)) throw new Error(`„${name}” apare de două ori`);
        seen.add(name);
        if (name === "paused") {
            if (value !== null) throw new Error("„paused” nu are valoare");
            state.paused = true;
            continue;
        }
        if (!["keys", "frame", "speed", "mouse"].includes(name)) throw new Error(`„${name}” nu este o parte a adresei`);
        if (value === null) throw new Error(`„${name}” nu are valoare`);
        if (name === "keys") {
            state.keys = readKeys(value, true);
        } else if (name === "frame") {
            state.frame = readWholeNumber(value, mostFrames, "cadrul");
        } else if (name === "speed") {
            const speed = page.speeds.find((offered) => Number(offered) === Number(value));
            if (!/^[0-9]+(\.[0-9]+)?$/.test(value) || speed === undefined)
                throw new Error(`viteza „${value}” nu este una dintre ${page.speeds.join(", ")}`);
            state.speed = speed;
        } else {
            state.mouse = readMouse(value, page.width, page.height);
        }
    }
    return state;
}

const plainInAddress = /^[A-Za-z0-9\-._~!$'()+;:/?]$/;

function writeToken(token) {
    if (/^#[0-9]+$/.test(token)) return token;
    return Array.from(token, (c) => plainInAddress.test(c) ? c : c === "*" ? "%2A" : encodeURIComponent(c)).join("");
}

function writeKeys(runs) {
    return runs.map(([token, count, frame]) =>
        writeToken(token) + (count > 1 ? "*" + count : "") + (frame === undefined ? "" : "@" + frame)).join(",");
}

// `count` keys added to runs of keys: a run of the same token (at the same
// frame) grows.
function addKey(runs, token, frame, count = 1) {
    const last = runs.at(-1);
    if (last && last[0] === token && last[2] === frame) {
        last[1] += count;
    } else {
        runs.push(frame === undefined ? [token, count] : [token, count, frame]);
    }
}

// The fragment of a state (as readFragment returns it) on a page of `page`:
// a key-driven program's keys ("" when it has read none), or an
// animation's frame, speed (unless it is 1), pause, keys and mouse.
function writeFragment(state, page) {
    if (page.kind !== "animation") return state.keys.length > 0 ? keysPrefix + writeKeys(state.keys) : "";
    const items = ["frame=" + (state.frame ?? 0)];
    if (state.speed !== null && Number(state.speed) !== 1) items.push("speed=" + state.speed);
    if (state.paused) items.push("paused");
    if (state.keys.length > 0) items.push("keys=" + writeKeys(state.keys));
    if (state.mouse) items.push("mouse=" + state.mouse.join(","));
    return "#" + items.join("&");
}

if (typeof module === "object")
    module.exports = { mostKeys, mostFrames, readFragment, writeFragment, writeToken, addKey };
