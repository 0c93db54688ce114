// The page around one program: it shows the drawing as large as the screen
// allows, gives the program the presses of its on-screen keys (the keys typed
// anywhere on the page reach it through the canvas backend, but Tab, which
// moves the focus through the page, and Enter and Space on a focused
// control), runs an animation's time controls, lists the texts the drawing
// shows for a screen reader, shows what the program writes to its error
// stream, and says when it has ended; state.js, loaded after this, keeps the
// program's state in the page's address; share.js, loaded at the first press
// of one of its buttons, makes the drawing's pictures, recordings and
// course-page code. emscripten's generated PROGRAM.js, which this loads once
// the page is on the screen, reads `Module`; the canvas backend reads the page's keys, replay and time
// controls from it (platform/src/canvas_backend.js says what it reads).
"use strict";

var Module = {
    thisProgram: document.body.dataset.program,  // the name in the program's messages
};

const canvas = document.getElementById("canvas");
const stage = document.getElementById("stage");
const machine = document.getElementById("machine");
const statusLine = document.getElementById("status");
const notice = document.getElementById("notice");
const keyDriven = document.body.dataset.kind === "keys";
// A phone or a tablet: its keys sit with the drawing, even in full screen.
const touchOnly = matchMedia("(hover: none) and (pointer: coarse)");
const errors = [];

function say(text) {
    notice.textContent = text;
    notice.hidden = false;
}

// --- The drawing's pixels: crisp at the screen's resolution, or classic ------------

// Crisp (the default): the program draws each page pixel as k x k pixels of
// the canvas, k chosen when it opens: the smallest whole number for which
// the canvas is at least as wide, in device pixels, as the widest place the
// drawing can take on this screen (in full screen, the screen turned its
// wider way), at most 4. Classic: k = 1, shown in square blocks, as the
// programs first looked. The query's "pixels=classic", else its "k=N"
// (1 to 4), chooses for this address; else the classic pixels control's
// choice, which the browser keeps for the whole site.
const pixelsQuery = new URLSearchParams(location.search);
const pixelsKept = "mecanisme-pixels";
const mostResolution = 4;

function keptPixels() {
    try {
        return localStorage.getItem(pixelsKept);
    } catch {
        return null;  // the browser keeps nothing for this site
    }
}

// The resolution the query asks for, or null.
function askedResolution() {
    const asked = pixelsQuery.get("k");
    if (asked === null) return null;
    if (new RegExp(`^[1-${mostResolution}]$`).test(asked)) return Number(asked);
    say(`„k=${asked}” din adresă nu este un număr întreg de la 1 la ${mostResolution}; ` +
        "desenul are rezoluția ecranului.");
    return null;
}

const resolutionAsked = askedResolution();
const classicPixels = pixelsQuery.get("pixels") === "classic" ||
                      (resolutionAsked === null && keptPixels() === "classic");
document.body.dataset.pixels = classicPixels ? "classic" : "crisp";

// The smallest k for which width x k device pixels reach across the widest
// place a drawing of width x height can take on this screen.
function screenResolution(width, height) {
    const long = Math.max(screen.width, screen.height);
    const short = Math.min(screen.width, screen.height);
    const widest = Math.min(long, short * width / height) * (window.devicePixelRatio || 1);
    return Math.min(Math.max(Math.ceil(widest / width - 1e-9), 1), mostResolution);
}

Module.chooseResolution = (width, height) =>
    classicPixels ? 1 : resolutionAsked ?? screenResolution(width, height);

// The control switches between the two for the whole site. The resolution
// holds while a program runs, so the page loads again at the address of the
// state it shows (state.js writes it): the program comes back to that state
// in the pixels chosen. The query says the choice too, so that it holds
// where the browser keeps nothing and goes with the address when it is
// shared.
const pixelsButton = document.querySelector('[data-action="pixels"]');
pixelsButton.setAttribute("aria-pressed", String(classicPixels));
pixelsButton.addEventListener("click", () => {
    const classic = !classicPixels;
    try {
        localStorage.setItem(pixelsKept, classic ? "classic" : "crisp");
    } catch {
        // kept by the address alone
    }
    const query = new URLSearchParams(location.search);
    query.delete("k");
    query.delete("pixels");
    if (classic) query.set("pixels", "classic");
    writeAddress();
    const search = query.toString() ? "?" + query : "";
    if (search === location.search) location.reload();
    else location.replace(location.pathname + search + location.hash);
});

// --- The drawing, as large as its place allows ---------------------------------

// The largest size that fits the stage with the drawing's own proportions,
// in whole device pixels, centred; with the classic pixels they stay square
// blocks (image-rendering: pixelated), else the canvas is scaled smoothly,
// and holds no more pixels than the device pixels it is shown in (the canvas
// backend makes a larger picture smaller to fit, keeping its lines' weight
// even). The canvas backend maps pointer positions back to page pixels
// through the size shown.
const drawingWidth = canvas.width;
const drawingHeight = canvas.height;

function fitDrawing() {
    const place = stage.getBoundingClientRect();
    const scale = Math.min(place.width / drawingWidth, place.height / drawingHeight);
    if (!(scale > 0)) return;
    const ratio = window.devicePixelRatio || 1;
    const snap = (length) => Math.floor(length * ratio) / ratio;
    const width = snap(drawingWidth * scale);
    const height = snap(drawingHeight * scale);
    canvas.style.width = width + "px";
    canvas.style.height = height + "px";
    canvas.style.left = snap((place.width - width) / 2) + "px";
    canvas.style.top = snap((place.height - height) / 2) + "px";
    if (!classicPixels) Module.canvasPlace = [Math.round(width * ratio), Math.round(height * ratio)];
}

new ResizeObserver(fitDrawing).observe(stage);
fitDrawing();

// Whether the keyboard was used last rather than a pointer: a control chosen
// with a pointer gives the focus back to the page, one chosen with the
// keyboard keeps it.
let keyboardLast = false;
addEventListener("keydown", () => { keyboardLast = true; }, true);
addEventListener("pointerdown", () => { keyboardLast = false; }, true);

// --- An animation's time controls ---------------------------------------------------

// Pauses or not and sets the speed (as the speed control writes it), on the
// clock and on the controls.
function setTimeControls(paused, speed) {
    Module.timeControls.paused = paused;
    Module.timeControls.speed = Number(speed);
    document.querySelector('[data-action="pause"]').setAttribute("aria-pressed", String(paused));
    document.querySelector('[data-action="step"]').disabled = !paused;
    document.querySelector('[data-action="speed"]').value = speed;
}

if (!keyDriven) {
    const time = Module.timeControls = { paused: false, speed: 1, steps: 0 };
    const pause = document.querySelector('[data-action="pause"]');
    const step = document.querySelector('[data-action="step"]');
    const speed = document.querySelector('[data-action="speed"]');
    pause.addEventListener("click", () => setTimeControls(!time.paused, speed.value));
    step.addEventListener("click", () => {
        if (time.paused) ++time.steps;
    });
    speed.addEventListener("change", () => {
        setTimeControls(time.paused, speed.value);
        if (!keyboardLast) speed.blur();  // chosen with a pointer: the keys stay the program's
    });
}

// --- On-screen keys and page controls ------------------------------------------------

function running() {
    return document.body.dataset.state === "running";
}

// One press of a key, by its token: the canvas backend takes it at its next
// look at the input, through the key table like a typed key.
function pressKey(token) {
    if (!running()) return;
    (Module.onScreenKeys ??= []).push(token);
    Module.wakeProgram?.();
}

// Held down, a key repeats as a keyboard's does: once at once, again after
// 0.4 s, then 20 times a second, until it is let go.
const firstRepeatMs = 400;
const repeatMs = 50;

function holdable(button, token) {
    let timer = 0;
    const letGo = () => {
        clearTimeout(timer);
        clearInterval(timer);
        timer = 0;
    };
    button.addEventListener("pointerdown", (event) => {
        if (event.button !== 0 || timer) return;
        button.setPointerCapture(event.pointerId);
        pressKey(token);
        timer = setTimeout(() => {
            pressKey(token);
            timer = setInterval(() => pressKey(token), repeatMs);
        }, firstRepeatMs);
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) button.addEventListener(type, letGo);
    // A click without a pointer (assistive technology) is one press.
    button.addEventListener("click", (event) => {
        if (event.detail === 0) pressKey(token);
    });
}

for (const button of document.querySelectorAll("button[data-key]")) holdable(button, button.dataset.key);

// A click or a tap on a button never takes the keyboard's focus, so the keys
// typed after it are still the program's (Tab brings the focus to the
// buttons, for Enter and Space), and a long press opens no menu.
document.addEventListener("mousedown", (event) => {
    if (event.target.closest("button")) event.preventDefault();
});
document.addEventListener("contextmenu", (event) => {
    if (event.target.closest("button[data-key], #canvas")) event.preventDefault();
});

// Full screen: the drawing alone, or with its keys on a touch screen.
const fullscreenButton = document.querySelector('[data-action="fullscreen"]');
if (document.fullscreenEnabled) {
    fullscreenButton.addEventListener("click", () => {
        if (document.fullscreenElement) {
            document.exitFullscreen();
        } else {
            (touchOnly.matches ? machine : stage).requestFullscreen().catch(() => {});
        }
    });
    document.addEventListener("fullscreenchange", () => {
        fullscreenButton.setAttribute("aria-pressed", String(document.fullscreenElement !== null));
    });
} else {
    fullscreenButton.hidden = true;
}

// --- The drawing's texts, for a screen reader ------------------------------------------

// The region "Pe desen:" lists the texts the picture shown holds, in reading
// order, as the canvas backend tells them (Module.onTexts). A screen reader
// announces its changes politely; they come at most twice a second, the
// latest list at the end of each half second, so a program that changes its
// numbers with each frame is not read out frame by frame. Only the texts
// that changed are rewritten, so only they are announced. The region is
// hidden from sight (clipped, still read) unless its button shows it.
const textsRegion = document.getElementById("drawing-texts");
const textsList = document.getElementById("drawing-texts-list");
const textsNone = document.getElementById("drawing-texts-none");
const textsEveryMs = 500;
let textsDue = null;
let textsTimer = 0;
let textsListedAt = -Infinity;

function listTexts() {
    textsTimer = 0;
    textsListedAt = performance.now();
    const texts = textsDue;
    const items = textsList.children;
    texts.forEach((text, i) => {
        if (i >= items.length) textsList.append(document.createElement("li"));
        if (items[i].textContent !== text) items[i].textContent = text;
    });
    while (items.length > texts.length) items[items.length - 1].remove();
    textsNone.hidden = texts.length > 0;
}

Module.onTexts = (texts) => {
    textsDue = texts;
    textsTimer ||= setTimeout(listTexts, Math.max(0, textsListedAt + textsEveryMs - performance.now()));
};

const textsButton = document.querySelector('[data-action="texts"]');
textsButton.addEventListener("click", () => {
    const shown = textsRegion.classList.toggle("visually-hidden") === false;
    textsButton.setAttribute("aria-pressed", String(shown));
});

// --- The program's run ---------------------------------------------------------------

function showEnded(text) {
    statusLine.hidden = true;
    document.getElementById("ended-text").textContent = text;
    if (errors.length > 0) {
        const pre = document.getElementById("errors");
        pre.textContent = errors.join("\n");
        pre.hidden = false;
    }
    document.getElementById("ended").hidden = false;
    document.body.dataset.state = "ended";
}

Object.assign(Module, {
    print: (text) => console.log(text),
    printErr: (text) => {
        errors.push(text);
        console.warn(text);
    },
    onRuntimeInitialized: () => {
        statusLine.textContent = touchOnly.matches
            ? "Apăsați tastele de mai jos."
            : "Tastele ajung la program oriunde pe pagină; butoanele de mai jos le apasă cu mouse-ul. " +
              "Tab și Shift+Tab trec prin legăturile și butoanele paginii, iar Enter sau bara de spațiu " +
              "apasă butonul ales.";
        document.body.dataset.state = "running";
    },
    onExit: (status) => {
        forgetState();
        showEnded(status === 0 ? "Programul s-a terminat." : "Programul s-a oprit cu o eroare (" + status + ").");
    },
    onAbort: (what) => {
        errors.push(String(what));
        showEnded("Programul s-a oprit neașteptat.");
    },
});

document.getElementById("again").addEventListener("click", () => location.reload());

// The program starts once the page has been drawn, so that its downloads
// (its WebAssembly, and the fonts of a program that draws text) never hold
// back the page's own words on a slow line; after every script of the page,
// which set its hooks in `Module`.
requestAnimationFrame(() => setTimeout(() => loadScript(Module.thisProgram + ".js").catch(() => {
    statusLine.textContent = "Programul nu a putut fi încărcat; reîncărcați pagina.";
})));

// --- A teacher's tools ---------------------------------------------------------------

// "Salvează imaginea", "Înregistrează" and "Cod de inserare" are share.js's
// (which records with recorder.js); both load at the first press of one of
// them, so that a visit that uses none of them never fetches them.
const teacherActions = ["picture", "record", "embed"];
let teacherTools = null;

function loadScript(src) {
    return new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = src;
        script.onload = resolve;
        script.onerror = () => reject(new Error(src));
        document.body.append(script);
    });
}

for (const action of teacherActions) {
    document.querySelector(`[data-action="${action}"]`).addEventListener("click", async () => {
        teacherTools ??= loadScript("recorder.js").then(() => loadScript("share.js"));
        try {
            await teacherTools;
        } catch {
            teacherTools = null;
            say("Butonul nu a putut fi folosit: pagina nu și-a putut încărca fișierele. Încercați din nou.");
            return;
        }
        shareActions[action]();
    });
}

// --- Inside a course page ------------------------------------------------------------

// PROGRAM.html?embed, in a course page's frame (the page's head marks it
// before it is first drawn): the drawing, its time controls and, on a touch
// screen, its keys (style.css). The page never scrolls, and the keys typed
// in it are the program's, so none scrolls the course page around it. A
// header left without a control (a key-driven program where full screen is
// not allowed) takes no room.
if (document.documentElement.dataset.embed !== undefined) {
    const header = document.querySelector("header");
    header.hidden = ![...header.querySelectorAll(".controls > *")].some((control) =>
        !control.hidden && getComputedStyle(control).display !== "none");
}
