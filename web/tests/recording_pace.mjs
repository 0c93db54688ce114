// Whether a recording slows the program it records: gear_train's pace (its
// frames a second, as the program counts them) while "Înregistrează"
// records, against its pace with no recording, in the same page, in
// alternating stretches of a few seconds, so that both share the machine's
// load. Prints each stretch and the median of the rounds' ratios (recording
// / not, each round's two stretches side by side); the target is at least
// 0.95.
//
//   cd web/tests && SITE_DIR=../../build/web node recording_pace.mjs [ROUNDS] [SECONDS] [K]
//
// K, when given, is the resolution the page draws at (?k=K); the recording
// holds pictures of that size. A figure to read side by side, not a test.
import { openProgram, startSite, stopSite } from "./site.mjs";

const rounds = Number(process.argv[2] ?? 4);
const seconds = Number(process.argv[3] ?? 5);
const k = process.argv[4];
const program = "gear_train";

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The program's frame as last shown, and when.
const lastFrame = (page) => page.evaluate(() => window.pace.at(-1));

async function stretch(page, recording) {
    const button = page.locator('[data-action="record"]');
    if (recording) await button.click();
    const [startMs, startFrame] = await lastFrame(page);
    await page.waitForTimeout(seconds * 1000);
    const [endMs, endFrame] = await lastFrame(page);
    if (recording) {
        // Waits for the file, so that no encoding runs into the next stretch.
        const [download] = await Promise.all([page.waitForEvent("download", { timeout: 60000 }), button.click()]);
        await download.path();
        await download.delete();
    }
    return (endFrame - startFrame) * 1000 / (endMs - startMs);
}

await startSite();
try {
    const page = await openProgram(program, { fragment: k ? `?k=${k}` : "" });
    await page.evaluate(() => {
        window.pace = [[performance.now(), 0]];
        const shown = Module.onFrameShown;
        Module.onFrameShown = (frame) => {
            window.pace.push([performance.now(), frame]);
            shown(frame);
        };
    });
    await page.waitForTimeout(1000);
    const size = await page.evaluate(() => `${canvas.width} x ${canvas.height}`);
    const paces = { plain: [], recording: [] };
    const ratios = [];
    for (let round = 0; round < rounds; ++round) {
        // Each round in the other order, so neither always comes first.
        for (const recording of round % 2 === 0 ? [false, true] : [true, false]) {
            const pace = await stretch(page, recording);
            paces[recording ? "recording" : "plain"].push(pace);
            console.log(`round ${round + 1}, ${recording ? "recording" : "not recording"}: ${pace.toFixed(1)} frames a second`);
        }
        ratios.push(paces.recording.at(-1) / paces.plain.at(-1));
    }
    if (page.problems.length > 0) throw new Error(page.problems.join("\n"));
    const ratio = median(ratios);
    console.log(`${program}, its canvas ${size}: ${median(paces.plain).toFixed(1)} frames a second, ` +
                `${median(paces.recording).toFixed(1)} while recording: median ratio ${ratio.toFixed(3)} ` +
                `(target at least 0.95: ${ratio >= 0.95 ? "met" : "not met"})`);
    await page.close();
} finally {
    await stopSite();
}
