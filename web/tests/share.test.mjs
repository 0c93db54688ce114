// A teacher's files from a program's page, in headless Chromium: "Salvează
// imaginea" downloads PROGRAM.png, the canvas's picture and nothing else
// (with the classic pixels, the snapshot tool's picture); "Înregistrează"
// records until pressed again and downloads PROGRAM.gif, whose frames are
// the pictures the drawing showed, each standing about as long as it did: a
// key-driven program's picture after each key, an animation's frames in
// their order, and at the end the picture the drawing stopped on.
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { decodeGif } from "./gif_decoder.mjs";
import {
    canvasImage, expectCanvas, framesLikeEach, framesSince, openProgram, samePicture, snapshot, startSite, stopSite,
    typeKeys,
} from "./site.mjs";

before(startSite);
after(stopSite);

const control = (page, action) => page.locator(`[data-action="${action}"]`);

// Clicks a control and takes the file the page downloads: its name and bytes.
async function downloadFrom(page, action) {
    const [download] = await Promise.all([page.waitForEvent("download", { timeout: 20000 }), control(page, action).click()]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// A PNG's picture as RGB, decoded by the browser.
async function pngImage(page, bytes) {
    const { width, height, base64 } = await page.evaluate(async (png) => {
        const blob = new Blob([Uint8Array.from(atob(png), (c) => c.charCodeAt(0))], { type: "image/png" });
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let text = "";
        for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
        return { width: bitmap.width, height: bitmap.height, base64: btoa(text) };
    }, bytes.toString("base64"));
    return { width, height, rgb: Buffer.from(base64, "base64") };
}

// A GIF's frames as whole pictures (RGB) with their delays.
function gifFrames(bytes) {
    const gif = decodeGif(new Uint8Array(bytes));
    return gif.frames.map((frame) => {
        const rgb = Buffer.alloc(frame.colours.length * 3);
        frame.colours.forEach((colour, i) => {
            rgb[3 * i] = colour >> 16;
            rgb[3 * i + 1] = colour >> 8 & 0xFF;
            rgb[3 * i + 2] = colour & 0xFF;
        });
        return { width: gif.width, height: gif.height, rgb, delay: frame.delay };
    });
}

describe("the drawing's picture", () => {
    // The classic pixels, and crisp ones at k = 2 (the canvas may show those
    // made smaller to its place; the file holds them as drawn).
    const cases = [
        ["backhoe", "?pixels=classic#keys=p*3,l,F1", { keys: "p p p l F1" }],
        ["gear_train", "?pixels=classic#frame=40&paused&keys=a@10", { frames: 40, keys: ["a@10"] }],
        ["backhoe", "?k=2#keys=p*3,l,F1", { keys: "p p p l F1", scale: 2 }],
    ];
    for (const [program, address, state] of cases) {
        test(`${program}${address}: PROGRAM.png is the snapshot tool's picture at the page's resolution`, async () => {
            const page = await openProgram(program, { fragment: address });
            const expected = snapshot(program, state);
            // The first picture shown is the address's state.
            await page.waitForFunction(() => performance.getEntriesByName("first-frame").length > 0, null, { timeout: 20000 });
            const { name, bytes } = await downloadFrom(page, "picture");
            assert.equal(name, `${program}.png`);
            const png = await pngImage(page, bytes);
            assert.ok(samePicture(png, expected), `${program}.png is not the snapshot tool's picture`);
            const shown = await canvasImage(page);
            if (shown.width === png.width) assert.ok(samePicture(png, shown), `${program}.png is not the canvas's picture`);
            assert.deepEqual(page.problems, []);
            await page.close();
        });
    }
});

describe("a recording", () => {
    test("backhoe: the picture before the keys, then the picture after each key, lasting the recording", async () => {
        const page = await openProgram("backhoe", { fragment: "?pixels=classic" });
        const keys = ["p", "p", "l", "F1"];
        const apart = 300;  // ms between the keys
        await expectCanvas(page, snapshot("backhoe"), "backhoe-before-recording", 20000);
        await control(page, "record").click();
        // Its first press loads the recorder first.
        await page.waitForSelector('[data-action="record"][aria-pressed="true"]', { timeout: 5000 });
        const started = Date.now();
        for (const key of keys) {
            await page.waitForTimeout(apart);
            await typeKeys(page, key);
        }
        await page.waitForTimeout(apart);
        const { name, bytes } = await downloadFrom(page, "record");
        const recorded = Date.now() - started;
        assert.equal(name, "backhoe.gif");
        assert.equal(await control(page, "record").getAttribute("aria-pressed"), "false");

        const frames = gifFrames(bytes);
        const expected = keys.map((_, i) => snapshot("backhoe", { keys: keys.slice(0, i).join(" ") }));
        expected.push(snapshot("backhoe", { keys: keys.join(" ") }));
        // The picture before the keys, then each key's picture in order; on a
        // busy machine a picture the program showed on its way to one may
        // come between (the canvas showed it too).
        assert.ok(samePicture(frames[0], expected[0]), "the first frame is not the picture before the keys");
        assert.ok(samePicture(frames.at(-1), expected.at(-1)), "the last frame is not the picture after the keys");
        let at = 0;
        for (const [i, picture] of expected.entries()) {
            while (at < frames.length && !samePicture(frames[at], picture)) ++at;
            assert.ok(at < frames.length, `no frame in order is the picture after ${i} keys`);
        }
        assert.ok(frames.length <= 2 * expected.length, `${frames.length} frames for ${keys.length} keys`);
        // The frames together last the recording.
        const total = frames.reduce((sum, { delay }) => sum + delay, 0);
        assert.ok(Math.abs(total * 10 - recorded) < 250, `the frames last ${total * 10} ms of a ${recorded} ms recording`);
        assert.deepEqual(page.problems, []);
        await page.close();
    });

    // gear_train turning, then paused and stepped twice at once: the
    // frames are frames of its run, in order, at most 25 a second; the last
    // is the picture it stopped on, though it came less than 4 hundredths
    // after the one before.
    test("gear_train: frames of its run in order, at most 25 a second, ending on the picture shown", async () => {
        const page = await openProgram("gear_train", { fragment: "?pixels=classic" });
        await page.waitForTimeout(300);
        await control(page, "record").click();
        const started = Date.now();
        await page.waitForTimeout(1500);
        await control(page, "pause").click();
        await page.waitForTimeout(300);
        // Two steps at once: the program shows both frames, a refresh apart.
        await page.evaluate(() => {
            const step = document.querySelector('[data-action="step"]');
            step.click();
            step.click();
        });
        await page.waitForTimeout(300);
        const stoppedOn = await canvasImage(page);
        const { name, bytes } = await downloadFrom(page, "record");
        const recorded = Date.now() - started;
        assert.equal(name, "gear_train.gif");

        const frames = gifFrames(bytes);
        assert.ok(frames.length >= 10, `${frames.length} frames in ${recorded} ms`);
        assert.ok(samePicture(frames.at(-1), stoppedOn), "the last frame is not the picture the drawing stopped on");
        const found = framesLikeEach("gear_train", frames, framesSince(page, "gear_train"));
        found.forEach((matches, i) => assert.ok(matches.length > 0, `frame ${i} is no frame of gear_train's run`));
        for (let i = 1; i < found.length; ++i)
            assert.ok(Math.max(...found[i]) > Math.min(...found[i - 1]), `frame ${i} comes before the frame it follows`);
        for (const [i, { delay }] of frames.slice(0, -1).entries())
            assert.ok(delay >= 4, `frame ${i} stands ${delay} hundredths`);
        const total = frames.reduce((sum, { delay }) => sum + delay, 0);
        assert.ok(Math.abs(total * 10 - recorded) < 250, `the frames last ${total * 10} ms of a ${recorded} ms recording`);
        assert.deepEqual(page.problems, []);
        await page.close();
    });
});

// A recording that reaches a limit (made small here) stops by itself, says
// so in one line and still downloads what it holds.
describe("a recording's limits", () => {
    const cases = [
        ["20 MB", { bytes: 60000 }, /^Înregistrarea s-a oprit la 20 MB/],
        ["60 s", { ms: 1500 }, /^Înregistrarea s-a oprit după 60 de secunde\.$/],
    ];
    for (const [limit, limits, notice] of cases) {
        test(`gear_train: past ${limit}, the notice and the file`, async () => {
            const page = await openProgram("gear_train");
            // The page's own loading of the recorder, then recordings with the
            // smaller limit.
            await page.evaluate(async (smaller) => {
                teacherTools = loadScript("recorder.js").then(() => loadScript("share.js"));
                await teacherTools;
                const Full = GifRecording;
                GifRecording = class extends Full {
                    constructor(options) {
                        super({ ...options, limits: { ...recordingLimits, ...smaller } });
                    }
                };
            }, limits);
            const [download] = await Promise.all([page.waitForEvent("download", { timeout: 20000 }),
                                                  control(page, "record").click()]);
            const bytes = fs.readFileSync(await download.path());
            assert.equal(download.suggestedFilename(), "gear_train.gif");
            assert.match(await page.locator("#notice").innerText(), notice);
            assert.equal(await control(page, "record").getAttribute("aria-pressed"), "false");
            const frames = gifFrames(bytes);
            assert.ok(frames.length >= 2, `${frames.length} frames`);
            if (limits.bytes) assert.ok(bytes.length <= limits.bytes, `${bytes.length} bytes`);
            if (limits.ms) {
                const total = frames.reduce((sum, { delay }) => sum + delay, 0);
                // Each frame's end is rounded to its hundredth.
                assert.ok(Math.abs(total - limits.ms / 10) <= 1, `the frames last ${total} hundredths of 150`);
            }
            assert.deepEqual(page.problems, []);
            await page.close();
        });
    }
});
