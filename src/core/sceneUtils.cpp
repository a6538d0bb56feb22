/*
 * Registers three scene components whose behaviour is defined inline in the header.
 */
#include "sceneUtils.hpp"

namespace bg {
BG_REGISTER(dontdes)
BG_REGISTER(destroy)
BG_REGISTER(animStartPlayer)
}  // namespace bg
