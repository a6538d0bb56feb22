/*
 * Builds tracing scenes for the letters tests and drives them without a finger. With no asset
 * folder the world registers a plain sprite and a few clips, and loadLetter() turns a table of
 * strokes into scene JSON, loads it and runs one frame. With the real assets the tests load the
 * lesson scenes themselves. The JSON refers to objects by path, so the names given while building
 * must match the paths in the components and in the lookup helpers. finishItem() and shown() work
 * on either kind of scene.
 */
#pragma once
// The letters tests' world: the fixture engine with a small tracing scene built in code (one
// letter on a canvas, its strokes given as a table), or the game's real lesson scenes.
#include <string>
#include <vector>

#include "letters/abecorController.hpp"
#include "letters/abecorFill.hpp"
#include "letters/abecorManager.hpp"
#include "letters/speechManager.hpp"
#include "support/world.hpp"

namespace bg::test {

// A stroke of the small tracing scene, in screen pixels (the canvas is 1920x1080, so UI pixels
// and screen pixels are the same).
struct StrokeSpec {
  enum Kind { Line, Arc, Dot } kind = Line;
  Vec2 from{760, 540};  // line: start; arc: start point; dot: centre
  Vec2 to{1160, 540};   // line: end
  Vec2 centre{960, 540};  // arc: centre
  bool easy = false;
  float completePercent = 0.9f;
  float totalDegree = 180;
};

class LettersWorld : public World {
  // Size of the invisible touch area around a stroke. For a line it is 480x140 around a 400x60
  // picture, which leaves 40 pixels to spare on every side.
  static nlohmann::json hitSize(StrokeSpec::Kind k) {
    return k == StrokeSpec::Line ? nlohmann::json{480, 140} : k == StrokeSpec::Arc ? nlohmann::json{600, 600} : nlohmann::json{140, 140};
  }

 public:
  explicit LettersWorld(const std::filesystem::path& assetsDir = {}) : World(assetsDir) {
    if (!assetsDir.empty()) return;
    assets.addSprite("white", Assets::solidSprite("white", 64, 64));
    for (const char* id : {"done", "praise1", "praise2", "again1", "again2"}) assets.addClip(id, 0.5f);
  }

  // Builds and loads a scene with one letter whose strokes are `strokes`, in that order.
  void loadLetter(const std::vector<StrokeSpec>& strokes, bool english = false) {
    using nlohmann::json;
    // The strokes' objects, their paths, hint names and hint states are gathered side by side in
    // stroke order, so entry i of parts and of names belongs to the same stroke.
    json letterKids = json::array();
    json parts = json::array(), names = json::array(), states = json::object();
    for (size_t i = 0; i < strokes.size(); ++i) {
      const StrokeSpec& s = strokes[i];
      std::string name = "S" + std::to_string(i + 1);
      std::string path = "Canvas/Letter/" + name;
      // The stroke object's own place: the midpoint of a line, the centre of an arc, the dot
      // itself. The default line from (760, 540) to (1160, 540) gives (960, 540).
      Vec2 at = s.kind == StrokeSpec::Line ? Vec2{(s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2}
                : s.kind == StrokeSpec::Arc ? s.centre : s.from;
      // The markers are children of the stroke, so their places are offsets from it: the default
      // line's Start lands at (-200, 0) and its End at (200, 0).
      auto local = [&](Vec2 p) { return json::array({p.x - at.x, p.y - at.y}); };
      auto point = [&](const char* n, Vec2 p) {
        return json{{"name", n}, {"components", json::array({json{{"type", "RectTransform"}, {"anchoredPosition", local(p)}, {"sizeDelta", {0, 0}}}})}};
      };
      // Only the first stroke starts active and touchable; the later ones depend on the lesson
      // code to open them in turn.
      bool first = i == 0;
      // The paths name children made further down. Every kind of stroke gets Start, End and
      // Center, even a dot, so none of these references is left without an object.
      json fill = {{"type", "abecorFill"}, {"isActive", first}, {"isDot", s.kind == StrokeSpec::Dot}, {"isEasy", s.easy},
                   {"isRadial", s.kind == StrokeSpec::Arc}, {"completePercent", s.completePercent}, {"totalDegree", s.totalDegree},
                   {"startPos", path + "/Start"}, {"endPos", path + "/End"}, {"centerPos", path + "/Center"}, {"hand", "Canvas/Letter/Hand"},
                   {"handAnim", "Canvas/Letter/HintHand"}};
      // Subtracting (960, 540) turns screen pixels into an offset from the canvas centre. The
      // picture starts empty and takes no touches itself; those go to the larger Hit child.
      letterKids.push_back(json{
          {"name", name},
          {"components", json::array({
               json{{"type", "RectTransform"}, {"anchoredPosition", {at.x - 960, at.y - 540}}, {"sizeDelta", {400, 60}}},
               json{{"type", "Image"}, {"sprite", "white"}, {"fillMethod", s.kind == StrokeSpec::Arc ? "radial360" : "horizontal"},
                    {"fillAmount", 0}, {"raycastTarget", false}, {"color", "#ff0000"}},
               fill,
               json{{"type", "EventTrigger"}, {"onPointerExit", json::array({json{{"target", "Canvas/Letter/" + name}, {"component", "abecorFill"}, {"op", "OnPointerExit"}}})}},
           })},
          {"children", json::array({
               json{{"name", "Guide"}, {"components", json::array({json{{"type", "RectTransform"}}, json{{"type", "Image"}, {"raycastTarget", false}}})}},
               json{{"name", "Hit"}, {"components", json::array({json{{"type", "RectTransform"}, {"sizeDelta", hitSize(s.kind)}},
                                                                 json{{"type", "Image"}, {"color", {1, 1, 1, 0}}, {"raycastTarget", first}}})}},
               point("Start", s.from), point("End", s.to), point("Center", s.centre),
           })},
      });
      // The hint state's name has to be the same in names and in states, as the controller's list
      // is what picks a state of the hint hand's animator.
      parts.push_back("Canvas/Letter/" + name);
      names.push_back("hint" + std::to_string(i + 1));
      states["hint" + std::to_string(i + 1)] = json{{"length", 1}, {"loop", true}};
    }
    // The following hand is parked at (5000, 5000), far outside the 1920x1080 canvas, until
    // something moves it.
    letterKids.push_back(json{{"name", "Hand"}, {"components", json::array({json{{"type", "RectTransform"}, {"anchoredPosition", {5000, 5000}}},
                                                                          json{{"type", "Image"}, {"sprite", "white"}, {"raycastTarget", false}}})}});
    // The hint states have a length but no tracks: they can be played and traced by name, but
    // carry no movement of their own.
    letterKids.push_back(json{{"name", "HintHand"}, {"components", json::array({json{{"type", "RectTransform"}},
                                                                              json{{"type", "Image"}, {"sprite", "white"}, {"raycastTarget", false}},
                                                                              json{{"type", "Animator"}, {"states", states}}})}});
    json scene = {{"objects", json::array({
        json::parse(R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})"),
        json{{"name", "Speech"}, {"components", json::array({json{{"type", "speechManager"}, {"tashvighs", {"praise1", "praise2"}}, {"dobares", {"again1", "again2"}}},
                                                            json{{"type", "AudioSource"}}})}},
        json{{"name", "Canvas"}, {"components", json::array({json{{"type", "Canvas"}}, json{{"type", "CanvasScaler"}}})},
             {"children", json::array({json{{"name", "Letter"},
                                            {"components", json::array({json{{"type", "RectTransform"}, {"sizeDelta", {1000, 760}}},
                                                                        json{{"type", "abecorController"}, {"handAnim", "Canvas/Letter/HintHand"}, {"handAnimNames", names},
                                                                             {"parts", parts}, {"isEnglish", english}},
                                                                        json{{"type", "AudioSource"}, {"clip", "done"}}})},
                                            {"children", letterKids}}})}},
    })}};
    assets.addScene("letter", scene);
    load("letter");
    // Runs one frame so that the components have started before a test touches them.
    step();
  }

  // Strokes count from 1 here, as in their names S1, S2. The object is dereferenced unchecked, so
  // ask just for strokes that were passed to loadLetter().
  GameObject& stroke(int i) { return *engine().findObject("Canvas/Letter/S" + std::to_string(i)); }
  abecorFill* fill(int i) { return stroke(i).getComponent<abecorFill>(); }
  float fillAmount(int i) { return stroke(i).getComponent<Image>()->fillAmount; }
  GameObject& hintHand() { return *engine().findObject("Canvas/Letter/HintHand"); }
  // The following hand's place in world units.
  Vec3 handWorld() { return worldPointOf(engine(), *engine().findObject("Canvas/Letter/Hand")); }

  // A path that finds nothing counts as not shown, and so does an object that is on itself but
  // sits under a switched-off parent.
  bool shown(const std::string& path) {
    GameObject* o = any(path);
    return o && o->activeInHierarchy();
  }

  // Completes every stroke of the shown item in order, a frame each, as a finished tracing does.
  void finishItem() {
    auto* controller = engine().find<abecorController>();
    // A failed ASSERT leaves this method and not the calling test, which goes on with its next
    // line.
    ASSERT_NE(controller, nullptr);
    // Works on a copy of the list, so the loop does not depend on what Done() does to the
    // controller's own. Each reference is checked again at its turn, since a stroke may have been
    // destroyed by then.
    std::vector<Ref<abecorFill>> parts = controller->parts;
    for (auto& part : parts) {
      ASSERT_TRUE(part) << "a stroke is gone before it was traced";
      part->Done();
      step();
    }
  }
};

}  // namespace bg::test
