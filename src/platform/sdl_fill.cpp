#include "sdl_fill.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bg {
namespace {

std::vector<UnitPoint> rectangle(float s0, float t0, float s1, float t1) {
  return {{s0, t0}, {s0, t1}, {s1, t1}, {s0, t0}, {s1, t1}, {s1, t0}};
}

// Where a ray from the centre at `angle` (radians, counter-clockwise from the right) leaves
// the square.
UnitPoint edgePoint(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double reach = 0.5 / std::max(std::abs(c), std::abs(s));
  return {float(0.5 + c * reach), float(0.5 + s * reach)};
}

// A fan from the centre sweeping `sweep` radians (negative: clockwise) from `start`. The
// square's corners inside the sweep are fan points too, so the fan is the square cut by the
// two rays, with no curved edge to approximate.
std::vector<UnitPoint> radial(double start, double sweep) {
  constexpr double quarter = std::numbers::pi / 2;
  std::vector<UnitPoint> rim{edgePoint(start)};
  const double dir = sweep < 0 ? -1 : 1;
  // Corners sit at 45 degrees plus whole quarters; walk them in sweep order.
  double k = dir > 0 ? std::floor((start - quarter / 2) / quarter) + 1
                     : std::ceil((start - quarter / 2) / quarter) - 1;
  for (;; k += dir) {
    const double corner = quarter / 2 + k * quarter;
    const double along = (corner - start) * dir;
    if (along <= 0) continue;
    if (along >= std::abs(sweep)) break;
    rim.push_back(edgePoint(corner));
  }
  rim.push_back(edgePoint(start + sweep));
  std::vector<UnitPoint> out;
  for (size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {{0.5f, 0.5f}, rim[i], rim[i + 1]});
  return out;
}

}  // namespace

std::vector<UnitPoint> fillTriangles(const Fill& fill) {
  const float amount = std::clamp(fill.amount, 0.f, 1.f);
  if (fill.method == FillMethod::Simple || amount >= 1) return rectangle(0, 0, 1, 1);
  if (amount <= 0) return {};
  switch (fill.method) {
    case FillMethod::Horizontal:
      return fill.origin == 1 ? rectangle(1 - amount, 0, 1, 1) : rectangle(0, 0, amount, 1);
    case FillMethod::Vertical:
      return fill.origin == 1 ? rectangle(0, 1 - amount, 1, 1) : rectangle(0, 0, 1, amount);
    case FillMethod::Radial360: {
      // Origins bottom, right, top, left as angles counter-clockwise from the right.
      static constexpr double kStart[] = {-90, 0, 90, 180};
      const double start = kStart[std::clamp(fill.origin, 0, 3)] * std::numbers::pi / 180;
      const double sweep = amount * 2 * std::numbers::pi * (fill.clockwise ? -1 : 1);
      return radial(start, sweep);
    }
    case FillMethod::Simple: break;
  }
  return rectangle(0, 0, 1, 1);
}

}  // namespace bg
