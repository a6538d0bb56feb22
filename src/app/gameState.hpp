#pragma once
// The game-wide state: every class-wide field, for `dump` and for a fresh start in tests.
#include <string>
#include <utility>
#include <vector>

namespace bg {

class Engine;

// Every class-wide value with its text (booleans 0 and 1), in a fixed order.
std::vector<std::pair<std::string, std::string>> gameStateValues();
// Puts every class-wide field back at its start-of-run value (a new run in the same process).
void resetGameState();
// Prints `state NAME VALUE` lines, then `state pref.KEY VALUE` for each stored preference.
void dumpState(Engine& engine);

}  // namespace bg
