// What a first visit downloads: the browser build's fonts are cut down to
// the single-byte characters and still draw every glyph as the built-in
// fonts do; each page's first visit fetches at most its budget before its
// first drawn frame, and the time of that frame is reported.
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
import { after, before, describe, test } from "node:test";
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
const siteDir = path.resolve(process.env.SITE_DIR ?? path.join(suite, "build/web"));
const tools = path.resolve(process.env.NATIVE_TOOLS ?? path.join(suite, "build/bin"));

// glyph_sheet's lines: "font F height H ink N hash X" for each font and
// cell height, drawn by the native text module.
function glyphSheet(args = []) {
    return execFileSync(path.join(tools, "glyph_sheet"), args, { stdio: ["ignore", "pipe", "pipe"] })
        .toString().split("\n").filter(Boolean);
}

test("the site's font collection draws every character as the built-in fonts do", () => {
    const builtIn = glyphSheet();
    assert.ok(builtIn.length > 0 && builtIn.every((line) => / ink [1-9]/.test(line)), "the sheet has no ink");
    const fromSite = glyphSheet(["--fonts", path.join(siteDir, "fonts.ttc")]);
    const differing = builtIn.filter((line, i) => fromSite[i] !== line).map((line) => line.replace(/ ink .*/, ""));
    assert.deepEqual(differing, [], "these fonts and cell heights draw differently from the site's collection");

    // The sheet does come from the file it is given.
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "fonts-"));
    try {
        const notFonts = path.join(scratch, "fonts.ttc");
        fs.writeFileSync(notFonts, "not a font collection");
        assert.throws(() => glyphSheet(["--fonts", notFonts]), /cannot load/);
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
});

// The names that name each face of a TrueType collection to its users
// (family, unique identifier, full name, PostScript name), as Windows
// records them (UTF-16).
function faceNames(file) {
    const data = fs.readFileSync(file);
    assert.equal(data.toString("latin1", 0, 4), "ttcf");
    const faces = [];
    for (let face = 0; face < data.readUInt32BE(8); ++face) {
        const font = data.readUInt32BE(12 + 4 * face);
        let name = -1;
        for (let table = 0; table < data.readUInt16BE(font + 4); ++table) {
            const entry = font + 12 + 16 * table;
            if (data.toString("latin1", entry, entry + 4) === "name") name = data.readUInt32BE(entry + 8);
        }
        assert.ok(name >= 0, `face ${face} has no name table`);
        const strings = name + data.readUInt16BE(name + 4);
        const names = [];
        for (let i = 0; i < data.readUInt16BE(name + 2); ++i) {
            const record = name + 6 + 12 * i;
            const [platform, , , id, length, offset] = [0, 2, 4, 6, 8, 10].map((at) => data.readUInt16BE(record + at));
            if (platform !== 3 || ![1, 3, 4, 6].includes(id)) continue;
            names.push(Buffer.from(data.subarray(strings + offset, strings + offset + length)).swap16().toString("utf16le"));
        }
        faces.push(names);
    }
    return faces;
}

test("the site's cut-down fonts carry names of their own, with their licence beside them", () => {
    // A modified version of the fonts may not use their Reserved Font Names.
    const faces = faceNames(path.join(siteDir, "fonts.ttc"));
    assert.deepEqual(faces.map((names) => names[0]), ["Mecanisme Mono", "Mecanisme Sans", "Mecanisme Serif"]);
    for (const names of faces)
        assert.deepEqual(names.filter((name) => /Liberation|Arimo|Tinos|Cousine/.test(name)), []);
    const license = fs.readFileSync(path.join(siteDir, "OFL.txt"), "utf8");
    assert.match(license, /SIL OPEN FONT LICENSE Version 1\.1/);
    assert.match(license, /Reserved Font Name Liberation/);
});

// The most a first visit may download before the page's first frame: a
// program's page with what it loads, the font collection included for the
// programs that draw text. Bytes of the responses' bodies, as served.
const budgets = { keys: 500_000, animation: 150_000 };

describe("a first visit", () => {
    let server, browser;
    before(async () => {
        server = await serveSite(siteDir);
        browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: chromiumFlags });
    });
    after(async () => {
        await browser?.close();
        await server?.stop();
    });

    for (const { name, kind } of programs) {
        test(`${name} (${kind}): at most ${budgets[kind]} bytes before its first frame`, async (t) => {
            // A new context: an empty cache and no service worker.
            const context = await browser.newContext();
            const page = await context.newPage();
            await page.goto(`${server.url}/${name}.html`);
            await page.waitForFunction(() => performance.getEntriesByName("first-frame").length > 0, null,
                                       { timeout: 20000 });
            const { firstFrame, files } = await page.evaluate(() => {
                const firstFrame = performance.getEntriesByName("first-frame")[0].startTime;
                const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
                return {
                    firstFrame,
                    files: entries.filter((entry) => entry.startTime <= firstFrame)
                        .map((entry) => ({ file: new URL(entry.name).pathname.slice(1), bytes: entry.encodedBodySize })),
                };
            });
            await context.close();
            const total = files.reduce((sum, { bytes }) => sum + bytes, 0);
            const list = files.map(({ file, bytes }) => `${file} ${bytes}`).join(", ");
            t.diagnostic(`${name}: ${total} bytes before the first frame, drawn at ${firstFrame.toFixed(0)} ms (${list})`);
            assert.ok(files.some(({ file }) => file === `${name}.wasm`), `no ${name}.wasm among ${list}`);
            assert.ok(total <= budgets[kind], `${total} bytes: ${list}`);
        });
    }
});
