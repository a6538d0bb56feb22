/*
 * Starts a timed task that sets the frame rate and then loads home.
 */
#include "logo.hpp"

namespace bg {

BG_REGISTER(logo)

void logo::start() { startTask(run()); }

Task logo::run() {
  engine().device().targetFrameRate = 60;
  co_await WaitSeconds{5};
  engine().loadScene("home");
}

}  // namespace bg
