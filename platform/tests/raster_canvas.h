// The raster tests' page: width x height page pixels at resolution k over
// memory of its own, every byte `fill` to begin with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/src/raster.h"

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

struct Canvas {
    std::vector<uint8_t> pixels;
    Page page;
    ClipRect all;  // every page pixel

    Canvas(int width, int height, uint8_t fill = 0, int k = 1)
        : pixels(static_cast<size_t>(width) * k * height * k, fill),
          page{width * k, height * k, pixels.data(), k},
          all{0, 0, width - 1, height - 1} {}
    Canvas(const Canvas&) = delete;

    uint8_t at(int x, int y) const { return page.at(x, y); }
    // Device pixels (page pixels at k = 1) that are not 0.
    PointSet non_zero() const {
        PointSet points;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (at(x, y) != 0) points.insert({x, y});
        return points;
    }
    // Row y as one character per pixel: '#' where it is non-zero, '.' elsewhere.
    std::string row(int y, int x_from, int x_to) const {
        std::string text;
        for (int x = x_from; x <= x_to; ++x) text += at(x, y) != 0 ? '#' : '.';
        return text;
    }
    // Row y as one digit per pixel (colours below 10).
    std::string digits(int y) const {
        std::string text;
        for (int x = 0; x < page.width; ++x) text += static_cast<char>('0' + at(x, y));
        return text;
    }
    void randomise(std::mt19937& random) {
        for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random());
    }
};
