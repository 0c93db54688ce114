// Application icons cut from a program's picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A size x size picture (RGB, 3 bytes a pixel, row after row) of the square
// around everything drawn on the visual page of the last headless run, on
// black; empty when there was no run.
std::vector<uint8_t> icon_rgb(int size);
// The same written as a PNG; false on failure.
bool write_icon(const std::string& path, int size);
