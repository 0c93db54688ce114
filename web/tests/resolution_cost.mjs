// What drawing at the screen's resolution costs in the browser, each figure
// at k = 1 and at k = 3 side by side in the same run (`?k=N` sets k):
//   - the frames a second the page shows of gear_train (the shown pictures
//     the canvas backend reports, Module.onFrameShown, over a few seconds);
//   - the speed ic_engine's crank turns at (its frames shown, 2 ms each,
//     against the page's clock: 2.5 rad/s is its pace);
//   - how long after the page's start a key-driven page shows its first
//     picture, and how long after its canvas opened (the median of a few
//     openings, the two resolutions taken in turn).
//
//   cd web/tests && SITE_DIR=../../build/web node resolution_cost.mjs
//
// A figure of this machine in its state at the time, not a test.
import { newPage, startSite, stopSite } from "./site.mjs";

const seconds = 5;
const openings = 7;
const resolutions = [1, 3];

// Opens a program's page at resolution k and waits for its first picture.
async function openAt(program, k) {
    const page = await newPage("desktop", "crisp");
    await page.addInitScript(() => {
        // When the canvas is first given a picture: the black it opens with.
        for (const name of ["putImageData", "fillRect"]) {
            const draw = CanvasRenderingContext2D.prototype[name];
            CanvasRenderingContext2D.prototype[name] = function (...args) {
                window.canvasOpenedAt ??= performance.now();
                return draw.apply(this, args);
            };
        }
    });
    await page.goto(`/${program}.html?k=${k}`);
    await page.waitForFunction(() => performance.getEntriesByName("first-frame").length > 0, null, { timeout: 20000 });
    return page;
}

// The frames shown over `seconds`, with the page's clock: [[ms, frame], ...].
async function framesShown(page) {
    await page.waitForTimeout(500);
    return page.evaluate((ms) => new Promise((done) => {
        const shown = [];
        const told = Module.onFrameShown;
        Module.onFrameShown = (frame) => {
            shown.push([performance.now(), frame]);
            told?.(frame);
        };
        setTimeout(() => {
            Module.onFrameShown = told;
            done(shown);
        }, ms);
    }), seconds * 1000);
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

await startSite();
try {
    for (const k of resolutions) {
        const page = await openAt("gear_train", k);
        const shown = await framesShown(page);
        const pictures = shown.filter(([, frame], i) => i === 0 || frame !== shown[i - 1][1]).length;
        console.log(`gear_train at k = ${k}: ${(pictures / seconds).toFixed(1)} frames a second shown`);
        await page.close();
    }
    for (const k of resolutions) {
        const page = await openAt("ic_engine", k);
        const shown = await framesShown(page);
        const [[t0, f0], [t1, f1]] = [shown[0], shown.at(-1)];
        const radians = (f1 - f0) * 0.005 / ((t1 - t0) / 1000);
        console.log(`ic_engine at k = ${k}: ${radians.toFixed(4)} rad/s (${(radians / 2.5 * 100 - 100).toFixed(2)} % off its pace), ` +
                    `${(shown.length / seconds).toFixed(1)} pictures a second`);
        await page.close();
    }
    for (const program of ["cab_lift", "backhoe"]) {
        const times = Object.fromEntries(resolutions.map((k) => [k, { start: [], open: [] }]));
        for (let i = 0; i < openings; ++i) {
            for (const k of resolutions) {
                const page = await openAt(program, k);
                const [first, opened] = await page.evaluate(() =>
                    [performance.getEntriesByName("first-frame")[0].startTime, window.canvasOpenedAt]);
                times[k].start.push(first);
                times[k].open.push(first - opened);
                await page.close();
            }
        }
        const line = resolutions.map((k) => `k = ${k}: ${median(times[k].start).toFixed(0)} ms after the page's start, ` +
                                            `${median(times[k].open).toFixed(1)} ms after the canvas opened`);
        console.log(`${program} first picture (median of ${openings}): ${line.join("; ")}`);
    }
} finally {
    await stopSite();
}
