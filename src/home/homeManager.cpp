#include "homeManager.hpp"

namespace bg {
BG_REGISTER(homeManager)
}  // namespace bg
