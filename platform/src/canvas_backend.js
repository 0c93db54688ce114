// The page's side of the browser build's canvas backend (canvas_backend.cpp):
// a JavaScript library that emscripten links into each program, every
// function here called from C++ under its own name.
//
// What the page provides and may use, all optional but the canvas:
//   <canvas id="canvas">   the drawing; when it opens, the backend sets the
//                          canvas's size (the page's size in pixels times
//                          the resolution the pages are drawn at, or
//                          Module.canvasPlace) and the page's title to the
//                          program's window title if the page has none of
//                          its own. The page may show it at any size:
//                          pointer positions are mapped back to page pixels.
//   Module.chooseResolution  called with the page's width and height when
//                          the program opens: the resolution k (a whole
//                          number from 1 to 4, 1 without it) each page
//                          pixel is drawn at, as k x k pixels of the canvas.
//                          It holds until the program ends.
//   Module.canvasPlace     [WIDTH, HEIGHT]: the device pixels of the place
//                          the page shows the canvas in, if it wants a
//                          picture larger than that made smaller to fit it
//                          before the canvas takes it (each pixel the
//                          average of the area it covers, which keeps the
//                          lines' weight even; a browser scales smoothly by
//                          sampling between pixels, which does not). Read at
//                          each picture and each look at the input.
//   Module.onScreenKeys    an array of key tokens (platform/src/key_tokens.h)
//                          that the page's on-screen keys add to; each is
//                          taken at the next look at the input as one press
//                          of that key, through the key table like a typed
//                          key. The page then calls Module.wakeProgram(), so
//                          that a program waiting for a key looks at once.
//   Module.replayKeys      [[TOKEN, COUNT], ...]: keys to give the program
//                          before anything is shown, read when it opens.
//                          They reach it one at a time, as it reads them; the
//                          canvas shows nothing until it has read them all.
//                          [[TOKEN, COUNT, FRAME], ...] (an animation's):
//                          each COUNT times at once when FRAME frames have
//                          been shown, as the snapshot tool gives them.
//                          If one token cannot be read, none is given, and
//                          Module.onReplayRefused(TOKEN) says which.
//   Module.replayFrame     an animation's frame to run forward to, read when
//                          it opens: the program runs as fast as it draws,
//                          its clock moving only by its own waits, the page's
//                          keys and pointer waiting, and the canvas shows
//                          nothing until that frame (frames counted as the
//                          snapshot tool's --frames counts them).
//   Module.replayMouse     [X, Y]: the mouse position the program has first.
//   Module.onKeyRead       called as the program reads each key given to it:
//                          (TOKEN, FRAME, false) for a key typed or pressed
//                          on the page (raw codes: one "#N" token a code),
//                          FRAME the frames shown when it was read; (TOKEN,
//                          FRAME, true) for each of Module.replayKeys, or
//                          (null, 0, true) for one that a full key queue
//                          dropped. A key the queue drops is never read.
//   Module.onFrameShown    called with the frame each picture shown is
//                          (snapshot --frames FRAME draws it).
//   Module.onMouseGiven    called with X, Y each time the program is given
//                          the pointer's position.
//   Module.timeControls    {paused, speed, steps}: the programs' clock (the
//                          one Delay, WaitUntilMicros and ClockMicros read)
//                          runs `speed` times as fast as real time; paused,
//                          it stands still and the program waits at its next
//                          look at the input, its keys queued as usual; each
//                          step added lets it run until it shows its next
//                          frame (its next SetVisualPage). See canvas_clock.h.
//   Module.onPicture       while set (a recording sets it), called with
//                          each changed picture the canvas is given, as
//                          ({width, height, indices, palette}, false):
//                          width * height palette indices (a Uint8Array)
//                          and the 256-entry palette (a Uint32Array of
//                          0x00RRGGBB), both views of the program's memory,
//                          valid only during the call (copy what is kept).
//                          The picture is the one the program drew, at the
//                          resolution it is drawn at.
//   Module.pictureAsked    set to true (then Module.wakeProgram()), asks
//                          for the picture the canvas shows: at its next
//                          look at the input the program calls
//                          Module.onPicture(picture, true) with it.
//   Module.onTexts         called with the texts of the picture the canvas
//                          has just been given, [TEXT, ...], whenever they
//                          differ from the last ones it was called with,
//                          and never when they do not (the program redraws
//                          the same texts, or draws no text): one string
//                          for each text the program drew that the picture
//                          still holds, exactly as drawn (its single bytes
//                          as the characters U+0000 to U+00FF), in reading
//                          order: by the top of the text's character cells,
//                          then by their left edge, and texts at the same
//                          place in the order drawn. A text leaves the list
//                          when a clear, a bar or another text paints over
//                          any part of the rectangle around its ink; lines
//                          and circles leave it; a text with no pixel on the
//                          picture is not listed (platform/src/page_texts.h
//                          has the rule). Calls come as often as pictures,
//                          up to 60 a second: the page slows its
//                          announcements itself. Module.shownTexts holds the
//                          latest list ([] from the canvas's opening).
// Every key typed anywhere on the page that gives the program a code is the
// program's, whatever has the focus, but Tab and Shift+Tab, which move the
// focus through the page's links and controls, Enter on a focused link or
// control and Space on a focused control, which act on it (canvas_keys.h).
mergeInto(LibraryManager.library, {
    // The zero-terminated single-byte (Latin-1) string at `pointer`: the
    // platform's texts and titles.
    $canvasLatin1: function(pointer) {
        let text = "";
        for (let p = pointer; HEAPU8[p] != 0; ++p) text += String.fromCharCode(HEAPU8[p]);
        return text;
    },

    // Takes the resolution the page chooses and follows the pointer over the
    // canvas: the latest position of a mouse moved or pressed, a finger or a
    // pen, in page pixels, as long as it is over the drawing. Returns the
    // resolution, or 0 when the page has no canvas.
    canvas_open__deps: ["$canvasLatin1"],
    canvas_open: function(width, height, title) {
        const canvas = document.getElementById("canvas");
        if (!canvas) return 0;
        const chosen = Module.chooseResolution ? Number(Module.chooseResolution(width, height)) : 1;
        const k = Number.isInteger(chosen) ? Math.min(Math.max(chosen, 1), 4) : 1;
        if (!document.title) document.title = canvasLatin1(title);
        Module.canvasContext = canvas.getContext("2d");
        Module.canvasPointer = null;
        Module.shownTexts = [];
        Module.wakeProgram = () => {
            // Once the browser is done with the event at hand: no compiled
            // code may be running when a sleep ends.
            const wake = Module.canvasWake;
            if (wake) queueMicrotask(wake);
        };
        Module.canvasFollow = (event) => {
            const box = canvas.getBoundingClientRect();
            if (box.width <= 0 || box.height <= 0) return;
            const x = Math.floor((event.clientX - box.left) * width / box.width);
            const y = Math.floor((event.clientY - box.top) * height / box.height);
            if (x >= 0 && x < width && y >= 0 && y < height) Module.canvasPointer = [x, y];
        };
        for (const type of ["pointerdown", "pointermove", "pointerup"]) canvas.addEventListener(type, Module.canvasFollow);
        return k;
    },

    canvas_close: function() {
        const canvas = document.getElementById("canvas");
        for (const type of ["pointerdown", "pointermove", "pointerup"]) canvas.removeEventListener(type, Module.canvasFollow);
        Module.canvasPointer = null;
    },

    // The place the page shows the canvas in: 1 and its size, or 0.
    canvas_place: function(size) {
        const place = Module.canvasPlace;
        if (!Array.isArray(place) || !(place[0] >= 1) || !(place[1] >= 1)) return 0;
        HEAP32[size >> 2] = Math.floor(place[0]);
        HEAP32[(size >> 2) + 1] = Math.floor(place[1]);
        return 1;
    },

    // The canvas's picture: width x height pixels of 4 bytes at `rgba`, red
    // first, which the canvas takes straight from the program's memory; or,
    // with no pixels, black.
    canvas_show: function(rgba, width, height) {
        const canvas = Module.canvasContext.canvas;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
        }
        if (!rgba) {
            Module.canvasContext.fillStyle = "black";
            Module.canvasContext.fillRect(0, 0, width, height);
            return;
        }
        const data = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        Module.canvasContext.putImageData(new ImageData(data, width, height), 0, 0);
    },

    // The picture just given to the canvas, or the one it shows when asked:
    // `pixels` holds width * height palette indices, `palette` 256 words.
    canvas_picture_shown: function(pixels, width, height, palette, asked) {
        if (Module.onPicture)
            Module.onPicture({ width, height, indices: HEAPU8.subarray(pixels, pixels + width * height),
                               palette: HEAPU32.subarray(palette >> 2, (palette >> 2) + 256) }, asked !== 0);
    },

    canvas_take_picture_asked: function() {
        if (!Module.pictureAsked) return 0;
        Module.pictureAsked = false;
        return 1;
    },

    // Marks the page's timeline when the program's first frame is shown
    // (the service worker's registration and the tests wait for it).
    canvas_mark_first_frame: function() {
        performance.getEntriesByName("first-frame").length || performance.mark("first-frame");
    },

    // The texts of the picture just given to the canvas: `count` strings
    // one after another from `texts`, each followed by a zero byte.
    canvas_texts__deps: ["$canvasLatin1"],
    canvas_texts: function(texts, count) {
        const list = [];
        for (let p = texts; list.length < count; p += list.at(-1).length + 1) list.push(canvasLatin1(p));
        Module.shownTexts = list;
        if (Module.onTexts) Module.onTexts(list);
    },

    // What has the focus, as canvas_keys.h's PageFocus: 0 the page itself
    // (where a click or a tap leaves it), 1 a link, 2 a control.
    canvas_focus: function() {
        const focused = document.activeElement;
        if (!focused) return 0;
        if (focused.matches("a[href], area[href]")) return 1;
        return focused.matches("button, select, input, textarea, summary, [tabindex]") ? 2 : 0;
    },

    // The pointer's position since the last call, if it moved: 1 and x, y.
    canvas_take_pointer: function(xy) {
        const at = Module.canvasPointer;
        if (!at) return 0;
        HEAP32[xy >> 2] = at[0];
        HEAP32[(xy >> 2) + 1] = at[1];
        Module.canvasPointer = null;
        if (Module.onMouseGiven) Module.onMouseGiven(at[0], at[1]);
        return 1;
    },

    // Hands control to the browser for `milliseconds`, or until
    // Module.wakeProgram() (a key arrived); 0: one turn of the browser's
    // event loop, through a message rather than a timer (the browser makes
    // timers set one from another wait at least 4 ms).
    canvas_sleep__deps: ["$Asyncify", "$callUserCallback"],
    canvas_sleep: function(milliseconds) {
        return Asyncify.handleSleep((wakeUp) => {
            let timer = 0;
            // The program goes on as a callback of the runtime's, which
            // ends the runtime (Module.onExit) once the program has ended.
            const wake = () => {
                if (Module.canvasWake !== wake) return;  // woken already
                Module.canvasWake = null;
                clearTimeout(timer);
                callUserCallback(wakeUp);
            };
            Module.canvasWake = wake;
            if (milliseconds > 0) {
                timer = setTimeout(wake, milliseconds);
            } else {
                const channel = new MessageChannel();
                channel.port1.onmessage = wake;
                channel.port2.postMessage(null);
            }
        });
    },

    canvas_wake: function() {
        Module.wakeProgram();
    },

    // The length in bytes (UTF-8) of the oldest token of Module.onScreenKeys,
    // or -1 when there is none; then canvas_take_on_screen_key moves it into
    // `buffer`.
    canvas_on_screen_key_length: function() {
        const keys = Module.onScreenKeys;
        return keys && keys.length > 0 ? lengthBytesUTF8(keys[0]) : -1;
    },

    canvas_take_on_screen_key: function(buffer, size) {
        stringToUTF8(Module.onScreenKeys.shift(), buffer, size);
    },

    // The runs of Module.replayKeys: how many; the length in bytes of run
    // i's token; its token into `buffer` and its count (0 when it is no
    // whole number above 0).
    canvas_replay_runs: function() {
        return Array.isArray(Module.replayKeys) ? Module.replayKeys.length : 0;
    },

    canvas_replay_token_length: function(run) {
        return lengthBytesUTF8(String(Module.replayKeys[run][0]));
    },

    canvas_replay_run: function(run, buffer, size) {
        const [token, count] = Module.replayKeys[run];
        stringToUTF8(String(token), buffer, size);
        return Number.isInteger(count) && count > 0 ? count : 0;
    },

    // Run i's frame: -1 when it has none, -2 when it is no whole number
    // from 0 up (refused).
    canvas_replay_frame_of: function(run) {
        const frame = Module.replayKeys[run][2];
        if (frame === undefined) return -1;
        return Number.isInteger(frame) && frame >= 0 && frame <= 0x7fffffff ? frame : -2;
    },

    // The frame to run forward to, or -1.
    canvas_replay_frame: function() {
        const frame = Module.replayFrame;
        return Number.isInteger(frame) && frame >= 0 && frame < 0x7fffffff ? frame : -1;
    },

    // The address's mouse position, if it has one: 1 and x, y.
    canvas_replay_mouse: function(xy) {
        const at = Module.replayMouse;
        if (!Array.isArray(at) || !Number.isInteger(at[0]) || !Number.isInteger(at[1])) return 0;
        HEAP32[xy >> 2] = at[0];
        HEAP32[(xy >> 2) + 1] = at[1];
        return 1;
    },

    canvas_replay_refused: function(token) {
        if (Module.onReplayRefused) Module.onReplayRefused(UTF8ToString(token));
    },

    canvas_key_read: function(token, frame, replayed) {
        if (Module.onKeyRead) Module.onKeyRead(token ? UTF8ToString(token) : null, frame, replayed !== 0);
    },

    canvas_frame_shown: function(frame) {
        if (Module.onFrameShown) Module.onFrameShown(frame);
    },

    // The page's time controls: whether paused, the speed as it is written
    // (the clock decides what it makes of it), and the steps asked for since
    // the last look, which the look takes.
    canvas_time_paused: function() {
        return Module.timeControls && Module.timeControls.paused ? 1 : 0;
    },

    canvas_time_speed: function() {
        return Module.timeControls ? Number(Module.timeControls.speed) : 1;
    },

    canvas_take_time_steps: function() {
        const controls = Module.timeControls;
        if (!controls || !(controls.steps > 0)) return 0;
        const steps = Math.floor(controls.steps);
        controls.steps = 0;
        return steps;
    },
});
