// The site without a network: after one visit its service worker has kept
// every file, so with the web server stopped every page still loads and
// runs (in the classic pixels too), and records GIFs; a new build of the
// site replaces the kept one; and the site is installable (a web app
// manifest with its icons, a service worker).
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
//
// The site is copied to a scratch folder, so that the test can build it
// again there, with make_site.py from a changed copy of the templates.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { programs, registryFile } from "./registry.mjs";
import { chromiumFlags, serveSite } from "./site_server.mjs";
import { expectCanvas, snapshot, stopSite } from "./site.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const suite = path.resolve(here, "../..");
const builtSite = path.resolve(process.env.SITE_DIR ?? path.join(suite, "build/web"));
const tools = path.resolve(process.env.NATIVE_TOOLS ?? path.join(suite, "build/bin"));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "offline-test-"));
const site = path.join(scratch, "site");

let server, context;

before(async () => {
    fs.cpSync(builtSite, site, { recursive: true });
    server = await serveSite(site);
    // A profile of its own (an incognito context cannot install an app).
    context = await chromium.launchPersistentContext(path.join(scratch, "profile"), {
        executablePath: "/usr/bin/chromium", headless: true, args: chromiumFlags,
    });
});

after(async () => {
    await context?.close();
    await server?.stop();
    await stopSite();  // its scratch folder of pictures
    fs.rmSync(scratch, { recursive: true, force: true });
});

// Builds the site again into the scratch copy, from the templates with
// `change` applied: what a new build of the suite does to a served site.
function rebuildSite(change) {
    const templates = path.join(scratch, "templates");
    fs.rmSync(templates, { recursive: true, force: true });
    fs.mkdirSync(templates);
    const source = path.join(suite, "web");
    for (const name of fs.readdirSync(source))
        if (fs.statSync(path.join(source, name)).isFile()) fs.copyFileSync(path.join(source, name), path.join(templates, name));
    change(templates);
    execFileSync("python3", [path.join(templates, "make_site.py"), "--registry", registryFile,
                             "--programs", builtSite, "--snapshot", path.join(tools, "snapshot"),
                             "--fonts", path.join(builtSite, "fonts.ttc"),
                             "--fonts-license", path.join(builtSite, "OFL.txt"),
                             "--icon-program", programs[0].name, "--templates", templates, "--esbuild", "esbuild",
                             "--out", site],
                 { stdio: "ignore" });
}

// Opens a page and waits until it runs: a program's page until its program
// has drawn its first frame, the index until its pictures have loaded.
async function openRunning(page, file) {
    const problems = [];
    page.removeAllListeners("pageerror");
    page.on("pageerror", (error) => problems.push(error.message));
    await page.goto(`${server.url}/${file}`);
    if (file === "index.html") {
        await page.waitForFunction(() => [...document.images].every((image) => image.complete && image.naturalWidth > 0));
        assert.equal(await page.locator("img").count(), programs.length);
    } else {
        await page.waitForFunction(() => document.body.dataset.state === "running" &&
                                         performance.getEntriesByName("first-frame").length > 0,
                                   null, { timeout: 20000 });
    }
    assert.deepEqual(problems, [], `${file}: ${problems.join("; ")}`);
}

const sitePages = () => ["index.html", ...programs.map(({ name }) => `${name}.html`)];

// The recordings' GIF encoder runs on the page: its worker, and the
// encoder's script and WebAssembly that the worker loads, come from the
// kept site too. The GIF's size, or what went wrong.
function encodeOneFrame(page) {
    return page.evaluate(() => new Promise((resolve) => {
        const worker = new Worker("gif_worker.js");
        worker.onerror = (event) => resolve(`the worker did not load: ${event.message}`);
        worker.onmessage = ({ data }) => {
            if (data.type === "done") resolve(data.blob.size);
            if (data.type === "error") resolve(data.message);
        };
        worker.postMessage({ type: "start", maxBytes: 1000 });
        worker.postMessage({ type: "frame", width: 2, height: 2, indices: new Uint8Array(4), palette: new Uint32Array(256),
                             delay: 4 });
        worker.postMessage({ type: "finish" });
    }));
}

// The cache the site's current service worker names.
const cacheOfBuild = () => fs.readFileSync(path.join(site, "sw.js"), "latin1").match(/const CACHE = "([^"]+)"/)[1];

test("after one visit every page works with the web server stopped; a new build replaces the kept one", async () => {
    const page = await context.newPage();
    await openRunning(page, "index.html");
    // The worker controls the page once it has kept the whole site.
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    // It has kept every file of the site (and the site's address).
    const kept = await page.evaluate(async (name) => (await (await caches.open(name)).keys())
        .map((request) => new URL(request.url).pathname.replace(/^\//, "")), cacheOfBuild());
    assert.deepEqual(kept.sort(), ["", ...fs.readdirSync(site).filter((name) => name !== "sw.js")].sort());

    const port = server.port;
    await server.stop();
    for (const file of sitePages()) await openRunning(page, file);
    // The classic pixels, too: the snapshot tool's picture.
    await openRunning(page, `${programs[0].name}.html?pixels=classic`);
    await expectCanvas(page, snapshot(programs[0].name), `${programs[0].name}-classic-offline`);
    assert.equal(typeof await encodeOneFrame(page), "number");
    // The fonts' licence is read beside them.
    await page.goto(`${server.url}/OFL.txt`);
    assert.match(await page.textContent("body"), /SIL OPEN FONT LICENSE Version 1\.1/);

    // A new build with a changed page and style sheet, served at the same
    // address: the pages load it (the old worker serves them once more,
    // then the new one takes over and they load again).
    rebuildSite((templates) => {
        const head = path.join(templates, "head.html");  // every page's
        fs.writeFileSync(head, fs.readFileSync(head, "utf8").replace("<head>", '<head>\n<meta name="build" content="new">'));
        fs.appendFileSync(path.join(templates, "style.css"), ":root { --build: new; }\n");
    });
    const newCache = cacheOfBuild();
    server = await serveSite(site, port);
    const isNew = () => document.querySelector('meta[name="build"]')?.content === "new" &&
                        getComputedStyle(document.documentElement).getPropertyValue("--build").trim() === "new";
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(isNew, null, { timeout: 20000 });
    assert.deepEqual(await page.evaluate(() => caches.keys()), [newCache], "the old build's cache is still kept");

    // The new build works without the server too.
    await server.stop();
    for (const file of sitePages()) {
        await openRunning(page, file);
        assert.ok(await page.evaluate(isNew), `${file} is still the old build's`);
    }
    server = await serveSite(site, port);  // for the tests after this one
    await page.close();
});

// The width and height in a PNG file's header.
function pngSize(file) {
    const data = fs.readFileSync(file);
    return [data.readUInt32BE(16), data.readUInt32BE(20)];
}

test("the site is installable: the app Mecanisme, standalone, with icons of 192 and 512 pixels", async () => {
    const page = await context.newPage();
    await openRunning(page, "index.html");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);

    const { data } = await cdp.send("Page.getAppManifest");
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, "Mecanisme");
    assert.equal(manifest.display, "standalone");
    const icons = manifest.icons.map(({ src, sizes }) => [sizes, pngSize(path.join(site, src)).join("x")]);
    assert.deepEqual(icons, [["192x192", "192x192"], ["512x512", "512x512"]]);
    await page.close();
});
