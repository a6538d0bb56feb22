#include "drManager.hpp"

namespace bg {
BG_REGISTER(drManager)
}  // namespace bg
