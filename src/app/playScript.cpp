/*
 * Plays a parsed script against the engine by turning each command into pointer state and a number
 * of frames. Runner::step picks the action, resolve turns script points into screen pixels, and
 * frame is where the engine advances. One InputState lasts through the whole script, so the
 * pointer stays where a command left it and a press holds until a release. The first command with
 * a nonzero status ends the run.
 */
#include "playScript.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "gameApp.hpp"
#include "gameState.hpp"
#include "platform/ui.hpp"

namespace bg {

namespace {

// Keeps references to the app, script and options, so all three must outlive it.
class Runner {
 public:
  Runner(GameApp& app, const PlayScript& s, const PlayOptions& o) : app_(app), e_(app.engine()), script_(s), opt_(o) {}

  int run(std::string& error) {
    for (const PlayCommand& c : script_.commands) {
      line_ = c.line;
      int status = step(c, error);
      if (status) return status;
    }
    return 0;
  }

 private:
  std::string where() const { return script_.file + ":" + std::to_string(line_) + ": "; }

  // One frame with the current pointer; fails with 2 when a scene or template broke.
  bool frame(std::string& error) {
    // Cleared first, so an error found after the frame belongs to that frame and not to an earlier
    // load.
    e_.lastLoadError.clear();
    e_.frame(in_, 1.f / opt_.fps);
    // These last a single frame, or one tap would count again in the next. The pointer and held
    // are left alone, which is what carries a drag from frame to frame.
    in_.pressed = in_.released = in_.back = false;
    in_.focusChanged = false;
    if (!e_.lastLoadError.empty()) {
      error = e_.lastLoadError;
      return false;
    }
    return true;
  }

  // Gives screen pixels for all three kinds of point. For an object, p.x and p.y are an offset
  // from it: scaled by the object for UI, in world units otherwise. Fails only when no active
  // object has the name.
  bool resolve(const PlayPoint& p, Vec2& out, std::string& error) {
    switch (p.kind) {
      case PlayPoint::Kind::Pixels: out = {p.x, p.y}; return true;
      case PlayPoint::Kind::World: {
        Vec3 s = e_.worldToScreen({p.x, p.y, 0});
        out = {s.x, s.y};
        return true;
      }
      case PlayPoint::Kind::Object: {
        GameObject* o = e_.findObject(p.object);
        if (!o) {
          error = where() + "no active object \"" + p.object + "\"";
          return false;
        }
        if (auto* rt = o->getComponent<RectTransform>()) {
          // A UI object: the centre of its rectangle, already in screen pixels.
          Vec3 c[4];
          rt->worldCorners(c);
          float scale = o->lossyScale().x;
          // Corners 0 and 2 are opposite, so their mean is the centre: (100, 50) and (300, 150)
          // give (200, 100), and an offset of (5, 0) at scale 2 moves that to (210, 100).
          out = {(c[0].x + c[2].x) / 2 + p.x * scale, (c[0].y + c[2].y) / 2 + p.y * scale};
          return true;
        }
        Vec3 s = e_.worldToScreen(o->position() + Vec3{p.x, p.y, 0});
        out = {s.x, s.y};
        return true;
      }
    }
    return false;
  }

  int step(const PlayCommand& c, std::string& error) {
    Vec2 a, b;
    switch (c.kind) {
      case PlayCommand::Kind::Wait:
        // Rounded to the nearest frame: at 60 frames a second, 0.5 seconds is 30 frames and 0.005
        // seconds is none.
        return frames(static_cast<int>(std::lround(c.seconds * opt_.fps)), error);
      case PlayCommand::Kind::Frames:
        return frames(c.frames, error);
      case PlayCommand::Kind::Down:
        if (!resolve(c.a, a, error)) return 2;
        return press(a, error);
      case PlayCommand::Kind::Up:
        return release(error);
      case PlayCommand::Kind::Move:
        if (!resolve(c.a, a, error)) return 2;
        return move(a, c.frames, error);
      case PlayCommand::Kind::Tap:
        if (!resolve(c.a, a, error)) return 2;
        // Press and release each get a frame of their own, so the engine sees the button down
        // before it sees it go up.
        if (int s = press(a, error)) return s;
        return release(error);
      case PlayCommand::Kind::Drag:
        // Both ends are resolved before the press, so the target stays put even if the press moves
        // the object it names.
        if (!resolve(c.a, a, error) || !resolve(c.b, b, error)) return 2;
        if (int s = press(a, error)) return s;
        if (int s = move(b, c.frames, error)) return s;
        return release(error);
      case PlayCommand::Kind::Back:
        in_.back = true;
        return frame(error) ? 0 : 2;
      case PlayCommand::Kind::Load:
        if (!e_.sceneExists(c.name)) {
          // Checked here so that the message can carry the script's file and line.
          error = where() + "no scene \"" + c.name + "\"";
          return 2;
        }
        e_.loadScene(c.name);
        return frame(error) ? 0 : 2;
      case PlayCommand::Kind::Settle:
        return settle(c.seconds, error);
      case PlayCommand::Kind::Shot:
        return shot(c.name, error);
      case PlayCommand::Kind::Dump:
        trace().frame = e_.frameCount();
        dumpState(e_);
        return 0;
      case PlayCommand::Kind::ExpectScene:
        if (e_.sceneName() != c.name) {
          error = where() + "expected scene \"" + c.name + "\", the scene is \"" + e_.sceneName() + "\"";
          // The one failure that returns 1, which tells a wrong outcome from a script that could
          // not go on.
          return 1;
        }
        return 0;
    }
    return 0;
  }

  int frames(int n, std::string& error) {
    for (int k = 0; k < n; ++k)
      if (!frame(error)) return 2;
    return 0;
  }
  int press(Vec2 p, std::string& error) {
    in_.pointer = p;
    in_.held = in_.pressed = true;
    return frame(error) ? 0 : 2;
  }
  int release(std::string& error) {
    in_.held = false;
    in_.released = true;
    return frame(error) ? 0 : 2;
  }
  // Starts at step 1 because the starting point has already been shown: from 0 to 100 in 4 steps
  // the pointer visits 25, 50, 75 and 100. With zero steps no frame runs and the pointer stays.
  int move(Vec2 to, int steps, std::string& error) {
    Vec2 from = in_.pointer;
    for (int k = 1; k <= steps; ++k) {
      float t = static_cast<float>(k) / steps;
      in_.pointer = from + (to - from) * t;
      if (!frame(error)) return 2;
    }
    return 0;
  }
  // Runs at least one frame, then goes on until the network is quiet or the time is up; both count
  // as success.
  int settle(double maxSeconds, std::string& error) {
    using clock = std::chrono::steady_clock;
    auto end = clock::now() + std::chrono::duration<double>(maxSeconds);
    auto next = clock::now();
    const auto period = std::chrono::duration<double>(1.0 / opt_.fps);
    // Paced in real time like the window, so frames go on while a scene is read in the
    // background instead of waiting for it.
    const bool waited = e_.waitForLoads;
    e_.waitForLoads = false;
    // A reply often sends the next request a frame later (a record, then its picture, then
    // the ads it names), so the network counts as quiet only after a quarter second idle.
    const int quietFrames = std::max(1, opt_.fps / 4);
    int quiet = 0;
    int status = 0;
    do {
      if (!frame(error)) {
        status = 2;
        // Leaves the loop instead of returning, so waitForLoads is put back on failure too.
        break;
      }
      quiet = e_.web().inFlight() > 0 ? 0 : quiet + 1;
      // Advances by a fixed period, not from the current time, so a slow frame is made up by
      // shorter sleeps after it.
      next += std::chrono::duration_cast<clock::duration>(period);
      std::this_thread::sleep_until(next);
    } while (quiet < quietFrames && clock::now() < end);
    e_.waitForLoads = waited;
    return status;
  }
  int shot(const std::string& name, std::string& error) {
    // Made at the first shot and kept for later ones, so a script without shots never pays for it.
    if (!renderer_) renderer_ = makeSoftwareRenderer(e_.screenWidth(), e_.screenHeight());
    DrawList list;
    // Draws the scene as the last frame left it; taking a shot does not advance the game.
    e_.collectDrawList(list);
    renderer_->draw(list);
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    if (!renderer_->readPixels(w, h, rgba)) {
      error = where() + "the picture could not be read";
      return 2;
    }
    std::string why;
    std::error_code ec;
    std::filesystem::create_directories(opt_.shotsDir, ec);
    if (!app_.codec().writePng(opt_.shotsDir / (name + ".png"), w, h, rgba, why)) {
      error = where() + "shot " + name + ": " + why;
      return 2;
    }
    return 0;
  }

  GameApp& app_;
  Engine& e_;
  const PlayScript& script_;
  const PlayOptions& opt_;
  InputState in_;
  int line_ = 0;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace

int runPlayScript(GameApp& app, const PlayScript& script, const PlayOptions& options, std::string& error) {
  Runner r(app, script, options);
  return r.run(error);
}

}  // namespace bg
