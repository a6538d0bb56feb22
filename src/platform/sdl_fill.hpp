#pragma once
// Which part of a picture a UI image's fill shows, as triangles in the picture's unit square
// (s from left to right, t from bottom to top). The renderer maps them onto the item's corners.
#include <vector>

#include "draw_list.hpp"

namespace bg {

struct UnitPoint {
  float s = 0, t = 0;
};

// Three points a triangle; empty when nothing shows. Simple and full fills give the whole square.
std::vector<UnitPoint> fillTriangles(const Fill& fill);

}  // namespace bg
