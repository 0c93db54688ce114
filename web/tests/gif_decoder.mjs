// Reads an animated GIF back into whole pictures, frame by frame, as a
// viewer shows them: for the browser tests of the page's GIF recordings, in
// Node and in a page alike (no imports). It reads what the suite's GIF
// writer writes, and throws on anything else it meets (frames that clear
// themselves, interlacing, a broken stream).
//
//   decodeGif(bytes) -> { version, width, height, palette, loopsForever, frames }
//       palette: the global colour table, 0x00RRGGBB numbers
//       frames: { delay, left, top, width, height, localColourTable,
//                 indices, colours } where indices and colours are the whole
//               picture once the frame is drawn (a Uint8Array of indices into
//               the colour tables each pixel was drawn with, a Uint32Array of
//               0x00RRGGBB)
//   decodeGif(bytes, onFrame) calls onFrame(frame, indices, colours) with the
//       screens as they are (not copied) instead of keeping them.

export function decodeGif(bytes, onFrame = null) {
    let at = 0;
    const need = (count) => {
        if (at + count > bytes.length) throw new Error(`the GIF ends early, at byte ${at}`);
    };
    const byte = () => {
        need(1);
        return bytes[at++];
    };
    const word = () => byte() | byte() << 8;
    const colourTable = (entries) => {
        need(entries * 3);
        const table = [];
        for (let i = 0; i < entries; ++i, at += 3) table.push(bytes[at] << 16 | bytes[at + 1] << 8 | bytes[at + 2]);
        return table;
    };
    const subBlocks = () => {
        const parts = [];
        for (let size = byte(); size !== 0; size = byte()) {
            need(size);
            parts.push(bytes.subarray(at, at + size));
            at += size;
        }
        return parts;
    };

    need(13);
    const version = String.fromCharCode(...bytes.subarray(0, 6));
    if (version !== "GIF89a" && version !== "GIF87a") throw new Error(`no GIF: ${JSON.stringify(version)}`);
    at = 6;
    const width = word(), height = word(), packed = byte(), background = byte();
    byte();  // the pixels' aspect ratio
    const palette = packed & 0x80 ? colourTable(2 << (packed & 7)) : [];
    const gif = { version, width, height, palette, loopsForever: false, frames: [] };
    const indices = new Uint8Array(width * height).fill(background);
    const colours = new Uint32Array(width * height).fill(palette[background] ?? 0);
    let control = { delay: 0, disposal: 0, transparent: -1 };

    for (;;) {
        const introducer = byte();
        if (introducer === 0x3B) return gif;
        if (introducer === 0x21) {
            const label = byte();
            const data = subBlocks();
            if (label === 0xF9) {
                const [block] = data;
                control = { delay: block[1] | block[2] << 8, disposal: block[0] >> 2 & 7,
                            transparent: block[0] & 1 ? block[3] : -1 };
            } else if (label === 0xFF && String.fromCharCode(...data[0]) === "NETSCAPE2.0") {
                const loop = data[1];
                gif.loopsForever = loop.length === 3 && loop[0] === 1 && loop[1] === 0 && loop[2] === 0;
            }
            continue;
        }
        if (introducer !== 0x2C) throw new Error(`no GIF block begins with ${introducer} (byte ${at - 1})`);
        const left = word(), top = word(), w = word(), h = word(), flags = byte();
        if (flags & 0x40) throw new Error("an interlaced frame");
        if (control.disposal > 1) throw new Error(`a frame that clears itself (disposal ${control.disposal})`);
        if (left + w > width || top + h > height) throw new Error("a frame outside the screen");
        const local = flags & 0x80 ? colourTable(2 << (flags & 7)) : null;
        const table = local ?? palette;
        const minimumCodeSize = byte();
        const pixels = decompress(subBlocks(), minimumCodeSize, w * h);
        for (let y = 0; y < h; ++y) {
            for (let x = 0; x < w; ++x) {
                const index = pixels[y * w + x];
                if (index === control.transparent) continue;
                if (index >= table.length) throw new Error(`index ${index} past the colour table`);
                const screen = (top + y) * width + left + x;
                indices[screen] = index;
                colours[screen] = table[index];
            }
        }
        const frame = { delay: control.delay, left, top, width: w, height: h, localColourTable: local !== null };
        if (onFrame) {
            onFrame(frame, indices, colours);
        } else {
            frame.indices = indices.slice();
            frame.colours = colours.slice();
        }
        gif.frames.push(frame);
        control = { delay: 0, disposal: 0, transparent: -1 };
    }
}

// GIF's variable-length LZW: `count` pixels from the image's data blocks.
function decompress(blocks, minimumCodeSize, count) {
    if (minimumCodeSize < 2 || minimumCodeSize > 8) throw new Error(`no LZW code size ${minimumCodeSize}`);
    const clear = 1 << minimumCodeSize, endOfData = clear + 1;
    const prefix = new Int32Array(4096), suffix = new Uint8Array(4096), length = new Int32Array(4096);
    for (let i = 0; i < clear; ++i) {
        prefix[i] = -1;
        suffix[i] = i;
        length[i] = 1;
    }
    const out = new Uint8Array(count);
    let written = 0;
    let codeSize = minimumCodeSize + 1, next = clear + 2, previous = -1;
    let bits = 0, bitCount = 0;
    // Writes the string of `code` at `written`; its first byte.
    const emit = (code) => {
        const n = length[code];
        if (written + n > count) throw new Error("more pixels than the frame holds");
        for (let i = n - 1, c = code; i >= 0; --i, c = prefix[c]) out[written + i] = suffix[c];
        written += n;
        return out[written - n];
    };
    for (const block of blocks) {
        for (const value of block) {
            bits |= value << bitCount;
            bitCount += 8;
            while (bitCount >= codeSize) {
                const code = bits & (1 << codeSize) - 1;
                bits >>>= codeSize;
                bitCount -= codeSize;
                if (code === clear) {
                    codeSize = minimumCodeSize + 1;
                    next = clear + 2;
                    previous = -1;
                    continue;
                }
                if (code === endOfData) {
                    if (written !== count) throw new Error(`${written} pixels in a frame of ${count}`);
                    return out;
                }
                if (previous === -1) {
                    if (code >= clear) throw new Error(`LZW code ${code} first`);
                    emit(code);
                } else if (code < next) {
                    const first = emit(code);
                    if (next < 4096) {
                        prefix[next] = previous;
                        suffix[next] = first;
                        length[next] = length[previous] + 1;
                        ++next;
                    }
                } else if (code === next && next < 4096) {
                    // The string just added: the previous one and its own first byte.
                    prefix[next] = previous;
                    length[next] = length[previous] + 1;
                    let c = previous;
                    while (prefix[c] !== -1) c = prefix[c];
                    suffix[next] = suffix[c];
                    ++next;
                    emit(code);
                } else {
                    throw new Error(`LZW code ${code} before its time (next ${next})`);
                }
                previous = code;
                if (next === 1 << codeSize && codeSize < 12) ++codeSize;
            }
        }
    }
    throw new Error("a frame's data ends without its end code");
}
