// Presenting a page: its palette indices expanded into 32-bit pixels, the
// one step of presenting that touches every pixel. Each backend builds a
// table of the 256 entries in its own pixel format and expands through it.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes `width` x `height` pixels: each index of `pixels` (rows of `width`
// bytes) becomes its entry of `table`, shown as a `scale` x `scale` block of
// equal pixels (nearest neighbour) when `scale` is more than 1. Rows of
// `target` are `pitch` bytes apart; the bytes between the end of a row and
// the next are left alone.
void expand_through_palette(const uint8_t* pixels, int width, int height, const uint32_t* table,
                            void* target, int pitch, int scale = 1);

// Makes `copy` equal to `pixels` (`count` bytes each), and says whether it
// differed: how a backend that keeps the page it shows learns whether a page
// holds a new picture. Eight bytes at a time, with no call into the C
// library (the browser build links its smallest and slowest copy and
// compare).
bool update_copy(uint8_t* copy, const uint8_t* pixels, size_t count);

// The table for a target of RGBA bytes (a browser's ImageData): each entry of
// `palette` (0x00RRGGBB) becomes a pixel whose four bytes in memory are red,
// green, blue and 255 (opaque), whatever the machine's byte order.
void rgba_table(const uint32_t* palette, uint32_t* table);
