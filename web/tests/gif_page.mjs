// A page of its own on the served site's address (no service worker) for
// the GIF recordings' tests and benchmark: it loads recorder.js from the
// site, and this folder's GIF decoder (gif_decoder.mjs, at /test/) to read
// GIFs back in the page, and gear_train's own GIF (/test/gear_train.gif).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { newPage } from "./site.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const tools = path.resolve(process.env.NATIVE_TOOLS ?? path.join(here, "../../build/bin"));

// gear_train's own GIF from the snapshot tool: about 2 s of its run, 25
// frames a second.
function nativeGif() {
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "gif-test-"));
    try {
        const file = path.join(scratch, "gear_train.gif");
        execFileSync(path.join(tools, "snapshot"), ["gear_train", "--frames", "200", "--gif", file]);
        return fs.readFileSync(file);
    } finally {
        fs.rmSync(scratch, { recursive: true, force: true });
    }
}

// A blank page at the site's address with recorder.js, and the decoder and
// gear_train's GIF at /test/.
export async function gifTestPage() {
    const page = await newPage();
    const gif = nativeGif();
    await page.route("**/gif-test.html", (route) =>
        route.fulfill({ contentType: "text/html", body: "<!doctype html><title>GIF</title><body></body>" }));
    await page.route("**/test/gif_decoder.mjs", (route) =>
        route.fulfill({ contentType: "text/javascript", path: path.join(here, "gif_decoder.mjs") }));
    await page.route("**/test/gear_train.gif", (route) => route.fulfill({ contentType: "image/gif", body: gif }));
    const problems = [];
    page.on("pageerror", (error) => problems.push(error.message));
    page.problems = problems;
    await page.goto("/gif-test.html");
    await page.addScriptTag({ url: "/recorder.js" });
    return page;
}
