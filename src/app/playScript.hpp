#pragma once
// Headless play scripts: one command a line, '#' starts a comment (see README, "Play and trace").
#include <filesystem>
#include <string>
#include <vector>

namespace bg {

struct PlayPoint {
  enum class Kind { Pixels, World, Object } kind = Kind::Pixels;
  float x = 0, y = 0;  // pixels, world point, or the object's world offset
  std::string object;
};

struct PlayCommand {
  enum class Kind { Wait, Frames, Down, Up, Move, Tap, Drag, Back, Load, Settle, Shot, Dump, ExpectScene } kind;
  int line = 0;
  double seconds = 0;
  int frames = 0;
  PlayPoint a, b;
  std::string name;
};

struct PlayScript {
  std::string file;
  std::vector<PlayCommand> commands;
};

// Parses a script; false with "FILE:LINE: reason" on the first bad line.
bool parsePlayScript(const std::string& text, const std::string& file, PlayScript& out, std::string& error);

class GameApp;
struct PlayOptions {
  std::filesystem::path shotsDir = ".";
  int fps = 60;
};
// Runs the script against a started game. Returns the exit status: 0, 1 (expect-scene failed)
// or 2 (a script error, or a scene or template that failed to load), with the reason in `error`.
int runPlayScript(GameApp& app, const PlayScript& script, const PlayOptions& options, std::string& error);

}  // namespace bg
