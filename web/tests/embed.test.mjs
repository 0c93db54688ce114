// A program's page inside a course page, in headless Chromium:
// "Cod de inserare" gives an <iframe> of the page in the state it shows;
// PROGRAM.html?embed shows the drawing and its time controls only, fitted
// to its frame; in a page with two such frames, the keys typed after a
// click on a drawing are its program's alone, keys that would scroll never
// scroll the course page, and each frame's address keeps its program's
// state.
//
//   SITE_DIR=build/web NATIVE_TOOLS=build/bin node --test web/tests/
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import {
    canvasImage, entry, expectCanvas, newPage, openProgram, snapshot, startSite, stopSite, typeKeys,
} from "./site.mjs";

before(startSite);
after(stopSite);

describe("the code for a course page", () => {
    test("gear_train paused at a frame: an iframe of that state, sized, titled, allowed full screen", async () => {
        const page = await openProgram("gear_train", { fragment: "?pixels=classic#frame=40&paused" });
        await expectCanvas(page, snapshot("gear_train", { frames: 40 }), "gear_train-embed-code", 20000);
        // The clipboard as the page writes it.
        await page.evaluate(() => {
            navigator.clipboard.writeText = async (text) => { window.copied = text; };
        });
        await page.locator('[data-action="embed"]').click();
        const code = await page.waitForFunction(() => window.copied).then((handle) => handle.jsonValue());
        const iframe = await page.evaluate((html) => {
            const template = document.createElement("template");
            template.innerHTML = html;
            const element = template.content.firstElementChild;
            return {
                count: template.content.children.length,
                tag: element.tagName,
                src: element.getAttribute("src"),
                width: Number(element.getAttribute("width")),
                height: Number(element.getAttribute("height")),
                title: element.getAttribute("title"),
                allow: element.getAttribute("allow"),
            };
        }, code);
        assert.equal(iframe.count, 1);
        assert.equal(iframe.tag, "IFRAME");
        const src = new URL(iframe.src);
        assert.equal(src.pathname, "/gear_train.html");
        assert.deepEqual([...src.searchParams.keys()], ["pixels", "embed"]);
        assert.equal(src.hash, "#frame=40&paused");
        assert.equal(iframe.title, entry("gear_train").page_title);
        assert.equal(iframe.allow, "fullscreen; clipboard-write");
        // The drawing's proportions, with room for the controls' line.
        const { width, height } = entry("gear_train");
        assert.ok(iframe.width >= 320 && iframe.height > iframe.width * height / width, `${iframe.width} x ${iframe.height}`);
        assert.ok(iframe.height < iframe.width * height / width + 80, `${iframe.width} x ${iframe.height}`);
        assert.match(await page.locator("#notice").innerText(), /Codul de inserare a fost copiat/);
        assert.deepEqual(page.problems, []);
        await page.close();
    });
});

// Programs in frames (480 x 360 unless given) in a course page taller than
// the screen, below a paragraph.
const hostPage = (frames) => `<!doctype html><html lang="ro"><head><meta charset="utf-8"><title>Curs</title></head>
<body style="margin: 0">
<p>Lecția de azi.</p>
${frames.map(({ src, title, width = 480, height = 360 }) =>
    `<iframe src="${src}" width="${width}" height="${height}" title="${title}" allow="fullscreen; clipboard-write"></iframe>`)
    .join("\n")}
<div style="height: 3000px"></div>
</body></html>`;

// What the page in a frame shows of itself: the parts drawn, whether it
// scrolls, and where its drawing lies.
const embeddedLayout = (frame) => frame.evaluate(() => {
    const drawn = (selector) => [...document.querySelectorAll(selector)].some((element) => element.getClientRects().length > 0);
    const box = document.getElementById("canvas").getBoundingClientRect();
    return {
        heading: drawn("header h1"),
        nav: drawn("nav"),
        guide: drawn("#guide"),
        teacherButtons: drawn('[data-action="picture"], [data-action="record"], [data-action="embed"], [data-action="link"]'),
        scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
        drawing: { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width },
        size: [innerWidth, innerHeight],
    };
});

describe("two programs in one course page", () => {
    test("backhoe and gear_train at 480 x 360: each frame's keys are its own, its state in its address", async () => {
        // ic_engine, at 320 x 240 beside them, fits its frame, and ends at
        // the first key that reaches it.
        const page = await newPage();
        const problems = [];
        page.on("pageerror", (error) => problems.push(error.message));
        // The course page, written over one of the site's (a service worker
        // may answer the site's addresses, so no made-up address would do).
        await page.goto("/index.html");
        await page.setContent(hostPage([
            { src: "backhoe.html?embed&pixels=classic", title: entry("backhoe").page_title },
            { src: "gear_train.html?embed&pixels=classic#frame=40&paused", title: entry("gear_train").page_title },
            // The smallest frame a page fits in.
            { src: "ic_engine.html?embed", title: entry("ic_engine").page_title, width: 320, height: 240 },
        ]));
        const [backhoe, gearTrain, icEngine] =
            await Promise.all((await page.$$("iframe")).map((iframe) => iframe.contentFrame()));
        for (const frame of [backhoe, gearTrain, icEngine])
            await frame.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 20000 });

        for (const [name, frame] of [["backhoe", backhoe], ["gear_train", gearTrain], ["ic_engine", icEngine]]) {
            const layout = await embeddedLayout(frame);
            assert.deepEqual([layout.heading, layout.nav, layout.guide, layout.teacherButtons], [false, false, false, false],
                             `${name}: only the drawing and its time controls`);
            assert.equal(layout.scrolls, false, `${name}: the page in the frame scrolls`);
            const [width, height] = layout.size;
            const { left, top, right, bottom } = layout.drawing;
            assert.ok(left >= 0 && top >= 0 && right <= width && bottom <= height, `${name}: the drawing is cut`);
            assert.ok(layout.drawing.width >= 0.7 * width, `${name}: the drawing is ${layout.drawing.width} of ${width} pixels`);
        }
        // The animation's time controls are there.
        assert.ok(await gearTrain.locator('[data-action="pause"]').isVisible());

        // Keys after a click on each drawing; those that would scroll a page
        // among them, which the programs do not take.
        await backhoe.locator("#canvas").click();
        await typeKeys(page, "p PageDown p ArrowDown Space End");
        await gearTrain.locator("#canvas").click();
        await typeKeys(page, "a PageDown");
        await gearTrain.locator('[data-action="step"]').click();
        assert.equal(await page.evaluate(() => scrollY), 0, "the course page scrolled");
        // ic_engine ends at any key it gets.
        assert.equal(await icEngine.evaluate(() => document.body.dataset.state), "running", "a key reached ic_engine");

        await expectCanvas(backhoe, snapshot("backhoe", { keys: "p p" }), "embedded-backhoe", 10000);
        // Once it has read them all.
        await backhoe.waitForFunction(() => location.hash.endsWith("END"), null, { timeout: 5000 }).catch(() => {});
        // The address follows within a tenth of a second.
        await gearTrain.waitForFunction(() => location.hash.startsWith("#frame=41"), null, { timeout: 5000 }).catch(() => {});
        const gearTrainKeys = await gearTrain.evaluate(() => location.hash);
        assert.match(gearTrainKeys, /^#frame=41&paused&keys=a@4[01]$/);
        const at = Number(gearTrainKeys.split("@")[1]);
        await expectCanvas(gearTrain, snapshot("gear_train", { frames: 41, keys: [`a@${at}`] }), "embedded-gear_train", 10000);

        // Each address, opened again in a frame, brings back its picture.
        const addresses = [];
        for (const frame of [backhoe, gearTrain]) {
            await frame.evaluate(() => writeAddress());
            addresses.push({ url: frame.url(), shown: await canvasImage(frame) });
        }
        // backhoe read every key typed in its frame, its own and the others.
        assert.match(addresses[0].url, /\/backhoe\.html\?embed&pixels=classic#keys=p,PGDN,p,DOWN,SPACE,END$/);
        for (const { url, shown } of addresses) {
            const again = await newPage();
            await again.goto(url);
            await again.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 20000 });
            await expectCanvas(again, shown, "embedded-again", 20000);
            await again.close();
        }
        assert.deepEqual(problems, []);
        await page.close();
    });
});
