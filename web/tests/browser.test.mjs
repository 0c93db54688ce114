// The browser build in headless Chromium: each page shows its program's own
// pictures, pixel for pixel those of the native snapshot tool for the same
// keys or mouse, on a desktop as on a phone; the drawing fits the screen;
// the keys reach the program from anywhere on the page and from the page's
// own on-screen keys; the page says when the program has ended.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import {
    canvasImage, drawingBox, entry, expectCanvas, expectEnded, framesLike, framesLikeEach, framesSince, openPage,
    openProgram, pagePixelAt, programs, samePicture, snapshot, snapshotTexts, startSite, stopSite, touchPath, typeKeys,
} from "./site.mjs";

before(startSite);
after(stopSite);

describe("each page", () => {
    // A program's first picture is known exactly unless it runs by its own
    // clock (the arm stays still until the mouse moves): then it is some
    // frame of its run.
    for (const { name: program, page_title: title, width, height, frame_ms } of programs) {
        test(`${program}: title, size, first picture, and ESC ends it`, async () => {
            const page = await openProgram(program);
            assert.equal(await page.title(), title);
            const size = await page.evaluate(() => [document.getElementById("canvas").width, document.getElementById("canvas").height]);
            assert.deepEqual(size, [width, height]);
            if (frame_ms === 0) {
                await expectCanvas(page, snapshot(program, { frames: 2 }), `${program}-first`);
            } else {
                await page.waitForTimeout(300);
                const shown = await canvasImage(page);
                const frames = framesLike(program, shown, framesSince(page, program));
                assert.ok(frames.length > 0, `${program}: the canvas shows no frame of the program's run`);
            }
            await page.keyboard.press("Escape");
            await expectEnded(page);
            await page.close();
        });
    }
});

describe("keys typed into the page", () => {
    // The canvas afterwards is the snapshot tool's picture for the same keys;
    // F1 screens are mostly text, drawn by the same FreeType.
    const cases = [
        ["backhoe", "p p l t", "p p l t"],
        ["cab_lift", "p p m 3 f Escape", "p p m 3 f ESC"],
        ["loco_drive", "p p x 2 d Escape", "p p x 2 d ESC"],
        ["cab_lift", "F1", "F1"],
        ["backhoe", "Shift+F1 F2", "S-F1 F2"],
        ["loco_drive", "Control+F4 q q b", "C-F4 q q b"],
    ];
    for (const [program, typed, tokens] of cases) {
        test(`${program} after ${tokens}`, async () => {
            const page = await openProgram(program);
            await typeKeys(page, typed);
            await expectCanvas(page, snapshot(program, { keys: tokens }), `${program}-${tokens.replace(/ /g, "_")}`);
            await page.close();
        });
    }

    // Tab is the page's: it moves the focus.
    test("the browser does not act on keys that give the program codes", async () => {
        const page = await openProgram("gear_train");
        await page.evaluate(() => {
            window.prevented = {};
            window.addEventListener("keydown", (e) => { window.prevented[e.key] = e.defaultPrevented; });
        });
        await typeKeys(page, "Tab F1 F5 ArrowDown PageDown Backspace Space Control+d Alt+x Shift CapsLock");
        const prevented = await page.evaluate(() => window.prevented);
        assert.deepEqual(prevented, {
            Tab: false, F1: true, F5: true, ArrowDown: true, PageDown: true, Backspace: true, " ": true, d: true, x: true,
            Shift: false, Control: false, Alt: false, CapsLock: false,
        });
        await page.close();
    });

    // Wherever the mouse clicked last (the legend, an on-screen key, beside
    // the drawing), typed keys go to the program but Tab, and nothing on the
    // page scrolls, not even the legend that holds more keys than it shows.
    test("after a click anywhere on the page, keys still reach the program and nothing scrolls", async () => {
        const page = await openProgram("cab_lift");
        await page.setViewportSize({ width: 1280, height: 500 });
        const panel = page.locator("#panel");
        assert.ok(await panel.evaluate((p) => p.scrollHeight > p.clientHeight), "the legend should overflow here");
        const stage = await page.locator("#stage").boundingBox();
        const box = await drawingBox(page);
        await page.mouse.click(stage.x + 2, stage.y + stage.height / 2);  // beside the drawing
        await typeKeys(page, "p");
        await page.locator("#guide").click();
        await typeKeys(page, "p Space ArrowDown PageDown End");
        await page.locator('button[data-key="m"]').click();  // an on-screen key: one press
        assert.equal(await page.evaluate(() => document.activeElement === document.body), true,
                     "an on-screen key took the focus");
        await typeKeys(page, "m Tab");
        await expectCanvas(page, snapshot("cab_lift", { keys: "p p SPACE DOWN PGDN END m m" }), "cab_lift-focus");
        assert.deepEqual(await page.evaluate(() => [window.scrollY, document.getElementById("panel").scrollTop]), [0, 0]);
        assert.ok(box.x > stage.x + 2, "the click beside the drawing was on it");
        await page.close();
    });
});

// The canvas backend tells the page the texts of each picture it shows
// (Module.onTexts, Module.shownTexts): the snapshot tool's list for the same
// keys, and a call only when the list changes.
test("the page learns the texts of the picture shown, when they change", async () => {
    const page = await openProgram("cab_lift");
    await page.evaluate(() => {
        window.textCalls = [];
        Module.onTexts = (texts) => window.textCalls.push(texts);
    });
    const calls = () => page.evaluate(() => window.textCalls);
    // Keys typed, all the keys so far, whether the texts change.
    const steps = [
        ["y", "y", true],              // the masses panel
        ["p p o", "y p p o", false],   // the machine moves under the panel
        ["F1", "y p p o F1", true],    // the help screen
        ["x", "y p p o F1 x", true],   // the help's clear took every text
    ];
    for (const [typed, keys, change] of steps) {
        const before = (await calls()).length;
        await typeKeys(page, typed);
        await expectCanvas(page, snapshot("cab_lift", { keys }), `cab_lift-texts-${keys.replace(/ /g, "_")}`);
        const expected = snapshotTexts("cab_lift", { keys });
        assert.deepEqual(await page.evaluate(() => Module.shownTexts), expected, keys);
        const made = await calls();
        if (change) assert.deepEqual(made.at(-1), expected, keys);
        else assert.equal(made.length, before, `${keys}: the page was told the texts it had`);
    }
    const made = await calls();
    for (let i = 1; i < made.length; ++i) assert.notDeepEqual(made[i], made[i - 1], "the same texts told twice");
    await page.close();
});

test("jointed_arm follows the mouse", async () => {
    const page = await openProgram("jointed_arm");
    const box = await drawingBox(page);
    for (const [x, y] of [[700, 150], [140, 500], [400, 300]]) {
        const at = [Math.round(box.x + x * box.width / 800), Math.round(box.y + y * box.height / 600)];
        await page.mouse.move(...at);
        const mouse = pagePixelAt(box, "jointed_arm", ...at);
        await expectCanvas(page, snapshot("jointed_arm", { frames: 2, mouse }), `jointed_arm-${mouse.join("-")}`);
    }
    await page.keyboard.press("x");
    await expectEnded(page);
    await page.close();
});

test("gear_train changes its teeth with a and z", async () => {
    const page = await openProgram("gear_train");
    for (const [typed, keys] of [["a a a", "a a a"], ["z", "a a a z"]]) {
        await typeKeys(page, typed);
        await page.waitForTimeout(300);  // one key is taken per frame
        const shown = await canvasImage(page);
        const frames = framesSince(page, "gear_train");
        const withKeys = framesLike("gear_train", shown, frames, keys);
        assert.ok(withKeys.length > 0, `after ${keys} the canvas is no frame of the run with those keys`);
        assert.deepEqual(framesLike("gear_train", shown, frames), [], `after ${keys} the teeth are as at the start`);
    }
    await page.close();
});

test("an ended program starts again from its page", async () => {
    const page = await openProgram("backhoe");
    await typeKeys(page, "t Escape");
    await expectEnded(page);
    await page.locator("#again").click();
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 20000 });
    await expectCanvas(page, snapshot("backhoe"), "backhoe-again");
    await page.close();
});

// --- The drawing on any screen ---------------------------------------------------------

// The drawing's box keeps the program's proportions (within a device pixel)
// and lies inside the window.
async function fittedBox(page, program) {
    const box = await drawingBox(page);
    const { width, height } = entry(program);
    const viewport = page.viewportSize();
    assert.ok(Math.abs(box.width / box.height - width / height) < 0.01, `${program}: ${box.width} x ${box.height}`);
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
              box.y + box.height <= viewport.height + 0.5, `${program}: the drawing leaves the window`);
    return box;
}

describe("the drawing fits the screen", () => {
    test("on a large screen every drawing is at least 800 px high", async () => {
        for (const { name: program } of programs) {
            const page = await openProgram(program, { screen: "large" });
            const box = await fittedBox(page, program);
            assert.ok(box.height >= 800, `${program}: ${box.height} px high`);
            await page.close();
        }
    });

    test("on a phone every drawing is at least 350 px wide, above its keys", async () => {
        for (const { name: program } of programs) {
            const page = await openProgram(program, { screen: "phone" });
            const box = await fittedBox(page, program);
            assert.ok(box.width >= 350, `${program}: ${box.width} px wide`);
            const firstKey = await page.locator("button[data-key]").first().boundingBox();
            assert.ok(firstKey.y >= box.y + box.height, `${program}: a key covers the drawing`);
            await page.close();
        }
    });

    // Turning the phone and resizing the window fit the drawing again.
    test("turning the phone and resizing the window fit it again", async () => {
        const cases = [
            ["phone", "cab_lift", [{ width: 844, height: 390 }, { width: 390, height: 844 }]],
            ["desktop", "gear_train", [{ width: 1920, height: 1080 }, { width: 800, height: 900 }, { width: 1280, height: 800 }]],
        ];
        for (const [screen, program, sizes] of cases) {
            const page = await openProgram(program, { screen });
            for (const size of sizes) {
                await page.setViewportSize(size);
                await page.waitForFunction(({ width, height }) => {
                    const box = document.getElementById("canvas").getBoundingClientRect();
                    const place = document.getElementById("stage").getBoundingClientRect();
                    return innerWidth === width && innerHeight === height &&
                           Math.min(place.width - box.width, place.height - box.height) < 1;
                }, size);
                const box = await fittedBox(page, program);
                const keys = await page.locator("#panel").boundingBox();
                const apart = keys.x >= box.x + box.width || keys.y >= box.y + box.height;
                assert.ok(apart, `${screen} ${size.width} x ${size.height}: the keys cover the drawing`);
            }
            await page.close();
        }
    });

    // With a mouse the drawing alone fills the screen; on a touch screen its
    // keys come along.
    test("the full-screen button shows the drawing on the whole screen", async () => {
        for (const [screen, shown, withKeys] of [["large", "stage", false], ["phone", "machine", true]]) {
            const page = await openProgram("loco_drive", { screen });
            const button = page.locator('button[data-action="fullscreen"]');
            await (screen === "phone" ? button.tap() : button.click());
            await page.waitForFunction((id) => document.fullscreenElement?.id === id, shown);
            await page.waitForSelector('button[data-action="fullscreen"][aria-pressed="true"]', { state: "attached" });
            assert.equal(await page.evaluate(() => document.fullscreenElement.contains(document.querySelector("button[data-key]"))), withKeys);
            await page.waitForFunction(() => {
                const box = document.getElementById("canvas").getBoundingClientRect();
                return Math.abs(box.height - innerHeight) < 1 || Math.abs(box.width - innerWidth) < 1;
            });
            await typeKeys(page, "p x");
            await expectCanvas(page, snapshot("loco_drive", { keys: "p x" }), `loco_drive-fullscreen-${screen}`);
            await page.evaluate(() => document.exitFullscreen());
            await page.waitForFunction(() => document.fullscreenElement === null);
            await page.waitForSelector('button[data-action="fullscreen"][aria-pressed="false"]', { state: "attached" });
            await page.close();
        }
    });
});

// --- On a phone: on-screen keys and touch ----------------------------------------------

// Taps on-screen keys: tokens of the command loop, "e:TOKEN" for the
// editor's group.
async function tapKeys(page, keys) {
    for (const key of keys.split(" ")) {
        const [group, token] = key.startsWith("e:") ? ["editor", key.slice(2)] : ["command", key];
        await page.locator(`button[data-key="${token}"][data-group="${group}"]`).tap();
    }
}

describe("on a phone", () => {
    test("each page has its registry's keys, labelled, and its guide", async () => {
        for (const { name: program, keys, guide } of programs) {
            const page = await openProgram(program, { screen: "phone" });
            const shown = await page.locator("button[data-key]").evaluateAll((buttons) =>
                buttons.map((b) => ({ token: b.dataset.key, group: b.dataset.group, label: b.getAttribute("aria-label") })));
            assert.deepEqual(shown, keys);
            assert.equal(await page.locator("#guide").innerText(), guide);
            await page.close();
        }
    });

    // For each key-driven program a run through its command loop, its part
    // editor and a help screen, tapped; each animation ended by its key.
    const cases = [
        ["cab_lift", "p p m 3 e:f e:c e:F1"],
        ["backhoe", "p l l 2 e:f e:s e:ESC F1"],
        ["loco_drive", "p p x 1 e:d e:t e:F1"],
    ];
    for (const [program, keys] of cases) {
        test(`${program}: tapping ${keys}`, async () => {
            const page = await openProgram(program, { screen: "phone" });
            await tapKeys(page, keys);
            const tokens = keys.replace(/e:/g, "");
            await expectCanvas(page, snapshot(program, { keys: tokens }), `${program}-tapped`);
            await page.close();
        });
    }

    test("the end key of each animation ends it", async () => {
        for (const { name: program } of programs.filter((p) => p.kind === "animation")) {
            const page = await openProgram(program, { screen: "phone" });
            await tapKeys(page, "ESC");
            await expectEnded(page);
            await page.close();
        }
    });

    test("gear_train's a key adds teeth", async () => {
        const page = await openProgram("gear_train", { screen: "phone" });
        await tapKeys(page, "a a");
        await page.waitForTimeout(300);
        const shown = await canvasImage(page);
        const frames = framesSince(page, "gear_train");
        assert.ok(framesLike("gear_train", shown, frames, "a a").length > 0, "not the teeth of a a");
        await page.close();
    });

    // A key held repeats like a keyboard's: once at once, then from 0.4 s on
    // about 20 times a second. The presses are counted in the piston's stroke.
    test("a held key repeats", async () => {
        const strokes = Array.from({ length: 43 }, (_, i) => snapshot("cab_lift", { keys: "p ".repeat(i + 1) }));
        const presses = async (holdMs) => {
            const page = await openProgram("cab_lift", { screen: "phone" });
            const key = await page.locator('button[data-key="p"]').boundingBox();
            await touchPath(page, [[key.x + key.width / 2, key.y + key.height / 2]], holdMs);
            await page.waitForTimeout(200);
            const shown = await canvasImage(page);
            await page.close();
            return strokes.findIndex((picture) => samePicture(shown, picture)) + 1;
        };
        assert.equal(await presses(150), 1);
        const held = await presses(1200);
        assert.ok(held >= 8 && held <= 30, `${held} presses in 1.2 s`);
    });

    test("jointed_arm follows a finger", async () => {
        const page = await openProgram("jointed_arm", { screen: "phone" });
        const box = await drawingBox(page);
        const points = [0.2, 0.4, 0.6, 0.85].map((f) => [Math.round(box.x + f * box.width), Math.round(box.y + (1 - f) * box.height)]);
        await touchPath(page, points);
        const mouse = pagePixelAt(box, "jointed_arm", ...points.at(-1));
        await expectCanvas(page, snapshot("jointed_arm", { frames: 2, mouse }), "jointed_arm-touch");
        await page.close();
    });

    // A sideways swipe on the drawing neither goes back nor moves the page.
    test("a swipe on the drawing stays on the page", async () => {
        const page = await openPage("/index.html", "phone");
        await page.goto("/cab_lift.html");
        await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 20000 });
        const styles = await page.evaluate(() => [getComputedStyle(document.getElementById("canvas")).touchAction,
                                                   getComputedStyle(document.documentElement).overscrollBehaviorX,
                                                   getComputedStyle(document.body).overscrollBehaviorX]);
        assert.deepEqual(styles, ["none", "none", "none"]);
        const box = await drawingBox(page);
        const y = Math.round(box.y + box.height / 2);
        const swipe = Array.from({ length: 12 }, (_, i) => [Math.round(box.x + box.width * (0.05 + 0.9 * i / 11)), y]);
        await touchPath(page, swipe);
        await page.waitForTimeout(500);
        assert.match(page.url(), /cab_lift\.html$/);
        assert.deepEqual(await page.evaluate(() => [document.body.dataset.state, scrollX, scrollY]), ["running", 0, 0]);
        await tapKeys(page, "p");
        await expectCanvas(page, snapshot("cab_lift", { keys: "p" }), "cab_lift-swiped");
        await page.close();
    });
});

// --- Shareable states: the keys given, in the address ----------------------------------

describe("the address of a key-driven program's state", () => {
    const repeat = (token, count) => Array(count).fill(token).join(" ");

    // Each address gives the snapshot tool's picture for the same keys: runs,
    // the editor and a help screen, and tokens of every kind written with
    // their percent-encodings (",", "#", "*", "%", "<", a raw "#0,59"),
    // prefixes, raw codes as the snapshot tool reads them, and CLOSE.
    const cases = [
        ["backhoe", "p*10,l*5,t,F1,x", `${repeat("p", 10)} ${repeat("l", 5)} t F1 x`],
        ["cab_lift", "p*12,m*3,r*4,3,f*2,c,ESC,g", `${repeat("p", 12)} m m m r r r r 3 f f c ESC g`],
        ["loco_drive", "p*18,x*2,1,d,t,ESC,F2", `${repeat("p", 18)} x x 1 d t ESC F2`],
        ["loco_drive", "%2C,%23,%2A,%25,#0%2C59,x,#12abc,#+120,S-F1,C-A-1,KP5,;,%3C,a,A-x,CLOSE,q*3,b,S-p,C-F4,p*01",
         ", # * % #0,59 x #12abc #+120 S-F1 C-A-1 KP5 ; < a A-x CLOSE q q q b S-p C-F4 p"],
    ];
    for (const [program, fragment, keys] of cases) {
        test(`${program}#keys=${fragment}`, async () => {
            const page = await openProgram(program, { fragment: `#keys=${fragment}` });
            await expectCanvas(page, snapshot(program, { keys }), `${program}-address`);
            assert.equal(await page.evaluate(() => location.hash), `#keys=${fragment}`);
            await page.close();
        });
    }

    test("an address that cannot be read starts the program afresh and says why", async () => {
        const cases = [
            ["cab_lift", "#keys=p,QQ", /tastă necunoscută „QQ”/],
            ["cab_lift", "#keys=p,#300", /tastă necunoscută „#300”/],
            ["backhoe", "#keys=p*1.5", /„1\.5” nu este un număr întreg/],
            ["backhoe", "#keys=p*0", /cel puțin o dată/],
            ["backhoe", "#keys=p*-2", /„-2” nu este un număr întreg/],
            ["loco_drive", "#keys=p*60000,o*40001", /mai mult de 100000 de taste/],
            ["loco_drive", "#keys=p,,o", /lipsește o tastă/],
            ["loco_drive", "#keys=%E9", /nu este codat corect/],
            ["cab_lift", "#p*3", /nu începe cu #keys=/],
        ];
        for (const [program, fragment, why] of cases) {
            const page = await openProgram(program, { fragment });
            await expectCanvas(page, snapshot(program), `${program}-refused`);
            assert.match(await page.locator("#notice").innerText(), why, fragment);
            assert.equal(await page.evaluate(() => location.hash), "", fragment);
            await page.close();
        }
    });

    test("typed and pressed keys write the address, a reload brings the state back, the end clears it", async () => {
        const page = await openProgram("backhoe");
        await typeKeys(page, "p p l , # * % Shift+P");
        await page.locator('button[data-key="t"][data-group="command"]').click();
        await typeKeys(page, "F1");
        const fragment = "#keys=p*2,l,%2C,%23,%2A,%25,P,t,F1";
        await page.waitForFunction((f) => location.hash === f, fragment, { timeout: 5000 }).catch(async () => {
            assert.fail(`the address is ${await page.evaluate(() => location.href)}`);
        });
        await page.reload();
        await page.waitForFunction(() => document.body.dataset.state === "running");
        await expectCanvas(page, snapshot("backhoe", { keys: "p p l , # * % P t F1" }), "backhoe-reloaded");
        assert.equal(await page.evaluate(() => location.hash), fragment);
        await typeKeys(page, "x Escape");
        await expectEnded(page);
        assert.equal(await page.evaluate(() => location.hash), "");
        await page.close();
    });

    test("the link button copies the address", async () => {
        const page = await openProgram("cab_lift", { fragment: "#keys=p*3" });
        await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
        await typeKeys(page, "m");
        await page.locator('button[data-action="link"]').click();
        await page.waitForFunction(() => !document.getElementById("notice").hidden);
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
        assert.match(page.url(), /cab_lift\.html#keys=p\*3,m$/);
        await page.close();
    });
});

// --- Time controls of the animations -----------------------------------------------------

// The frames of an animation's run that a series of pictures show, in
// order. An outline may look the same again a turn of its symmetry later, so
// each picture may be several frames: the series is the shortest run of
// frames, one for each picture, each later than the one before.
function frameChain(program, shots, keys = "", frames) {
    const sets = framesLikeEach(program, shots, frames, keys);
    for (const [i, set] of sets.entries()) assert.ok(set.length > 0, `${program}: picture ${i} is no frame of the run`);
    let shortest;
    for (const start of sets[0]) {
        const chain = [start];
        for (const set of sets.slice(1)) {
            const next = set.find((frame) => frame > chain.at(-1));
            if (next === undefined) break;
            chain.push(next);
        }
        if (chain.length === sets.length && (!shortest || chain.at(-1) - chain[0] < shortest.at(-1) - shortest[0]))
            shortest = chain;
    }
    assert.ok(shortest, `${program}: the pictures are no series of later frames (${sets.join(" | ")})`);
    return shortest;
}

// Frames a second an animation shows, from five pictures taken over
// `seconds` (each taking the page's time alike whatever the speed).
async function frameRate(page, program, seconds) {
    const shots = [];
    for (let i = 0; i <= 4; ++i) {
        shots.push(await canvasImage(page));
        if (i < 4) await page.waitForTimeout(seconds * 1000 / 4);
    }
    const chain = frameChain(program, shots, "", framesSince(page, program));
    return (chain.at(-1) - chain[0]) / ((shots.at(-1).at - shots[0].at) / 1000);
}

describe("time controls", () => {
    test("gear_train paused stands still, keeps its keys, and steps one frame at a time", async () => {
        const page = await openProgram("gear_train");
        const pause = page.locator('button[data-action="pause"]');
        const step = page.locator('button[data-action="step"]');
        await page.waitForTimeout(300);
        await pause.click();
        assert.equal(await pause.getAttribute("aria-pressed"), "true");
        await page.waitForTimeout(200);
        const paused = await canvasImage(page);
        await page.waitForTimeout(500);
        assert.ok(samePicture(await canvasImage(page), paused), "the gears turned while paused");
        const shots = [paused];
        for (let i = 0; i < 2; ++i) {
            await step.click();
            await page.waitForTimeout(200);
            shots.push(await canvasImage(page));
        }
        const chain = frameChain("gear_train", shots, "", framesSince(page, "gear_train"));
        assert.deepEqual([chain[1] - chain[0], chain[2] - chain[1]], [1, 1], `frames ${chain}`);
        // A key typed while paused waits in the queue until the gears turn again.
        await typeKeys(page, "a");
        await page.waitForTimeout(300);
        assert.ok(samePicture(await canvasImage(page), shots[2]), "a key moved the paused gears");
        await pause.click();
        assert.equal(await pause.getAttribute("aria-pressed"), "false");
        await page.waitForTimeout(300);
        const frames = framesSince(page, "gear_train");
        assert.ok(framesLike("gear_train", await canvasImage(page), frames, "a").length > 0, "the key was lost");
        await page.close();
    });

    // Only gear_train's Delay(10) is stretched, not the time it takes to
    // draw a frame: a quarter of the speed turns it a little faster than a
    // quarter as fast. Full speed is measured before and after, so both
    // sides share the machine's load.
    test("gear_train at a quarter of the speed", async () => {
        const page = await openProgram("gear_train");
        const speed = page.locator('select[data-action="speed"]');
        const rateAt = async (value, seconds) => {
            await speed.selectOption(value);
            await page.waitForTimeout(200);
            return frameRate(page, "gear_train", seconds);
        };
        const before = await rateAt("1", 2);
        const quarter = await rateAt("0.25", 2);
        const full = (before + await rateAt("1", 2)) / 2;
        const ratio = quarter / full;
        console.log(`gear_train: ${full.toFixed(1)} frames/s at 1, ${quarter.toFixed(1)} at 0.25 (${ratio.toFixed(3)})`);
        assert.ok(ratio > 1 / 5 && ratio < 1 / 3, `at 0.25 it turns ${ratio.toFixed(3)} as fast`);
        assert.equal(await page.evaluate(() => document.activeElement === document.body), true);
        await page.close();
    });

    // A page whose timers stall (a tab in the background, a busy browser)
    // leaves ic_engine behind its schedule; it goes on from where it was at
    // its own pace instead of racing through the frames it missed. The stall
    // is shorter than a turn of the crank (1257 frames), so frames raced
    // through could not pass for a few frames a turn later.
    test("ic_engine after its page stalled goes on at its own pace", async () => {
        const page = await openProgram("ic_engine");
        await page.waitForTimeout(300);
        const stallMs = 1500;
        const before = await canvasImage(page);
        await page.evaluate((ms) => {
            const until = performance.now() + ms;
            while (performance.now() < until);
        }, stallMs);
        await page.waitForTimeout(100);
        const after = await canvasImage(page);
        await page.waitForTimeout(1000);
        const later = await canvasImage(page);
        const chain = frameChain("ic_engine", [before, after, later], "", framesSince(page, "ic_engine"));
        const awakeMs = after.at - before.at - stallMs;
        const rate = (chain[2] - chain[1]) / ((later.at - after.at) / 1000);
        console.log(`ic_engine: ${chain[1] - chain[0]} frames over a ${stallMs} ms stall and ${awakeMs} ms awake, ` +
                    `then ${rate.toFixed(0)} frames/s`);
        assert.ok(chain[1] - chain[0] < stallMs / 2 / 2,
                  `${chain[1] - chain[0]} frames across the stall: it raced through the frames it missed`);
        assert.ok(rate > 500 * 0.7 && rate < 500 * 1.3, `then ${rate.toFixed(0)} frames a second, not 500`);
        await page.close();
    });

    // ic_engine is paced by the clock: at a quarter of the speed its crank
    // turns at a quarter of 2.5 rad/s. Paused, a key waits until it runs again.
    test("ic_engine at a quarter of the speed, and a key while paused", async () => {
        const page = await openProgram("ic_engine");
        await page.locator('select[data-action="speed"]').selectOption("0.25");
        await page.waitForTimeout(300);
        const radians = (await frameRate(page, "ic_engine", 2)) * 0.005;
        console.log(`ic_engine at 0.25: ${radians.toFixed(4)} rad/s`);
        assert.ok(Math.abs(radians - 0.625) < 0.0625, `${radians} rad/s`);
        await page.locator('button[data-action="pause"]').click();
        await typeKeys(page, "Escape");
        await page.waitForTimeout(400);
        assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
        await page.locator('button[data-action="pause"]').click();
        await expectEnded(page);
        await page.close();
    });
});
