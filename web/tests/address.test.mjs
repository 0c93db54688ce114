// The address of a key-driven program's state (web/address.js) read and
// written as plain functions, without a browser; the browser tests open
// pages at such addresses.
//
//   node --test web/tests/
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";

const { mostKeys, readKeysFragment, writeToken, writeKeysFragment } = createRequire(import.meta.url)("../address.js");

// Addresses and the runs of tokens they hold, each written back exactly as
// it is here.
const addresses = [
    ["#keys=", []],
    ["#keys=p", [["p", 1]]],
    ["#keys=p*3,o,p*2", [["p", 3], ["o", 1], ["p", 2]]],
    ["#keys=F1,C-F4,S-F1,A-x,C-A-1,KP5,ESC,CLOSE", ["F1", "C-F4", "S-F1", "A-x", "C-A-1", "KP5", "ESC", "CLOSE"].map((t) => [t, 1])],
    // The signs the address itself uses, inside tokens.
    ["#keys=%2C,%2A*2,%23,%25", [[",", 1], ["*", 2], ["#", 1], ["%", 1]]],
    // Raw codes, one a token, as they are.
    ["#keys=#233,#0", [["#233", 1], ["#0", 1]]],
    // What an address cannot hold, percent-encoded as UTF-8.
    ["#keys=%3C,%20,%C3%A9,%22", [["<", 1], [" ", 1], ["\u00e9", 1], ['"', 1]]],
    ["#keys=;,:,/,?,!,(,),+,.,-,_,~", [";", ":", "/", "?", "!", "(", ")", "+", ".", "-", "_", "~"].map((t) => [t, 1])],
    [`#keys=q*${mostKeys}`, [["q", mostKeys]]],
];

test("each address holds its runs of tokens and is written back as it was", () => {
    for (const [address, runs] of addresses) {
        assert.deepEqual(readKeysFragment(address), runs, address);
        assert.equal(writeKeysFragment(runs), address);
    }
});

test("an address is read whatever way its tokens are written", () => {
    const cases = [
        ["#keys=%70*3", [["p", 3]], "#keys=p*3"],
        ["#keys=p*1", [["p", 1]], "#keys=p"],
        ["#keys=p*007", [["p", 7]], "#keys=p*7"],
        // Raw codes that are no single "#N": the page never writes them so.
        ["#keys=#0%2C59", [["#0,59", 1]], "#keys=%230%2C59"],
        ["#keys=#12abc", [["#12abc", 1]], "#keys=%2312abc"],
        ["#keys=%c3%a9", [["\u00e9", 1]], "#keys=%C3%A9"],
    ];
    for (const [address, runs, written] of cases) {
        assert.deepEqual(readKeysFragment(address), runs, address);
        assert.equal(writeKeysFragment(runs), written, address);
    }
});

test("an address that cannot be read says why", () => {
    const cases = [
        ["", /nu incepe cu #keys=/],
        ["#frame=3", /nu incepe cu #keys=/],
        ["#KEYS=p", /nu incepe cu #keys=/],
        ["#keys=p*2*3", /"p\*2\*3" are prea multe \*/],
        ["#keys=%E9", /"%E9" nu este codat corect/],
        ["#keys=%", /"%" nu este codat corect/],
        ["#keys=p,,o", /lipseste o tasta/],
        ["#keys=p,", /lipseste o tasta/],
        ["#keys=*3", /lipseste o tasta/],
        ["#keys=p*", /"" nu este un numar intreg/],
        ["#keys=p*1.5", /"1\.5" nu este un numar intreg/],
        ["#keys=p*-2", /"-2" nu este un numar intreg/],
        ["#keys=p*1e3", /"1e3" nu este un numar intreg/],
        ["#keys=p*0", /"p\*0": o tasta se da cel putin o data/],
        [`#keys=p*${mostKeys + 1}`, /mai mult de 100000 de taste/],
        ["#keys=p*60000,o*40001", /mai mult de 100000 de taste/],
    ];
    for (const [address, why] of cases) assert.throws(() => readKeysFragment(address), why, address);
});

test("a token is written with what an address cannot hold or uses itself percent-encoded", () => {
    const cases = [
        ["p", "p"], ["C-F4", "C-F4"], ["KP*", "KP%2A"], ["#", "%23"], ["#x", "%23x"], ["#12", "#12"],
        [",", "%2C"], ["%", "%25"], ["*", "%2A"], [" ", "%20"], ["\u00e9", "%C3%A9"], ["\u20ac", "%E2%82%AC"],
    ];
    for (const [token, written] of cases) {
        assert.equal(writeToken(token), written, token);
        assert.deepEqual(readKeysFragment("#keys=" + written), [[token, 1]], token);
    }
});
