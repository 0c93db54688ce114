// How soon a key-driven program's pictures reach the screen in the browser:
// for each program, keys typed one at a time (real key events through the
// browser's own input), each timed from its keydown (the event's time stamp)
// to the start of the first display frame (a requestAnimationFrame callback)
// after the canvas was given a changed picture; and, over a few openings of
// its page, how long after the canvas opened black it was given the
// program's first picture. Prints each program's and all the presses'
// median and 90th percentile, and the first pictures' median, in
// milliseconds.
//
//   cd web/tests && SITE_DIR=../../build/web node key_latency.mjs [PRESSES]
//
// A figure to compare side by side with another build on the same machine
// in the same state, not a test: the machine's load moves it.
import { newPage, openProgram, startSite, stopSite } from "./site.mjs";

const presses = Number(process.argv[2] ?? 20);
const openings = 5;
// Programs and keys that change the picture at each press, taken in turn.
const programs = [["backhoe", ["p", "o"]], ["cab_lift", ["p", "o"]]];

// Records in the page the keydowns' times and the display frames that
// follow a changed picture.
function instrument() {
    const record = window.keyLatency = { keys: [], shown: [] };
    addEventListener("keydown", (event) => record.keys.push(event.timeStamp), true);
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let last = null;
    let changed = false;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.data.length / 4);
        if (!last || last.length !== words.length || !last.every((word, i) => word === words[i])) {
            last = words.slice();
            changed = true;
        }
        return put.call(this, image, ...rest);
    };
    const frame = () => {
        if (changed) {
            record.shown.push(performance.now());
            changed = false;
        }
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
}

// Records in the page, from before it loads, when the canvas is first given
// a picture (the black it opens with) and when first a different one.
function recordFirstPicture() {
    const put = CanvasRenderingContext2D.prototype.putImageData;
    const record = window.firstPicture = { opened: null, shown: null };
    let first = null;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
        const now = performance.now();
        if (first === null) {
            first = image.data.slice();
            record.opened = now;
        } else if (record.shown === null && !image.data.every((byte, i) => byte === first[i])) {
            record.shown = now;
        }
        return put.call(this, image, ...rest);
    };
}

async function firstPictureDelay(program) {
    const page = await newPage();
    await page.addInitScript(recordFirstPicture);
    await page.goto(`/${program}.html`);
    await page.waitForFunction(() => window.firstPicture.shown !== null, null, { timeout: 20000 });
    const { opened, shown } = await page.evaluate(() => window.firstPicture);
    await page.close();
    return shown - opened;
}

function percentile(values, p) {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.ceil(p * sorted.length) - 1)];
}

const line = (name, values) =>
    `${name.padEnd(10)} ${String(values.length).padStart(3)} presses: median ${percentile(values, 0.5).toFixed(1)} ms, ` +
    `90th percentile ${percentile(values, 0.9).toFixed(1)} ms, worst ${Math.max(...values).toFixed(1)} ms`;

await startSite();
try {
    const all = [];
    for (const [program, keys] of programs) {
        const page = await openProgram(program);
        await page.waitForTimeout(500);
        await page.evaluate(instrument);
        for (let i = 0; i < presses; ++i) {
            await page.keyboard.press(keys[i % keys.length]);
            // Uneven pauses, so that the keys fall at every point of a display frame.
            await page.waitForTimeout(150 + (i * 37) % 100);
        }
        const { keys: typed, shown } = await page.evaluate(() => window.keyLatency);
        const delays = typed.map((at) => {
            const next = shown.find((time) => time >= at);
            if (next === undefined) throw new Error(`${program}: a key changed no picture`);
            return next - at;
        });
        console.log(line(program, delays));
        all.push(...delays);
        await page.close();
    }
    console.log(line("all", all));
    for (const [program] of programs) {
        const delays = [];
        for (let i = 0; i < openings; ++i) delays.push(await firstPictureDelay(program));
        console.log(`${program.padEnd(10)} first picture ${percentile(delays, 0.5).toFixed(1)} ms (median of ${openings}) ` +
                    "after the canvas opened");
    }
} finally {
    await stopSite();
}
