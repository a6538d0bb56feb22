#include "math.hpp"

#include <charconv>

namespace bg {

std::string toText(float f) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);  // shortest text that reads back the same
  return std::string(buf, res.ptr);
}

std::string toText(Vec3 v) { return toText(v.x) + "," + toText(v.y) + "," + toText(v.z); }

}  // namespace bg
