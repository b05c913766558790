#include "render/View.h"

#include <cmath>

namespace Quildor::Arena {

Vec2 View::Tiles(int simX, int simY) {
    float x = static_cast<float>(simX) / 1000.0f, y = static_cast<float>(simY) / 1000.0f;
    return Flip ? Vec2{W - x, D - y} : Vec2{x, y};
}

Vec3 View::World(Vec2 tiles, float height) {
    return {tiles.x, tiles.y * Depth + Height * height, 0};
}

Vec3 View::World(Vec3 xyh) {
    return {xyh.x, xyh.y * Depth + xyh.z * Height, 0};
}

Vec2 View::FromWorld(Vec3 world) {
    return {world.x, world.y / Depth};
}

namespace {

// Floor to an int, held inside a range that cannot overflow (a touch far off the board still
// gives a far-off cell, never undefined behaviour; NaN gives 0).
int FloorCell(float v) {
    v = std::floor(v);
    if (!(v == v)) return 0;
    if (v < -1e6f) return -1000000;
    if (v > 1e6f) return 1000000;
    return static_cast<int>(v);
}

} // namespace

Vec2i View::Cell(Vec2 tiles) {
    if (Flip) tiles = {W - tiles.x, D - tiles.y};
    return {FloorCell(tiles.x), FloorCell(tiles.y)};
}

int View::Order(float yTiles, bool air) {
    // The product is rounded to single precision before it is rounded to an integer, an exact
    // half going to the even one (the default rounding mode).
    volatile float product = yTiles * 100.0f;
    return (air ? AirOrder : 0) - static_cast<int>(std::nearbyint(static_cast<float>(product)));
}

Color View::Hex(int rgb, float a) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

} // namespace Quildor::Arena
