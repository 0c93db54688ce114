// Pages every student can use, in headless Chromium: axe-core's WCAG 2.1 A
// and AA rules find nothing on the index or on any program's page, on a
// desktop and on a phone, with the program running, its help screen up, and
// ended; the page's own words are Romanian with their diacritics and no text
// is smaller than 12 CSS pixels on a phone; a keyboard alone reaches every
// link, control and on-screen key in reading order (Tab never reaches the
// program, every other key does); and a screen reader learns what the
// drawing is and the texts it shows, the very texts `snapshot --texts` lists.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import {
    expectCanvas, newPage, openProgram, programs, siteDir, snapshot, snapshotTexts, startSite, stopSite, typeKeys,
} from "./site.mjs";

before(startSite);
after(stopSite);

const keyDriven = programs.filter((program) => program.kind === "keys");
const animations = programs.filter((program) => program.kind === "animation");

// --- What the page says, and how ---------------------------------------------------------

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// axe-core's violations of the WCAG 2.0 and 2.1 rules of levels A and AA, and
// of label-content-name-mismatch (which some versions count as experimental
// and leave out unless asked for by name), one line each.
async function axeViolations(page) {
    if (!await page.evaluate(() => "axe" in window)) await page.addScriptTag({ content: axeSource });
    return page.evaluate(async () => {
        const result = await axe.run(document, {
            runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
            rules: { "label-content-name-mismatch": { enabled: true } },
            resultTypes: ["violations"],
        });
        return result.violations.flatMap((violation) => violation.nodes.map((node) =>
            `${violation.id} at ${node.target.join(" ")}: ${node.failureSummary.replace(/\s+/g, " ")}`));
    });
}

// Forms that are never right without their diacritics (a word that is
// right either way, like "tasta" or "pagina", is not among them), and the
// cedilla letters, which Romanian does not use (it writes ș and ț, with a
// comma below).
const withoutDiacritics = [
    "apasati", "apasate", "apasa", "partile", "partii", "incarca", "porneste", "copiaza", "copiata", "stari", "starii",
    "citita", "inceput", "incepe", "numar", "intreg", "lipseste", "putin", "neasteptat", "informatii", "informatiile",
    "functionarea", "intoarsa", "dinti", "dintat", "dintate", "brat", "bratul", "bratului", "masinii", "pozitia",
    "pozitie", "initiala", "asambleaza", "dezasambleaza", "deplaseaza", "deseneaza", "genereaza", "angreneaza",
    "urmareste", "roteste", "opreste", "indoaie", "actionare", "invarte", "scanteia", "flacara", "sase", "fortei",
    "variatiei", "stanga", "imbinate", "parghiile", "adauga", "inregistrarea", "descarcarea", "fisierul", "marimea",
    "reusit", "dupa", "cand", "inainte", "alegeti", "fiecarei", "misca", "intoarce", "legaturile", "gasit",
    "aratati", "afiseaza",
];
const undiacritic = new RegExp(`(?<![\\p{L}])(${withoutDiacritics.join("|")})(?![\\p{L}])|[şţŞŢ]`, "giu");

// The forms of a text that want their diacritics.
const missingDiacritics = (text) => [...text.matchAll(undiacritic)].map((found) => found[0]);

// Everything the page writes itself: its title and description, its text
// and the names and alternatives of its elements, but not the drawing's
// texts (the programs' own words, as they draw them).
const pageWords = (page) => page.evaluate(() => {
    const words = [document.title];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) {
        if (!node.parentElement.closest("#drawing-texts, script")) words.push(node.data);
    }
    for (const element of document.querySelectorAll("[aria-label], [alt], [title], meta[name=description]"))
        for (const name of ["aria-label", "alt", "title", "content"]) words.push(element.getAttribute(name) ?? "");
    return words.join("\n");
});

// Texts shown smaller than 12 CSS pixels: each element that holds text of
// its own and is drawn, with its size.
const smallTexts = (page) => page.evaluate(() => {
    const small = [];
    for (const element of document.body.querySelectorAll("*")) {
        const ownText = [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.data.trim());
        if (!ownText || element.getClientRects().length === 0 || element.closest(".visually-hidden")) continue;
        const size = parseFloat(getComputedStyle(element).fontSize);
        if (size < 12) small.push(`${element.tagName.toLowerCase()} "${element.textContent.trim().slice(0, 30)}" at ${size} px`);
    }
    return small;
});

// What a state of a page gets wrong: axe's violations, words without their
// diacritics, and on a phone texts too small to read.
async function problemsOf(page, where, screen) {
    const problems = (await axeViolations(page)).map((violation) => `${where}: ${violation}`);
    for (const form of missingDiacritics(await pageWords(page))) problems.push(`${where}: "${form}" wants its diacritics`);
    if (screen === "phone") for (const small of await smallTexts(page)) problems.push(`${where}: ${small}`);
    return problems;
}

// --- The drawing's texts -------------------------------------------------------------------

const regionTexts = (page) => page.locator("#drawing-texts-list li").evaluateAll((items) => items.map((item) => item.textContent));

// Waits until the region "Pe desen:" lists `expected`, and fails with what
// it lists instead.
async function expectRegion(page, expected, what) {
    try {
        await page.waitForFunction((texts) => {
            const items = [...document.querySelectorAll("#drawing-texts-list li")].map((item) => item.textContent);
            return JSON.stringify(items) === JSON.stringify(texts) &&
                   document.getElementById("drawing-texts-none").hidden === texts.length > 0;
        }, expected, { timeout: 5000 });
    } catch {
        assert.deepEqual(await regionTexts(page), expected, `${what}: the region "Pe desen:"`);
        assert.fail(`${what}: the region lists the texts, but says "Niciun text." wrongly`);
    }
}

// --- axe, diacritics and sizes on every page ----------------------------------------------------

describe("every page, on a desktop and on a phone", () => {
    test("the index", async () => {
        const problems = [];
        for (const screen of ["desktop", "phone"]) {
            const page = await newPage(screen);
            await page.goto("/index.html");
            problems.push(...await problemsOf(page, `index on a ${screen}`, screen));
            await page.close();
        }
        assert.deepEqual(problems, []);
    });

    // Running, with its help screen up (its texts shown on the page too),
    // and ended; an animation, which has no help screen, running and ended
    // with its texts shown.
    for (const screen of ["desktop", "phone"]) {
        test(`each program's page on a ${screen}: running, with its help up, ended`, async () => {
            const problems = [];
            for (const { name: program, kind } of programs) {
                const page = await openProgram(program, { screen });
                problems.push(...await problemsOf(page, `${program} running`, screen));
                await page.locator('button[data-action="texts"]').click();
                if (kind === "keys") {
                    await typeKeys(page, "F1");
                    await expectRegion(page, snapshotTexts(program, { keys: "F1" }), `${program} F1`);
                    problems.push(...await problemsOf(page, `${program} with its help up`, screen));
                    await typeKeys(page, "x");
                    await expectRegion(page, snapshotTexts(program, { keys: "F1 x" }), `${program} F1 x`);
                }
                await typeKeys(page, "Escape");
                await page.waitForFunction(() => document.body.dataset.state === "ended");
                problems.push(...await problemsOf(page, `${program} ended`, screen));
                assert.deepEqual(page.problems, []);
                await page.close();
            }
            assert.deepEqual(problems, []);
        });
    }

    // Each page as a course page shows it in a frame (?embed), with the
    // drawing and its controls only.
    test("each program's page in a course page, on a desktop and on a phone", async () => {
        const problems = [];
        for (const screen of ["desktop", "phone"]) {
            for (const { name: program } of programs) {
                const page = await openProgram(program, { screen, fragment: "?embed" });
                problems.push(...await problemsOf(page, `${program} in a course page`, screen));
                assert.deepEqual(page.problems, []);
                await page.close();
            }
        }
        assert.deepEqual(problems, []);
    });

    // The words the site writes that no page shows until something happens
    // (the notices of an address that cannot be read, of a recording, ...).
    test("the site's own files write Romanian with its diacritics", () => {
        const problems = [];
        const files = fs.readdirSync(siteDir).filter((name) =>
            /\.(html|css|webmanifest)$/.test(name) ||
            ["address.js", "page.js", "state.js", "share.js", "recorder.js", "offline.js", "sw.js", "gif_worker.js"].includes(name));
        assert.ok(files.includes("page.js") && files.includes("index.html"), `only ${files}`);
        for (const name of files) {
            for (const form of missingDiacritics(fs.readFileSync(path.join(siteDir, name), "utf8")))
                problems.push(`${name}: "${form}"`);
        }
        assert.deepEqual(problems, []);
    });

    test("the check finds forms without their diacritics, and the cedilla", () => {
        assert.deepEqual(missingDiacritics("Alegeti un program. Tastele apasate ... Porneste din nou"),
                         ["Alegeti", "apasate", "Porneste"]);
        assert.deepEqual(missingDiacritics("Apăsați tastele; părțile; pagina; tasta; o mașinuță"), []);
        assert.deepEqual(missingDiacritics("şi ţară"), ["ş", "ţ"]);
    });
});

// --- The keyboard alone -----------------------------------------------------------------------

// Gives the page the names these tests call its links and controls by:
// "link index.html", "pause", "key p (command)".
const nameStops = (page) => page.evaluate(() => {
    window.stopName = (element) => element.dataset.key ? `key ${element.dataset.key} (${element.dataset.group})`
        : element.dataset.action ? element.dataset.action
        : element.matches("a[href]") ? `link ${element.getAttribute("href")}` : element.outerHTML.slice(0, 40);
});

// The element with the keyboard's focus: its name, where it is, and whether
// it shows that it has the focus (a ring that is drawn and not covered).
const focused = (page) => page.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return { name: "the page" };
    const name = stopName(element);
    const box = element.getBoundingClientRect();
    const style = getComputedStyle(element);
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    // Where it lies on the page, whatever its scrolled box (the legend of
    // keys) shows of it now.
    let scrolled = 0;
    for (let box = element.parentElement; box; box = box.parentElement) scrolled += box.scrollTop;
    return {
        name,
        top: box.top + scrolled,
        bottom: box.bottom + scrolled,
        left: box.left,
        ringShown: element.matches(":focus-visible") && style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2,
        inSight: hit !== null && element.contains(hit),
    };
});

// The page's links and controls that Tab should reach, in the page's order:
// those drawn and enabled.
const reachable = (page) => page.evaluate(() =>
    [...document.querySelectorAll("a[href], button, select, input, textarea")]
        .filter((element) => !element.disabled && element.getClientRects().length > 0)
        .map(stopName));

// Tabs through the whole page, typing `typed` (if given) at each stop, and
// checks each stop: in the page's order, its focus ring drawn and in sight,
// each below the one before or on its line to the right (reading order).
// Returns the names of the stops.
async function tabThrough(page, typed) {
    await nameStops(page);
    const expected = await reachable(page);
    assert.equal(expected[0], "link index.html", "the index's link comes first");
    const stops = [];
    for (let i = 0; i < expected.length; ++i) {
        await page.keyboard.press("Tab");
        const stop = await focused(page);
        assert.equal(stop.name, expected[i], `Tab ${i + 1}`);
        assert.ok(stop.ringShown, `${stop.name}: no focus ring`);
        assert.ok(stop.inSight, `${stop.name}: focused out of sight`);
        const before = stops.at(-1);
        if (before) {
            const below = stop.top >= before.bottom - 1;
            const beside = stop.top < before.bottom && stop.bottom > before.top && stop.left > before.left;
            assert.ok(below || beside, `${stop.name} comes before ${before.name} in reading order`);
        }
        stops.push(stop);
        if (typed) await typeKeys(page, typed);
    }
    return stops.map((stop) => stop.name);
}

// Shift+Tab from the last stop back to the first.
async function tabBack(page, stops) {
    for (let i = stops.length - 2; i >= 0; --i) {
        await page.keyboard.press("Shift+Tab");
        assert.equal((await focused(page)).name, stops[i], `Shift+Tab back to stop ${i + 1}`);
    }
}

describe("the keyboard alone", () => {
    // A key-driven program: Tab reaches the index's link, every control and
    // every on-screen key of the registry, in its order; a p typed at each
    // stop is the program's; Enter and Space on the focused p key press it.
    test("cab_lift: every link, control and key in reading order, and the keys stay the program's", async () => {
        const page = await openProgram("cab_lift");
        const stops = await tabThrough(page, "p");
        const keys = programs.find((program) => program.name === "cab_lift").keys;
        assert.deepEqual(stops.filter((stop) => stop.startsWith("key ")),
                         keys.map(({ token, group }) => `key ${token} (${group})`));
        for (const control of ["link", "fullscreen", "texts", "pixels"]) assert.ok(stops.includes(control), `Tab never reaches ${control}`);
        const typed = stops.length;
        await page.waitForFunction((n) => location.hash === `#keys=p*${n}`, typed, { timeout: 5000 });
        await expectCanvas(page, snapshot("cab_lift", { keys: "p ".repeat(typed) }), "cab_lift-p-at-each-stop");

        await tabBack(page, stops);
        const pKey = stops.indexOf("key p (command)");
        for (let i = 0; i < pKey; ++i) await page.keyboard.press("Tab");
        assert.equal((await focused(page)).name, "key p (command)");
        await page.keyboard.press("Enter");
        await page.keyboard.press("Space");
        await page.waitForFunction((n) => location.hash === `#keys=p*${n}`, typed + 2, { timeout: 5000 });
        await expectCanvas(page, snapshot("cab_lift", { keys: "p ".repeat(typed + 2) }), "cab_lift-p-key-entered");
        assert.deepEqual(page.problems, []);
        await page.close();
    });

    // ic_engine and jointed_arm end at any key, but not at Tab; Enter on
    // the focused pause button pauses, which lets Tab reach "Un cadru".
    test("an animation's page: Tab does not end it, and reaches its time controls", async () => {
        for (const { name: program } of animations) {
            const page = await openProgram(program);
            const stops = await tabThrough(page);
            for (const control of ["pause", "speed", "link", "fullscreen", "texts", "pixels"])
                assert.ok(stops.includes(control), `${program}: Tab never reaches ${control}`);
            await tabBack(page, stops);
            await page.keyboard.press("Tab");
            assert.equal((await focused(page)).name, "pause");
            await page.keyboard.press("Enter");
            await page.keyboard.press("Tab");
            assert.equal((await focused(page)).name, "step", `${program}: paused, Tab reaches the step`);
            assert.equal(await page.locator('[data-action="pause"]').getAttribute("aria-pressed"), "true");
            await page.waitForTimeout(200);
            assert.equal(await page.evaluate(() => document.body.dataset.state), "running", `${program} ended at Tab`);
            await page.keyboard.press("Shift+Tab");
            await page.keyboard.press("Enter");
            await typeKeys(page, "Escape");
            await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 5000 });
            assert.deepEqual(page.problems, []);
            await page.close();
        }
    });
});

// --- The drawing, described -------------------------------------------------------------------

// The accessible name, description and role Chromium gives each element of
// a selector that a screen reader is told of.
async function accessibleOf(page, selector) {
    const cdp = await page.context().newCDPSession(page);
    const { root } = await cdp.send("DOM.getDocument");
    const { nodeIds } = await cdp.send("DOM.querySelectorAll", { nodeId: root.nodeId, selector });
    const found = [];
    for (const nodeId of nodeIds) {
        const { nodes } = await cdp.send("Accessibility.getPartialAXTree", { nodeId, fetchRelatives: false });
        if (nodes[0].ignored) continue;  // not shown, nor read
        found.push({ role: nodes[0].role?.value, name: nodes[0].name?.value ?? "", description: nodes[0].description?.value ?? "" });
    }
    await cdp.detach();
    return found;
}

// Words as speech recognition hears them: no punctuation, no case.
const spoken = (text) => text.toLowerCase().replace(/[\p{P}]/gu, " ").replace(/\s+/g, " ").trim();

describe("the drawing, described", () => {
    test("each drawing is an image named by its title and described by its guide; each key's name starts with what it shows", async () => {
        for (const { name: program, page_title: title, guide } of programs) {
            const page = await openProgram(program);
            assert.deepEqual(await accessibleOf(page, "#canvas"), [{ role: "image", name: title, description: guide }]);
            const keys = await accessibleOf(page, "button[data-key]");
            const shown = await page.locator("button[data-key]").evaluateAll((buttons) => buttons.map((button) => button.innerText));
            for (const [i, key] of keys.entries())
                assert.ok(spoken(key.name).startsWith(spoken(shown[i])), `${program}: "${key.name}" does not start with "${shown[i]}"`);
            for (const control of await accessibleOf(page, "a[href], button, select"))
                assert.ok(control.name.trim(), `${program}: a ${control.role} without a name`);
            await page.close();
        }
    });

    // For each key-driven program, its help screens, credits and panels, in
    // the order typed: the region lists exactly what the snapshot tool lists
    // for the same keys, and a screen left takes its texts along.
    const cases = [
        ["cab_lift", ["F1", "x", "y", "g", "1", "F1", "x", "ESC"]],
        ["backhoe", ["F1", "x", "F2", "x", "3", "F1"]],
        ["loco_drive", ["F1", "x", "F2", "x", "2", "F1", "x"]],
    ];
    for (const [program, steps] of cases) {
        test(`${program}: the region "Pe desen:" lists what snapshot --texts lists`, async () => {
            const page = await openProgram(program);
            let keys = "";
            let before = [];
            for (const step of steps) {
                keys = `${keys} ${step}`.trim();
                await typeKeys(page, step === "ESC" ? "Escape" : step);
                const expected = snapshotTexts(program, { keys });
                await expectRegion(page, expected, `${program} after ${keys}`);
                // A help screen left (x) leaves none of its texts behind.
                if (step === "x") assert.deepEqual(expected.filter((text) => before.includes(text)), [], `${program} after ${keys}`);
                before = expected;
            }
            assert.deepEqual(page.problems, []);
            await page.close();
        });
    }

    // The region is read out politely, at most twice a second however fast
    // the drawing's texts change, and ends with the latest; it is clipped
    // out of sight (never hidden from a screen reader) until its button
    // shows it.
    test("the region is polite, at most twice a second, and out of sight unless shown", async () => {
        const page = await openProgram("cab_lift");
        const region = page.locator("#drawing-texts");
        const clipped = () => region.evaluate((element) => {
            const box = element.getBoundingClientRect();
            const style = getComputedStyle(element);
            return { hidden: element.hidden, display: style.display, small: box.width <= 1 && box.height <= 1 };
        });
        assert.deepEqual(await clipped(), { hidden: false, display: "block", small: true });
        assert.equal(await page.locator("#drawing-texts-list").evaluate((list) => list.closest("[aria-live]").getAttribute("aria-live")), "polite");

        await page.evaluate(() => {
            window.listed = [];
            new MutationObserver(() => window.listed.push(performance.now()))
                .observe(document.getElementById("drawing-texts-list"), { childList: true, subtree: true, characterData: true });
        });
        const presses = 30;
        for (let i = 0; i < presses; ++i) {
            await typeKeys(page, "y");
            await page.waitForTimeout(40);
        }
        await expectRegion(page, snapshotTexts("cab_lift", { keys: "y ".repeat(presses) }), "cab_lift after y*30");
        const listed = await page.evaluate(() => window.listed);
        assert.ok(listed.length >= 2, `the region changed ${listed.length} times while its texts changed ${presses} times`);
        for (let i = 1; i < listed.length; ++i)
            assert.ok(listed[i] - listed[i - 1] >= 490, `the region changed twice within ${(listed[i] - listed[i - 1]).toFixed(0)} ms`);
        const regionNode = await accessibleOf(page, "#drawing-texts");
        assert.equal(regionNode[0].role, "region");
        assert.equal(regionNode[0].name, "Pe desen:");

        const button = page.locator('button[data-action="texts"]');
        await button.click();
        assert.equal(await button.getAttribute("aria-pressed"), "true");
        assert.deepEqual(await clipped(), { hidden: false, display: "block", small: false });
        assert.ok(await page.locator("#drawing-texts-list li").first().isVisible());
        await button.click();
        assert.equal(await button.getAttribute("aria-pressed"), "false");
        assert.deepEqual(await clipped(), { hidden: false, display: "block", small: true });
        await page.close();
    });
});
