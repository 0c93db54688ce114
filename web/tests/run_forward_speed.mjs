// How fast an animation's page runs its program forward to the frame of its
// address: for each animation, the time from the page's start to its first
// picture at #frame=N&paused, less the same at #frame=0&paused, over N.
// Prints frames a second, the median of a few openings each.
//
//   cd web/tests && SITE_DIR=../../build/web node run_forward_speed.mjs
//
// A figure of this machine in its state at the time, not a test.
import { newPage, programs, startSite, stopSite } from "./site.mjs";

// Frames to run forward: a few seconds' worth at each program's speed.
const frames = { ic_engine: 20000, gear_train: 5000, jointed_arm: 20000 };
const openings = 3;

// Milliseconds from the page's start to its first picture.
async function firstPictureAt(program, frame) {
    const page = await newPage();
    await page.goto(`/${program}.html#frame=${frame}&paused`);
    const at = await page.waitForFunction(() => performance.getEntriesByName("first-frame")[0]?.startTime,
                                           null, { timeout: 120000 });
    const ms = await at.jsonValue();
    await page.close();
    return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

await startSite();
try {
    for (const { name: program } of programs.filter((p) => p.kind === "animation")) {
        const rates = [];
        for (let i = 0; i < openings; ++i) {
            const start = await firstPictureAt(program, 0);
            const far = await firstPictureAt(program, frames[program]);
            rates.push(frames[program] / ((far - start) / 1000));
        }
        console.log(`${program.padEnd(12)} ${median(rates).toFixed(0)} frames a second ` +
                    `(${frames[program]} frames, median of ${openings})`);
    }
} finally {
    await stopSite();
}
