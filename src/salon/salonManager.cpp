#include "salonManager.hpp"

namespace bg {
BG_REGISTER(salonManager)
}  // namespace bg
