// The address of a program's state (web/address.js) read and written as
// plain functions, without a browser; the browser tests open pages at such
// addresses.
//
//   node --test web/tests/
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const { mostKeys, mostFrames, readFragment, writeFragment, writeToken, addKey } =
    createRequire(import.meta.url)("../address.js");

// The two kinds of page, as a key-driven program's and an animation's page
// describe themselves.
const keysPage = { kind: "keys", width: 640, height: 480, speeds: [] };
const animationPage = { kind: "animation", width: 800, height: 600, speeds: ["0.25", "0.5", "1"] };

const fresh = { keys: [], frame: null, speed: null, paused: false, mouse: null };
const keysOf = (keys) => ({ ...fresh, keys });

// Key-driven addresses and the runs of tokens they hold, each written back
// exactly as it is here.
const keyAddresses = [
    ["#keys=p", [["p", 1]]],
    ["#keys=p*3,o,p*2", [["p", 3], ["o", 1], ["p", 2]]],
    ["#keys=F1,C-F4,S-F1,A-x,C-A-1,KP5,ESC,CLOSE", ["F1", "C-F4", "S-F1", "A-x", "C-A-1", "KP5", "ESC", "CLOSE"].map((t) => [t, 1])],
    // The signs the address itself uses, inside tokens.
    ["#keys=%2C,%2A*2,%23,%25,%26,%3D,%40", [[",", 1], ["*", 2], ["#", 1], ["%", 1], ["&", 1], ["=", 1], ["@", 1]]],
    // Raw codes, one a token, as they are.
    ["#keys=#233,#0", [["#233", 1], ["#0", 1]]],
    // What an address cannot hold, percent-encoded as UTF-8.
    ["#keys=%3C,%20,%C3%A9,%22", [["<", 1], [" ", 1], ["\u00e9", 1], ['"', 1]]],
    ["#keys=;,:,/,?,!,(,),+,.,-,_,~", [";", ":", "/", "?", "!", "(", ")", "+", ".", "-", "_", "~"].map((t) => [t, 1])],
    [`#keys=q*${mostKeys}`, [["q", mostKeys]]],
];

// Animations' addresses and the states they hold, each written back exactly
// as it is here: items in the order frame, speed, paused, keys, mouse.
const animationAddresses = [
    ["#frame=625&speed=0.25&paused", { ...fresh, frame: 625, speed: "0.25", paused: true }],
    ["#frame=0", { ...fresh, frame: 0 }],
    ["#frame=400&keys=a@120,a@310,z*2@350", { ...fresh, frame: 400, keys: [["a", 1, 120], ["a", 1, 310], ["z", 2, 350]] }],
    ["#frame=3&keys=%40@2,%26@2,%3D@3,%2C*3@3", { ...fresh, frame: 3, keys: [["@", 1, 2], ["&", 1, 2], ["=", 1, 3], [",", 3, 3]] }],
    ["#frame=50&speed=0.5&mouse=799,0", { ...fresh, frame: 50, speed: "0.5", mouse: [799, 0] }],
    [`#frame=${mostFrames}&paused&keys=ESC@${mostFrames}&mouse=0,599`,
     { ...fresh, frame: mostFrames, paused: true, keys: [["ESC", 1, mostFrames]], mouse: [0, 599] }],
];

test("each address holds its state and is written back as it was", () => {
    for (const [address, runs] of keyAddresses) {
        assert.deepEqual(readFragment(address, keysPage), keysOf(runs), address);
        assert.equal(writeFragment(keysOf(runs), keysPage), address);
    }
    for (const [address, state] of animationAddresses) {
        assert.deepEqual(readFragment(address, animationPage), state, address);
        assert.equal(writeFragment(state, animationPage), address);
    }
});

test("an address is read whatever way it is written", () => {
    const cases = [
        [keysPage, "", fresh, ""],
        [keysPage, "#", fresh, ""],
        [keysPage, "#keys=", fresh, ""],
        [keysPage, "#keys=%70*3", keysOf([["p", 3]]), "#keys=p*3"],
        [keysPage, "#keys=p*1", keysOf([["p", 1]]), "#keys=p"],
        [keysPage, "#keys=p*007", keysOf([["p", 7]]), "#keys=p*7"],
        // Raw codes that are no single "#N": the page never writes them so.
        [keysPage, "#keys=#0%2C59", keysOf([["#0,59", 1]]), "#keys=%230%2C59"],
        [keysPage, "#keys=#12abc", keysOf([["#12abc", 1]]), "#keys=%2312abc"],
        [keysPage, "#keys=%c3%a9", keysOf([["\u00e9", 1]]), "#keys=%C3%A9"],
        // A key-driven page's addresses as they were first written, with
        // "&" "=" "@" as they are: everything after "#keys=" is keys.
        [keysPage, "#keys=&,=,@,p*2", keysOf([["&", 1], ["=", 1], ["@", 1], ["p", 2]]), "#keys=%26,%3D,%40,p*2"],
        [keysPage, "#keys=a@3", keysOf([["a@3", 1]]), "#keys=a%403"],
        // An animation's items in any order, its speed as a number, its keys
        // without a frame due at the start (as for the snapshot tool).
        [animationPage, "", fresh, "#frame=0"],
        [animationPage, "#paused&mouse=3,4&keys=a&frame=07&speed=0.50",
         { ...fresh, frame: 7, speed: "0.5", paused: true, keys: [["a", 1, 0]], mouse: [3, 4] },
         "#frame=7&speed=0.5&paused&keys=a@0&mouse=3,4"],
        [animationPage, "#speed=1&keys=", { ...fresh, speed: "1" }, "#frame=0"],
        [animationPage, "#keys=a@5,a@5,a*2@5,a@6", { ...fresh, keys: [["a", 1, 5], ["a", 1, 5], ["a", 2, 5], ["a", 1, 6]] },
         "#frame=0&keys=a@5,a@5,a*2@5,a@6"],
    ];
    for (const [page, address, state, written] of cases) {
        assert.deepEqual(readFragment(address, page), state, address);
        assert.equal(writeFragment(state, page), written, address);
    }
});

test("an address that cannot be read says why", () => {
    const cases = [
        [keysPage, "#frame=3", /nu începe cu #keys=/],
        [keysPage, "#KEYS=p", /nu începe cu #keys=/],
        [keysPage, "#p*3", /nu începe cu #keys=/],
        [keysPage, "#keys=p*2*3", /„p\*2\*3” are prea multe \*/],
        [keysPage, "#keys=%E9", /„%E9” nu este codat corect/],
        [keysPage, "#keys=%", /„%” nu este codat corect/],
        [keysPage, "#keys=p,,o", /lipsește o tastă/],
        [keysPage, "#keys=p,", /lipsește o tastă/],
        [keysPage, "#keys=*3", /lipsește o tastă/],
        [keysPage, "#keys=p*", /„” nu este un număr întreg/],
        [keysPage, "#keys=p*1.5", /„1\.5” nu este un număr întreg/],
        [keysPage, "#keys=p*-2", /„-2” nu este un număr întreg/],
        [keysPage, "#keys=p*1e3", /„1e3” nu este un număr întreg/],
        [keysPage, "#keys=p*0", /„p\*0”: o tastă se dă cel puțin o dată/],
        [keysPage, `#keys=p*${mostKeys + 1}`, /mai mult de 100000 de taste/],
        [keysPage, "#keys=p*60000,o*40001", /mai mult de 100000 de taste/],
        [animationPage, "frame=3", /nu începe cu #/],
        [animationPage, "#frame=3&", /un „&” în plus/],
        [animationPage, "#&paused", /un „&” în plus/],
        [animationPage, "#frame=3&frame=4", /„frame” apare de două ori/],
        [animationPage, "#paused&paused", /„paused” apare de două ori/],
        [animationPage, "#paused=1", /„paused” nu are valoare/],
        [animationPage, "#frame", /„frame” nu are valoare/],
        [animationPage, "#keys", /„keys” nu are valoare/],
        [animationPage, "#time=3", /„time” nu este o parte a adresei/],
        [animationPage, "#Frame=3", /„Frame” nu este o parte a adresei/],
        [animationPage, "#frame=", /„” nu este un număr întreg/],
        [animationPage, "#frame=-1", /„-1” nu este un număr întreg/],
        [animationPage, "#frame=2.5", /„2\.5” nu este un număr întreg/],
        [animationPage, `#frame=${mostFrames + 1}`, /cadrul 10000001 este peste 10000000/],
        [animationPage, "#keys=a@", /„” nu este un număr întreg/],
        [animationPage, "#keys=a@x", /„x” nu este un număr întreg/],
        [animationPage, `#keys=a@${mostFrames + 1}`, /cadrul 10000001 este peste 10000000/],
        [animationPage, "#keys=a@1@2", /„a@1@2” are prea multe @/],
        [animationPage, "#keys=@3", /lipsește o tastă/],
        [animationPage, "#keys=a*0@3", /o tastă se dă cel puțin o dată/],
        [animationPage, "#speed=2", /viteza „2” nu este una dintre 0\.25, 0\.5, 1/],
        [animationPage, "#speed=0", /viteza „0” nu este una dintre/],
        [animationPage, "#speed=", /viteza „” nu este una dintre/],
        [animationPage, "#speed=0x1", /viteza „0x1” nu este una dintre/],
        [animationPage, "#mouse=800,0", /„800,0” nu este o poziție X,Y în desen \(800 × 600\)/],
        [animationPage, "#mouse=0,600", /„0,600” nu este o poziție X,Y/],
        [animationPage, "#mouse=-1,5", /„-1,5” nu este o poziție X,Y/],
        [animationPage, "#mouse=3", /„3” nu este o poziție X,Y/],
        [animationPage, "#mouse=3,4,5", /„3,4,5” nu este o poziție X,Y/],
    ];
    for (const [page, address, why] of cases) assert.throws(() => readFragment(address, page), why, address);
});

test("a token is written with what an address cannot hold or uses itself percent-encoded", () => {
    const cases = [
        ["p", "p"], ["C-F4", "C-F4"], ["KP*", "KP%2A"], ["#", "%23"], ["#x", "%23x"], ["#12", "#12"],
        [",", "%2C"], ["%", "%25"], ["*", "%2A"], ["&", "%26"], ["=", "%3D"], ["@", "%40"], [" ", "%20"],
        ["\u00e9", "%C3%A9"], ["\u20ac", "%E2%82%AC"],
    ];
    for (const [token, written] of cases) {
        assert.equal(writeToken(token), written, token);
        for (const [page, frame] of [[keysPage, undefined], [animationPage, 9]]) {
            const address = frame === undefined ? `#keys=${written}` : `#keys=${written}@${frame}`;
            const expected = frame === undefined ? [token, 1] : [token, 1, frame];
            assert.deepEqual(readFragment(address, page).keys, [expected], address);
        }
    }
});

test("a key read joins the run before it when it is the same token at the same frame", () => {
    const runs = [];
    for (const [token, frame] of [["p", undefined], ["p", undefined], ["o", undefined]]) addKey(runs, token, frame);
    assert.deepEqual(runs, [["p", 2], ["o", 1]]);
    const timed = [];
    for (const [token, frame, count] of [["a", 3, 1], ["a", 3, 2], ["a", 4, 1], ["z", 4, 1]]) addKey(timed, token, frame, count);
    assert.deepEqual(timed, [["a", 3, 3], ["a", 1, 4], ["z", 1, 4]]);
});
