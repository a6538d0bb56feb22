/*
 * Opens the window, starts the game in it and then drives the engine one frame per pass until the
 * window closes or the game asks to quit. Each pass copies the window's state into the engine,
 * runs the frame, and afterwards carries out any resolution change the game asked for. StartupLog
 * hooks into the engine's scene loads and is told of presented frames, so it can time both. A
 * failed window gives status 1 and a failed start gives 2.
 */
#include "windowLoop.hpp"

#include <chrono>
#include <iostream>
#include <sstream>

#include "gameApp.hpp"
#include "platform/sdl_window.hpp"

namespace bg {

void StartupLog::watch(Engine& engine) {
  // The callback keeps a pointer to this log, so the log must live as long as the engine may load
  // scenes. A scene loaded again is already in the set and is not noted twice.
  engine.sceneLoaded.push_back([this](const std::string& scene) {
    if (inPlace_.insert(scene).second) note(scene + " in place");
  });
}

void StartupLog::frameShown(const std::string& scene) {
  if (shown_.insert(scene).second) note("first frame of " + scene);
}

void StartupLog::note(const std::string& what) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
  std::ostringstream out;
  out << "startup: " << what << " after " << ms.count() << " ms\n";
  std::cerr << out.str() << std::flush;
}

int runWindow(GameApp& app, bool traceOn, StartupLog* startup, double slowFrameMs) {
  std::string error;
  auto window = Window::open("Baghche - باغچه", 1280, 720, error);
  if (!window) {
    std::cerr << error << "\n";
    return 1;
  }
  if (startup) startup->note("window open with the " + window->rendererName() + " renderer");
  Engine& e = app.engine();
  if (traceOn) trace().sink = [](const std::string& line) { std::cout << line << "\n" << std::flush; };
  e.setScreenSize(window->width(), window->height());
  // Hooked up before start so that scenes loaded during it are noted too.
  if (startup) startup->watch(e);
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
    // A load requested in this frame replaces the scene at its end: the frame showed this one.
    const std::string shown = startup ? e.sceneName() : std::string();
    // Copied before the frame, since a load during it would change the name the slow-frame line
    // reports.
    const std::string scene = slowFrameMs > 0 ? e.sceneName() : std::string();
    const auto frameStart = clock::now();
    e.frame(in, dt);
    if (slowFrameMs > 0) {
      // A frame of 20 ms that spent 14 waiting for the display counts as 6.
      const double ms = std::chrono::duration<double, std::milli>(clock::now() - frameStart).count() - window->waitedMs();
      if (ms > slowFrameMs)
        std::cerr << "frame " << e.frameCount() - 1 << " (" << scene << (e.framePresented() ? "" : ", held") << ") took " << ms << " ms\n";
    }
    // A held frame put nothing new on screen, so it does not count as the scene's first.
    if (startup && e.framePresented()) startup->frameShown(shown);
    if (e.resolutionRequest.pending) {
      // The toggle only flips the mode, so it is called just when the wanted mode differs.
      // Clearing pending afterwards makes each request apply once.
      if (e.resolutionRequest.fullScreen != window->isFullscreen()) window->toggleFullscreen();
      window->setSize(e.resolutionRequest.width, e.resolutionRequest.height);
      e.resolutionRequest.pending = false;
    }
    if (e.device().quitRequested()) break;
  }
  // The renderer belongs to this function's window, while the engine lives on in app, so the
  // pointer is dropped before the window goes.
  e.renderer = nullptr;
  e.endRun();
  e.waitForBackgroundWork();  // a picture saved on the way out is on the disk before SDL goes
  return 0;
}

}  // namespace bg
