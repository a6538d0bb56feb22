#include "windowLoop.hpp"

#include <chrono>
#include <iostream>

#include "gameApp.hpp"
#include "platform/sdl_window.hpp"

namespace bg {

int runWindow(GameApp& app, bool traceOn) {
  std::string error;
  auto window = Window::open("Baghche - باغچه", 1280, 720, error);
  if (!window) {
    std::cerr << error << "\n";
    return 1;
  }
  Engine& e = app.engine();
  if (traceOn) trace().sink = [](const std::string& line) { std::cout << line << "\n" << std::flush; };
  e.setScreenSize(window->width(), window->height());
  if (!app.start(error)) {
    std::cerr << error << "\n";
    return 2;
  }
  e.renderer = &window->renderer();
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  InputState in;
  while (true) {
    if (!window->pump(in)) break;
    e.setScreenSize(window->width(), window->height());
    e.fullScreen = window->isFullscreen();
    e.displayWidth = window->displayWidth();
    e.displayHeight = window->displayHeight();
    window->setTargetFrameRate(e.device().targetFrameRate);
    auto now = clock::now();
    // Real frame time, held below a third of a second so a stall does not jump the game ahead.
    float dt = std::min(std::chrono::duration<float>(now - last).count(), 1.f / 3);
    last = now;
    e.frame(in, dt);
    if (e.resolutionRequest.pending) {
      if (e.resolutionRequest.fullScreen != window->isFullscreen()) window->toggleFullscreen();
      window->setSize(e.resolutionRequest.width, e.resolutionRequest.height);
      e.resolutionRequest.pending = false;
    }
    if (e.device().quitRequested()) break;
  }
  e.renderer = nullptr;
  e.endRun();
  return 0;
}

}  // namespace bg
