// Reading play scripts (kept apart from running them, so the parser can be tested and fuzzed alone).
#include <cmath>
#include <sstream>

#include "playScript.hpp"

namespace bg {

namespace {

// Numbers in scripts stay within a million (frames, seconds, pixels), so counts fit an int.
bool parseNumber(const std::string& s, double& out) {
  // std::stod throws when there is no number to read or it is out of range, so a word such as
  // "abc" ends in the catch and counts as a plain false.
  try {
    size_t used = 0;
    out = std::stod(s, &used);
    // The used count rejects trailing text: "10px" stops after 2 of 4 characters. The isfinite
    // test is needed because stod accepts "inf" and "nan". On false, out may already hold the
    // rejected value.
    return used == s.size() && std::isfinite(out) && std::fabs(out) <= 1e6;
  } catch (...) {
    return false;
  }
}

// Reads a point from words[i...]; advances i.
bool parsePoint(const std::vector<std::string>& w, size_t& i, PlayPoint& p, std::string& why) {
  if (i >= w.size()) { why = "a point is missing (px X Y, world X Y or object NAME [DX DY])"; return false; }
  const std::string& kind = w[i++];
  double x = 0, y = 0;
  if (kind == "px" || kind == "world") {
    // The length test comes first so that w[i] and w[i + 1] are read only when both exist.
    if (i + 2 > w.size() || !parseNumber(w[i], x) || !parseNumber(w[i + 1], y)) { why = kind + " takes two numbers"; return false; }
    i += 2;
    p.kind = kind == "px" ? PlayPoint::Kind::Pixels : PlayPoint::Kind::World;
    p.x = static_cast<float>(x);
    p.y = static_cast<float>(y);
    return true;
  }
  if (kind == "object") {
    if (i >= w.size()) { why = "object takes a name"; return false; }
    p.kind = PlayPoint::Kind::Object;
    p.object = w[i++];
    // The offset is taken only when both next words are numbers; otherwise they stay unread for
    // the caller. In "drag object a px 3 4" the word px is no number, so it begins the second
    // point. In "move object a 5" a single number follows, so 5 is left to be read as FRAMES.
    if (i + 2 <= w.size() && parseNumber(w[i], x) && parseNumber(w[i + 1], y)) {
      p.x = static_cast<float>(x);
      p.y = static_cast<float>(y);
      i += 2;
    }
    return true;
  }
  why = "unknown point kind \"" + kind + "\" (px, world or object)";
  return false;
}

}  // namespace

// Commands are appended as their lines pass, so after a failure out keeps those before the bad
// line. Nothing clears out first: a caller reusing one adds to what it holds.
bool parsePlayScript(const std::string& text, const std::string& file, PlayScript& out, std::string& error) {
  out.file = file;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // The cut comes before the split into words, so a '#' inside a word ends it too: "shot a#b"
    // names the shot "a".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream words(raw);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    PlayCommand c{};
    c.line = lineNo;
    std::string why;
    // The index of the first unread word. Each branch that takes arguments must move it past them,
    // or the check at the end of the loop rejects the line.
    size_t i = 1;
    const std::string& cmd = w[0];
    double num = 0;
    auto fail = [&](const std::string& reason) {
      error = file + ":" + std::to_string(lineNo) + ": " + reason;
      return false;
    };
    // Reads a trailing FRAMES if a word is left, else keeps the fallback. The floor comparison
    // refuses fractions such as 2.5, and parseNumber's limit keeps the cast within int.
    auto optionalFrames = [&](int fallback) -> bool {
      c.frames = fallback;
      if (i < w.size()) {
        if (!parseNumber(w[i], num) || num < 1 || num != std::floor(num)) return false;
        c.frames = static_cast<int>(num);
        ++i;
      }
      return true;
    };
    if (cmd == "wait") {
      c.kind = PlayCommand::Kind::Wait;
      if (w.size() != 2 || !parseNumber(w[1], c.seconds) || c.seconds < 0) return fail("wait takes SECONDS");
      i = 2;
    } else if (cmd == "frames") {
      c.kind = PlayCommand::Kind::Frames;
      if (w.size() != 2 || !parseNumber(w[1], num) || num < 0 || num != std::floor(num)) return fail("frames takes a whole number");
      c.frames = static_cast<int>(num);
      i = 2;
    } else if (cmd == "down" || cmd == "tap") {
      c.kind = cmd == "down" ? PlayCommand::Kind::Down : PlayCommand::Kind::Tap;
      if (!parsePoint(w, i, c.a, why)) return fail(why);
    } else if (cmd == "up") {
      c.kind = PlayCommand::Kind::Up;
    } else if (cmd == "move") {
      c.kind = PlayCommand::Kind::Move;
      if (!parsePoint(w, i, c.a, why)) return fail(why);
      if (!optionalFrames(10)) return fail("FRAMES must be a whole number of at least 1");
    } else if (cmd == "drag") {
      c.kind = PlayCommand::Kind::Drag;
      if (!parsePoint(w, i, c.a, why) || !parsePoint(w, i, c.b, why)) return fail(why);
      if (!optionalFrames(10)) return fail("FRAMES must be a whole number of at least 1");
    } else if (cmd == "back") {
      c.kind = PlayCommand::Kind::Back;
    } else if (cmd == "load" || cmd == "shot" || cmd == "expect-scene") {
      c.kind = cmd == "load" ? PlayCommand::Kind::Load : cmd == "shot" ? PlayCommand::Kind::Shot : PlayCommand::Kind::ExpectScene;
      if (w.size() != 2) return fail(cmd + " takes one NAME");
      c.name = w[1];
      if (c.kind == PlayCommand::Kind::Shot && (c.name.find('/') != std::string::npos || c.name.find("..") != std::string::npos))
        return fail("a shot NAME is a plain file name");
      i = 2;
    } else if (cmd == "settle") {
      c.kind = PlayCommand::Kind::Settle;
      // Set before the test, so a bare "settle" keeps 30 seconds, while a given number is parsed
      // over it.
      c.seconds = 30;
      if (w.size() > 2 || (w.size() == 2 && (!parseNumber(w[1], c.seconds) || c.seconds < 0))) return fail("settle takes [SECONDS]");
      i = w.size();
    } else if (cmd == "dump") {
      c.kind = PlayCommand::Kind::Dump;
    } else {
      return fail("unknown command \"" + cmd + "\"");
    }
    // For up, back and dump i is still 1, so "up px 1 2" fails here with unexpected "px".
    if (i < w.size()) return fail("unexpected \"" + w[i] + "\" after " + cmd);
    out.commands.push_back(c);
  }
  return true;
}

}  // namespace bg
