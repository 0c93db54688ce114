// The address of a key-driven program's state: "#keys=" and the keys given
// since it started, as key tokens separated by commas, a run of one token
// written TOKEN*N. Inside a token "," "*" "#" and "%" (and what an address
// cannot hold) are percent-encoded; a raw code is the token "#N".
//
// A program's page loads this before page.js, which reads and writes its
// address with it; Node's test runner loads it as a CommonJS module
// (tests/address.test.mjs).
"use strict";

const keysPrefix = "#keys=";
const mostKeys = 100000;

// The runs [[TOKEN, COUNT], ...] of an address's fragment; throws an Error
// that says in Romanian why it cannot be read. The tokens themselves are
// read by the canvas backend, with the snapshot tool's own reader.
function readKeysFragment(fragment) {
    if (!fragment.startsWith(keysPrefix)) throw new Error("nu incepe cu " + keysPrefix);
    const text = fragment.slice(keysPrefix.length);
    if (text === "") return [];
    let total = 0;
    return text.split(",").map((item) => {
        const [written, repeat, ...more] = item.split("*");
        if (more.length > 0) throw new Error(`"${item}" are prea multe *`);
        let token;
        try {
            token = decodeURIComponent(written);
        } catch {
            throw new Error(`"${written}" nu este codat corect`);
        }
        if (token === "") throw new Error("lipseste o tasta");
        if (repeat !== undefined && !/^[0-9]+$/.test(repeat)) throw new Error(`"${repeat}" nu este un numar intreg`);
        const count = repeat === undefined ? 1 : Number(repeat);
        if (count < 1) throw new Error(`"${item}": o tasta se da cel putin o data`);
        total += count;
        if (total > mostKeys) throw new Error(`mai mult de ${mostKeys} de taste`);
        return [token, count];
    });
}

const plainInAddress = /^[A-Za-z0-9\-._~!$&'()+;=:@/?]$/;

function writeToken(token) {
    if (/^#[0-9]+$/.test(token)) return token;
    return Array.from(token, (c) => plainInAddress.test(c) ? c : c === "*" ? "%2A" : encodeURIComponent(c)).join("");
}

function writeKeysFragment(runs) {
    return keysPrefix + runs.map(([token, count]) => writeToken(token) + (count > 1 ? "*" + count : "")).join(",");
}

if (typeof module === "object") module.exports = { mostKeys, readKeysFragment, writeToken, writeKeysFragment };
