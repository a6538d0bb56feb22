#pragma once
// The one seedable generator: integers from a to b - 1, floats from a to b inclusive.
#include <cstdint>
#include <random>

namespace bg {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  // a..b-1; returns a when b <= a.
  int range(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(gen_);
  }
  // a..b inclusive.
  float rangef(float a, float b) {
    if (b <= a) return a;
    // Inclusive of b: draw on a grid of 2^24 steps that lands on both ends.
    auto step = std::uniform_int_distribution<std::uint32_t>(0, 1u << 24)(gen_);
    return a + (b - a) * (static_cast<float>(step) / static_cast<float>(1u << 24));
  }
  float value() { return rangef(0, 1); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace bg
