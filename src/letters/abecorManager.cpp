#include "abecorManager.hpp"

namespace bg {
BG_REGISTER(abecorManager)
}  // namespace bg
