// What the browser tests share: the built site served on a free loopback
// port (site_server.mjs), headless Chromium with a desktop, a large screen
// and a phone, and the pictures of the native snapshot tool to compare the
// canvas with.
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
//
// A failed picture comparison leaves the canvas and the expected picture as
// PPM files in TEST_OUT.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { programs } from "./registry.mjs";
import { chromiumFlags, serveSite } from "./site_server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const suite = path.resolve(here, "../..");
export const siteDir = path.resolve(process.env.SITE_DIR ?? path.join(suite, "build/web"));
const tools = path.resolve(process.env.NATIVE_TOOLS ?? path.join(suite, "build/bin"));
const outDir = path.resolve(process.env.TEST_OUT ?? path.join(suite, "build-web/test-out"));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "web-test-"));

// The screens pages are opened on.
const screens = {
    desktop: { viewport: { width: 1280, height: 800 } },
    large: { viewport: { width: 1920, height: 1080 } },
    phone: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
    // A screen whose drawing's place has more device pixels than any
    // program's page at a resolution of 3.
    dense: { viewport: { width: 1600, height: 1000 }, deviceScaleFactor: 2 },
};

let server, browser;
const contexts = {};

export async function startSite() {
    assert.ok(fs.existsSync(path.join(siteDir, "index.html")), `no site in ${siteDir}`);
    server = await serveSite(siteDir);
    browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumFlags });
}

export async function stopSite() {
    await browser?.close();
    await server?.stop();
    fs.rmSync(scratch, { recursive: true, force: true });
}

// A browser profile of its own on a screen. Its pages show the drawing in
// the classic pixels (the k = 1 picture, the snapshot tool's, which most
// tests compare the canvas with), as the page's control leaves them chosen
// for the site, or else in the crisp pixels of the screen's resolution.
export async function newContext(screen, pixels = "crisp") {
    const context = await browser.newContext({ ...screens[screen], baseURL: server.url });
    if (pixels === "classic") {
        await context.addInitScript(() => {
            try {
                localStorage.setItem("mecanisme-pixels", "classic");
            } catch {
                // a page that keeps nothing (about:blank)
            }
        });
    }
    return context;
}

async function contextFor(screen, pixels = "classic") {
    contexts[`${screen} ${pixels}`] ??= await newContext(screen, pixels);
    return contexts[`${screen} ${pixels}`];
}

// --- The registry ----------------------------------------------------------------

export { programs };
export const entry = (name) => programs.find((program) => program.name === name);

// --- Pictures ------------------------------------------------------------------

function readPpm(file) {
    const data = fs.readFileSync(file);
    const header = data.toString("latin1", 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
    assert.ok(header, `${file} is no PPM`);
    const start = header[0].length;
    return { width: +header[1], height: +header[2], rgb: data.subarray(start) };
}

function writePpm(file, image) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${image.width} ${image.height}\n255\n`), image.rgb]));
}

// Runs the snapshot tool on the program with the keys (one --keys value, or
// a list of them), frames, mouse and resolution (scale), and any further
// arguments; its picture is left in `file`.
function runSnapshot(program, { keys = "", frames, mouse, scale } = {}, file, more = []) {
    const args = [program, ...[keys].flat().flatMap((value) => ["--keys", value]), "-o", file, ...more];
    if (frames !== undefined) args.push("--frames", String(frames));
    if (mouse !== undefined) args.push("--mouse", `${mouse[0]},${mouse[1]}`);
    if (scale !== undefined) args.push("--scale", String(scale));
    execFileSync(path.join(tools, "snapshot"), args);
}

// What the snapshot tool draws for the same program, keys, frames, mouse and
// resolution.
export function snapshot(program, options) {
    const file = path.join(scratch, `${program}-expected.ppm`);
    runSnapshot(program, options, file);
    return readPpm(file);
}

// The texts the snapshot tool lists for the same run (--texts): the
// picture's, in reading order, each byte a character, as the canvas backend
// hands them to the page.
export function snapshotTexts(program, options) {
    const texts = path.join(scratch, `${program}-expected.texts`);
    runSnapshot(program, options, path.join(scratch, `${program}-expected.ppm`), ["--texts", texts]);
    const lines = fs.readFileSync(texts).toString("latin1").split("\n");
    return lines.slice(0, -1);  // each line ends in a newline
}

// For each image, the frames of an animation's headless run (keys queued at
// the start) that look exactly like it.
export function framesLikeEach(program, images, frames, keys = "") {
    const files = images.map((image, i) => {
        const file = path.join(scratch, `${program}-capture-${i}.ppm`);
        writePpm(file, image);
        return file;
    });
    const found = execFileSync(path.join(tools, "frame_search"),
                               [program, "--frames", String(frames), "--keys", keys, ...files]);
    const matches = images.map(() => []);
    for (const line of found.toString().split("\n").filter(Boolean)) {
        const [image, frame] = line.split(" ").map(Number);
        matches[image].push(frame);
    }
    return matches;
}

export const framesLike = (program, image, frames, keys = "") => framesLikeEach(program, [image], frames, keys)[0];

// The canvas as RGB, read with getImageData, and when (performance.now, ms).
export async function canvasImage(page) {
    const { width, height, base64, at } = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const at = performance.now();
        const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
        const rgb = new Uint8Array(rgba.length / 4 * 3);
        for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
            rgb[j] = rgba[i];
            rgb[j + 1] = rgba[i + 1];
            rgb[j + 2] = rgba[i + 2];
        }
        let text = "";
        for (let i = 0; i < rgb.length; i += 0x8000) text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
        return { width: canvas.width, height: canvas.height, base64: btoa(text), at };
    });
    return { width, height, rgb: Buffer.from(base64, "base64"), at };
}

function differences(actual, expected) {
    if (actual.width !== expected.width || actual.height !== expected.height)
        return `sizes differ: ${actual.width}x${actual.height} against ${expected.width}x${expected.height}`;
    let count = 0, first = "";
    for (let i = 0; i < actual.rgb.length; i += 3) {
        if (actual.rgb.compare(expected.rgb, i, i + 3, i, i + 3) === 0) continue;
        if (count++ === 0) {
            const pixel = i / 3;
            first = ` first at (${pixel % actual.width}, ${Math.floor(pixel / actual.width)})`;
        }
    }
    return count === 0 ? "" : `${count} pixels differ;${first}`;
}

export const samePicture = (a, b) => differences(a, b) === "";

// Waits until the canvas shows `expected` exactly; on a timeout fails with
// where the two differ and keeps both pictures.
export async function expectCanvas(page, expected, name, timeout = 5000) {
    const deadline = Date.now() + timeout;
    for (;;) {
        const actual = await canvasImage(page);
        const diff = differences(actual, expected);
        if (diff === "") return;
        if (Date.now() > deadline) {
            writePpm(path.join(outDir, `${name}.canvas.ppm`), actual);
            writePpm(path.join(outDir, `${name}.expected.ppm`), expected);
            assert.fail(`${name}: the canvas is not the snapshot tool's picture: ${diff} (pictures in ${outDir})`);
        }
        await page.waitForTimeout(50);
    }
}

// --- Pages ---------------------------------------------------------------------

// Opens a program's page on a screen (with a query or a fragment after its
// address, if given) and waits until the program runs.
export async function openProgram(program, { screen = "desktop", fragment = "", pixels = "classic" } = {}) {
    const page = await (await contextFor(screen, pixels)).newPage();
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    page.problems = problems;
    page.openedAt = Date.now();
    await page.goto(`/${program}.html${fragment}`);
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 20000 });
    return page;
}

// A new tab on a screen, at no address yet.
export const newPage = async (screen = "desktop", pixels = "classic") => (await contextFor(screen, pixels)).newPage();

// Opens any page of the site on a screen.
export async function openPage(address, screen = "desktop") {
    const page = await newPage(screen);
    await page.goto(address);
    return page;
}

export async function typeKeys(page, keys) {
    for (const key of keys.split(" ").filter(Boolean)) await page.keyboard.press(key);
}

export async function expectEnded(page) {
    await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 5000 });
    const text = await page.locator("#ended").innerText();
    assert.match(text, /Programul s-a terminat\./);
    assert.ok(await page.locator("#again").isVisible(), "no way to start the program again");
    assert.deepEqual(page.problems, []);
}

// Upper bounds of the frames an animation with a pace of its own can have
// shown since its page was opened.
export const framesSince = (page, program) => Math.ceil((Date.now() - page.openedAt) / entry(program).frame_ms) + 100;

// The canvas's box on the page, in CSS pixels.
export const drawingBox = (page) => page.locator("#canvas").boundingBox();

// The page pixel under a point of the screen: the canvas shows page pixels
// scaled to its box.
export function pagePixelAt(box, program, x, y) {
    const { width, height } = entry(program);
    return [Math.floor((x - box.x) * width / box.width), Math.floor((y - box.y) * height / box.height)];
}

// Touches through the browser's own input (the DevTools protocol): a finger
// put down at the first point, moved through the others, lifted after
// `holdMs` at the last.
export async function touchPath(page, points, holdMs = 0) {
    const cdp = await page.context().newCDPSession(page);
    const touch = (type, [x, y]) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: [{ x, y }] });
    await touch("touchStart", points[0]);
    for (const point of points.slice(1)) {
        await page.waitForTimeout(16);
        await touch("touchMove", point);
    }
    if (holdMs > 0) await page.waitForTimeout(holdMs);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.detach();
}
