// The drawing's pixels in headless Chromium. Crisp (the default): the canvas
// holds at least as many pixels as the device pixels it is shown in, is
// scaled smoothly, and a sloped line keeps its weight along its length;
// `?k=N` draws exactly what `snapshot --scale N` draws, and the pointer
// still speaks page pixels. Classic (`?pixels=classic`, or the page's
// control, which the browser remembers): the snapshot tool's picture pixel
// for pixel, in square blocks.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import {
    canvasImage, drawingBox, entry, expectCanvas, newContext, openProgram, pagePixelAt, snapshot, startSite, stopSite,
    typeKeys,
} from "./site.mjs";

before(startSite);
after(stopSite);

const firstFrame = (page) =>
    page.waitForFunction(() => document.body.dataset.state === "running" &&
                               performance.getEntriesByName("first-frame").length > 0, null, { timeout: 20000 });

// The canvas's size, the device pixels of its box, and how it is scaled.
const canvasShown = (page) => page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return {
        width: canvas.width, height: canvas.height,
        boxWidth: Math.floor(box.width * ratio), boxHeight: Math.floor(box.height * ratio),
        rendering: getComputedStyle(canvas).imageRendering,
    };
});

describe("crisp pixels", () => {
    test("the canvas holds at least the device pixels of its box, scaled smoothly", async () => {
        for (const screen of ["desktop", "phone"]) {
            for (const program of ["backhoe", "gear_train"]) {
                const page = await openProgram(program, { screen, pixels: "crisp" });
                await firstFrame(page);
                const shown = await canvasShown(page);
                const name = `${program} on the ${screen}`;
                assert.ok(shown.width >= shown.boxWidth && shown.height >= shown.boxHeight,
                          `${name}: a canvas of ${shown.width}x${shown.height} in ${shown.boxWidth}x${shown.boxHeight}`);
                assert.ok(shown.width > entry(program).width, `${name}: the canvas is no larger than the page`);
                assert.notEqual(shown.rendering, "pixelated", name);
                assert.equal(await page.locator('[data-action="pixels"]').getAttribute("aria-pressed"), "false");
                assert.deepEqual(page.problems, []);
                await page.close();
            }
        }
    });

    // A k the page cannot draw at is left aside, with a line that says so:
    // the drawing takes the screen's resolution (2 on this desktop).
    test("a k outside 1 to 4 is left aside, and the page says why", async () => {
        for (const k of ["0", "5", "2.5", "x"]) {
            const page = await openProgram("backhoe", { fragment: `?k=${k}`, pixels: "crisp" });
            await firstFrame(page);
            assert.match(await page.locator("#notice").innerText(), new RegExp(`„k=${k.replace(".", "\\.")}”.*de la 1 la 4`));
            assert.ok((await canvasShown(page)).width > 640, `?k=${k}: not crisp`);
            await page.close();
        }
    });

    // A program waiting for a key still fits its picture to a place that
    // shrinks or grows: the canvas follows the device pixels of its box.
    test("the canvas follows its place when the window changes", async () => {
        const page = await openProgram("backhoe", { pixels: "crisp" });
        await firstFrame(page);
        for (const viewport of [{ width: 900, height: 700 }, { width: 1600, height: 1000 }]) {
            await page.setViewportSize(viewport);
            await page.waitForFunction(() => {
                const canvas = document.getElementById("canvas");
                return canvas.width === Math.floor(canvas.getBoundingClientRect().width * devicePixelRatio);
            }, null, { timeout: 5000 });
        }
        assert.deepEqual(page.problems, []);
        await page.close();
    });

    // At a resolution of 2 and 3 on a screen with room for all of it, the
    // canvas holds the resolution's picture as it is: the snapshot tool's.
    test("?k=N draws what snapshot --scale N draws, keys and pointer in page pixels", async () => {
        for (const [program, k, keys] of [["backhoe", 3, "p p l"], ["loco_drive", 2, "p x"], ["cab_lift", 2, "p p"]]) {
            const page = await openProgram(program, { screen: "dense", fragment: `?k=${k}`, pixels: "crisp" });
            await expectCanvas(page, snapshot(program, { scale: k }), `${program}-k${k}`);
            await typeKeys(page, keys);
            await expectCanvas(page, snapshot(program, { keys, scale: k }), `${program}-k${k}-keys`);
            await page.close();
        }
        const page = await openProgram("jointed_arm", { screen: "dense", fragment: "?k=2", pixels: "crisp" });
        const box = await drawingBox(page);
        for (const [x, y] of [[700, 150], [140, 500]]) {
            const at = [Math.round(box.x + x * box.width / 800), Math.round(box.y + y * box.height / 600)];
            await page.mouse.move(...at);
            const mouse = pagePixelAt(box, "jointed_arm", ...at);
            await expectCanvas(page, snapshot("jointed_arm", { frames: 2, mouse, scale: 2 }), `jointed_arm-k2-${mouse.join("-")}`);
        }
        assert.deepEqual(page.problems, []);
        await page.close();
    });
});

// backhoe's first picture: the lower line of its boom, cyan on the light
// blue of the sky, alone between x = 285 and 355 in the page's rows 218 to
// 233 (it falls from row 227 to 225).
const boomLine = { program: "backhoe", left: 285, right: 355, top: 218, bottom: 233 };

// The line's ink summed across it, column by column of a screenshot: the
// screen's own pixels, as the browser scaled the canvas into them. Ink is
// measured on the red channel, 180 in the sky and 0 in the line, so a
// column that crosses one full pixel of the line counts 1.
async function inkAlong(page) {
    const box = await drawingBox(page);
    const png = await page.screenshot({ clip: box });
    const { width, height } = entry(boomLine.program);
    return page.evaluate(async ({ base64, line, width, height }) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext("2d");
        context.drawImage(bitmap, 0, 0);
        const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
        const sx = bitmap.width / width, sy = bitmap.height / height;
        const sky = data[(8 * bitmap.width + (bitmap.width >> 1)) * 4];  // near the top, clear of the box's edge
        const ink = [];
        for (let x = Math.ceil(line.left * sx); x < Math.floor(line.right * sx); ++x) {
            let sum = 0;
            for (let y = Math.floor(line.top * sy); y < Math.ceil(line.bottom * sy); ++y)
                sum += Math.max(0, sky - data[(y * bitmap.width + x) * 4]) / sky;
            ink.push(sum);
        }
        return ink;
    }, { base64: png.toString("base64"), line: boomLine, width, height });
}

// How much the ink varies along the line: its range over its mean.
function variation(ink) {
    const mean = ink.reduce((a, b) => a + b, 0) / ink.length;
    assert.ok(mean > 0.5, `no line where it was looked for (ink ${mean.toFixed(2)} a column)`);
    return (Math.max(...ink) - Math.min(...ink)) / mean;
}

test("a sloped line keeps its weight along its length crisp, and not in square blocks", async () => {
    for (const [screen, pixels, even] of [["desktop", "crisp", true], ["phone", "crisp", true],
                                          ["desktop", "classic", false]]) {
        const page = await openProgram(boomLine.program, { screen, pixels });
        await firstFrame(page);
        await page.waitForTimeout(100);  // the picture composited
        const varies = variation(await inkAlong(page));
        const name = `${pixels} on the ${screen}: the ink varies by ${(varies * 100).toFixed(1)} %`;
        assert.equal(varies < 0.15, even, name);
        await page.close();
    }
});

describe("classic pixels", () => {
    test("?pixels=classic shows the snapshot tool's picture in square blocks", async () => {
        for (const screen of ["desktop", "phone"]) {
            const page = await openProgram("backhoe", { screen, fragment: "?pixels=classic", pixels: "crisp" });
            await expectCanvas(page, snapshot("backhoe"), `backhoe-classic-${screen}`);
            assert.equal((await canvasShown(page)).rendering, "pixelated");
            assert.equal(await page.locator('[data-action="pixels"]').getAttribute("aria-pressed"), "true");
            await page.close();
        }
    });

    // The control loads the page again in the other pixels, at the state it
    // showed, and the browser keeps the choice for every page of the site.
    test("the control switches, keeps the state, and is remembered for the site", async () => {
        const context = await newContext("desktop");
        const page = await context.newPage();
        await page.goto("/backhoe.html");
        await firstFrame(page);
        assert.ok((await canvasImage(page)).width > 640);
        await typeKeys(page, "p p");
        await page.waitForFunction(() => location.hash === "#keys=p*2", null, { timeout: 5000 });
        const button = page.locator('button[data-action="pixels"]');
        assert.equal(await button.getAttribute("aria-pressed"), "false");
        await Promise.all([page.waitForEvent("load"), button.click()]);
        await firstFrame(page);
        assert.equal(new URL(page.url()).search, "?pixels=classic");
        await expectCanvas(page, snapshot("backhoe", { keys: "p p" }), "backhoe-switched-classic");
        assert.equal(await button.getAttribute("aria-pressed"), "true");

        // Another page of the site, at its plain address: classic still.
        await page.goto("/cab_lift.html");
        await firstFrame(page);
        await expectCanvas(page, snapshot("cab_lift"), "cab_lift-remembered-classic");
        // And back to crisp, for the site.
        await Promise.all([page.waitForEvent("load"), button.click()]);
        await firstFrame(page);
        assert.ok((await canvasImage(page)).width > 640, "still classic after the control");
        assert.equal(await button.getAttribute("aria-pressed"), "false");
        await page.goto("/backhoe.html");
        await firstFrame(page);
        assert.ok((await canvasImage(page)).width > 640, "crisp was not remembered");
        await context.close();
    });
});
