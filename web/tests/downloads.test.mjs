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
