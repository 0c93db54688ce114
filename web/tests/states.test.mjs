// Shareable states in headless Chromium: an animation's address (frame,
// speed, pause, keys at their frames, mouse) brings back the snapshot tool's
// picture of the same frames, keys and mouse; the address follows the
// program as it runs, and holds only the keys the program has read, so that
// opened in a new page it gives the same picture even after a burst of keys
// that its key queue could not hold.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import {
    canvasImage, drawingBox, expectCanvas, framesLike, framesSince, openProgram, snapshot, startSite, stopSite, typeKeys,
} from "./site.mjs";

before(startSite);
after(stopSite);

// The state the page's address holds now, as the page itself reads it.
const addressState = (page) => page.evaluate(() => readFragment(location.hash, statePage));

// The snapshot tool's options for a state: each run of keys a --keys value,
// TOKEN TOKEN ...@FRAME in an animation.
function snapshotOptions({ frame, keys, mouse }) {
    const tokens = (token, count) => Array(count).fill(token).join(" ");
    if (frame === null) return { keys: keys.map(([token, count]) => tokens(token, count)).join(" ") };
    return {
        frames: frame,
        keys: keys.map(([token, count, at]) => `${tokens(token, count)}@${at}`),
        ...(mouse ? { mouse } : {}),
    };
}

// Waits until the address has not changed for half a second (the program
// has read its keys, the animation stands still) and returns it.
async function settledAddress(page) {
    let last = null;
    for (let still = 0; still < 5;) {
        await page.waitForTimeout(100);
        const now = await page.evaluate(() => location.hash);
        still = now === last ? still + 1 : 0;
        last = now;
    }
    return last;
}

// Opens the page's address in a new page and expects the same picture.
async function expectSameStateElsewhere(page, program, name) {
    const shown = await canvasImage(page);
    const fragment = await page.evaluate(() => location.hash);
    const again = await openProgram(program, { fragment });
    await expectCanvas(again, shown, `${name}-again`, 20000);
    assert.equal(await again.evaluate(() => location.hash), fragment, "opened, the address changed");
    await again.close();
    return fragment;
}

describe("an animation's address", () => {
    // Each gives the snapshot tool's picture, paused, with the controls as
    // it says; the address stays as it is but for keys read at frames other
    // than those it gave (three keys due at once are read a frame apart).
    const cases = [
        ["ic_engine", "frame=625&speed=0.25&paused", { frames: 625 }, null],
        ["gear_train", "frame=400&paused&keys=a@120,a@310,z@350,a*3@360",
         { frames: 400, keys: ["a@120", "a@310", "z@350", "a a a@360"] },
         "frame=400&paused&keys=a@120,a@310,z@350,a@360,a@361,a@362"],
        // A key due at frame 0 waits for the first frame's look at the keys.
        ["gear_train", "frame=2&paused&keys=a@0,%40@1", { frames: 2, keys: ["a@0", "@@1"] },
         "frame=2&paused&keys=a@1,%40@2"],
        ["jointed_arm", "frame=40&speed=0.5&paused&mouse=300,150", { frames: 40, mouse: [300, 150] }, null],
    ];
    for (const [program, fragment, options, written] of cases) {
        test(`${program}#${fragment}`, async () => {
            const page = await openProgram(program, { fragment: `#${fragment}` });
            await expectCanvas(page, snapshot(program, options), `${program}-state`, 20000);
            const paused = await page.locator('button[data-action="pause"]').getAttribute("aria-pressed");
            const speed = await page.locator('select[data-action="speed"]').inputValue();
            assert.deepEqual([paused, speed], ["true", /speed=([0-9.]+)/.exec(fragment)?.[1] ?? "1"]);
            await page.waitForTimeout(300);
            await expectCanvas(page, snapshot(program, options), `${program}-still`);
            assert.equal(await page.evaluate(() => location.hash), `#${written ?? fragment}`);
            assert.equal(await page.locator("#notice").isVisible(), false, "the notice of running forward stayed");
            await page.close();
        });
    }

    // Without "paused" the program goes on from the address's frame, and the
    // address follows it; paused later, it is the state shown.
    test("without paused it goes on from there, and the address follows", async () => {
        const page = await openProgram("gear_train", { fragment: "#frame=150&keys=a@100" });
        await page.waitForTimeout(500);
        await page.locator('button[data-action="pause"]').click();
        await settledAddress(page);
        const state = await addressState(page);
        assert.ok(state.paused && state.frame > 160, `the address is ${await page.evaluate(() => location.hash)}`);
        assert.deepEqual(state.keys, [["a", 1, 100]]);
        await expectCanvas(page, snapshot("gear_train", snapshotOptions(state)), "gear_train-went-on");
        await page.close();
    });

    // From a fresh start: keys typed and pressed, a speed, the mouse; then
    // paused, the address brings back the same picture in a new page, the
    // snapshot tool's for the same state.
    test("the state a page shows comes back from its address", async () => {
        const runs = [
            ["gear_train", async (page) => {
                await typeKeys(page, "a");
                await page.waitForTimeout(150);
                await page.locator('button[data-key="a"]').click();
                await page.waitForTimeout(150);
                await typeKeys(page, "z a");
            }],
            ["ic_engine", async (page) => {
                await page.locator('select[data-action="speed"]').selectOption("0.5");
                await page.waitForTimeout(300);
            }],
            ["jointed_arm", async (page) => {
                const box = await drawingBox(page);
                await page.mouse.move(box.x + box.width * 0.7, box.y + box.height * 0.3);
                await page.waitForTimeout(100);
            }],
        ];
        for (const [program, act] of runs) {
            const page = await openProgram(program);
            await page.waitForTimeout(200);
            await act(page);
            await page.waitForTimeout(200);
            await page.locator('button[data-action="pause"]').click();
            await settledAddress(page);
            const state = await addressState(page);
            assert.ok(state.paused, `${program}: ${await page.evaluate(() => location.hash)}`);
            if (program === "gear_train") assert.deepEqual(state.keys.map(([token]) => token), ["a", "a", "z", "a"]);
            if (program === "ic_engine") assert.equal(state.speed, "0.5");
            if (program === "jointed_arm") assert.ok(state.mouse, "no mouse position in the address");
            await expectCanvas(page, snapshot(program, snapshotOptions(state)), `${program}-paused`);
            await expectSameStateElsewhere(page, program, program);
            await page.close();
        }
    });

    test("a step moves the address's frame on by one", async () => {
        const page = await openProgram("ic_engine", { fragment: "#frame=300&paused" });
        await expectCanvas(page, snapshot("ic_engine", { frames: 300 }), "ic_engine-300", 20000);
        await page.locator('button[data-action="step"]').click();
        await expectCanvas(page, snapshot("ic_engine", { frames: 301 }), "ic_engine-301");
        await page.waitForFunction(() => location.hash === "#frame=301&paused");
        await page.close();
    });

    test("an address that cannot be read starts the program afresh and says why", async () => {
        const cases = [
            ["gear_train", "#frame=abc", /„abc” nu este un număr întreg/],
            ["ic_engine", "#frame=5&speed=3", /viteza „3” nu este una dintre 0\.25, 0\.5, 1/],
            ["jointed_arm", "#mouse=900,10", /„900,10” nu este o poziție X,Y în desen \(800 × 600\)/],
            ["gear_train", "#frame=5&lent", /„lent” nu este o parte a adresei/],
            ["gear_train", "#frame=500&paused&keys=a@3,QQ@4", /tastă necunoscută „QQ”/],
        ];
        for (const [program, fragment, why] of cases) {
            const page = await openProgram(program, { fragment });
            assert.match(await page.locator("#notice").innerText(), why, fragment);
            await page.waitForTimeout(300);
            const state = await addressState(page);
            assert.deepEqual([state.paused, state.keys, state.mouse, state.speed], [false, [], null, null], fragment);
            if (program === "gear_train") {
                const frames = framesLike(program, await canvasImage(page), framesSince(page, program));
                assert.ok(frames.length > 0, `${fragment}: not a frame of a fresh run`);
            }
            await page.close();
        }
    });

    test("the link button copies the address", async () => {
        const page = await openProgram("ic_engine", { fragment: "#frame=10&paused" });
        await page.context().grantPermissions(["clipboard-read", "clipboard-write"]);
        await page.locator('select[data-action="speed"]').selectOption("0.25");
        await page.locator('button[data-action="link"]').click();
        await page.waitForFunction(() => !document.getElementById("notice").hidden);
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), page.url());
        assert.match(page.url(), /ic_engine\.html#frame=10&speed=0\.25&paused$/);
        await page.close();
    });
});

// --- The address never runs ahead of the program --------------------------------------

describe("a burst of keys that the key queue cannot hold", () => {
    // 200 key events and on-screen presses in one task reach the program's
    // queue at once, which keeps the last 31 codes: the address holds what
    // the program read, and brings back the same picture.
    const cases = [
        ["cab_lift", ["p", "p", "m", "p", "y"], "r"],
        ["backhoe", ["p", "l", "p", "k"], "t"],
        ["gear_train", ["a", "a", "z", "a"], "a"],
    ];
    for (const [program, typed, pressed] of cases) {
        test(program, async () => {
            const page = await openProgram(program);
            await page.waitForTimeout(200);
            await page.evaluate(({ typed, pressed }) => {
                const onScreen = document.querySelector(`button[data-key="${pressed}"]`);
                for (let i = 0; i < 200; ++i) {
                    if (i % 10 === 9) {
                        onScreen.click();
                        continue;
                    }
                    const key = typed[i % typed.length];
                    dispatchEvent(new KeyboardEvent("keydown", { key, code: "Key" + key.toUpperCase(), bubbles: true }));
                }
            }, { typed, pressed });
            if (program === "gear_train") {
                await page.waitForTimeout(1000);  // one key a frame
                await page.locator('button[data-action="pause"]').click();
            }
            await settledAddress(page);
            const state = await addressState(page);
            const read = state.keys.reduce((sum, [, count]) => sum + count, 0);
            assert.ok(read > 10 && read <= 31, `${read} keys in the address ${await page.evaluate(() => location.hash)}`);
            await expectCanvas(page, snapshot(program, snapshotOptions(state)), `${program}-burst`);
            await expectSameStateElsewhere(page, program, `${program}-burst`);
            await page.close();
        });
    }
});
