#include "jigsawManager.hpp"
#include "spotManager.hpp"

namespace bg {
BG_REGISTER(spotManager)
BG_REGISTER(jigsawManager)
}  // namespace bg
