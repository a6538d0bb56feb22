#pragma once
namespace bg {
class GameApp;
// Runs the game in a desktop window until it is closed or the game quits. Returns the exit status.
int runWindow(GameApp& app, bool traceOn);
}  // namespace bg
