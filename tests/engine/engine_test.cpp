// The engine contract where a mistake would break the game: lifecycle, find, timed calls,
// tasks, loads, pointer routing, triggers, transforms.
#include <gtest/gtest.h>

#include "core/LoadingComponent.hpp"
#include "platform/animator.hpp"
#include "probe.hpp"
#include "support/world.hpp"

namespace bg::test {
// Scenes name their components as text, and this makes "Probe" a name that the scenes below can
// use.
BG_REGISTER(Probe)

namespace {

// C is the inactive child of an active parent. It must stay out of the logs and the lookups until
// a test switches it on.
const char* kTwoProbes = R"({"objects": [
  {"name": "Main Camera", "position": [0,0,-10], "components": [{"type": "Camera"}]},
  {"name": "A", "components": [{"type": "Probe", "label": "A"}]},
  {"name": "B", "components": [{"type": "Probe", "label": "B"}], "children": [
    {"name": "C", "active": false, "components": [{"type": "Probe", "label": "C"}]}]}
]})";

class EngineTest : public ::testing::Test {
 protected:
  // The probe log is shared by all tests in the process, so entries from an earlier test would
  // break the exact comparisons.
  void SetUp() override { probeLog().clear(); }
  World w;
};

TEST_F(EngineTest, LoadRunsEveryAwakeAndOnEnableBeforeAnyStartAndEndsTheOldScene) {
  w.loadJson("one", kTwoProbes);
  w.step();
  // Awake and onEnable run as a pair for each object in scene order, and the first start comes
  // only after the last pair. C is inactive and adds nothing.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.awake", "A.onEnable", "B.awake", "B.onEnable", "A.start", "B.start"}));
  probeLog().clear();
  w.assets.addScene("two", nlohmann::json::parse(R"({"objects": [{"name": "D", "components": [{"type": "Probe", "label": "D"}]}]})"));
  // This only asks for the load; the swap happens in the next step.
  w->loadScene("two");
  w.step();
  // The old scene is disabled as a whole before any of it is destroyed, and the new objects awake
  // after that. D.start is absent because it waits for the following frame.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"A.onDisable", "B.onDisable", "A.onDestroy", "B.onDestroy", "D.awake", "D.onEnable"}));
  EXPECT_EQ(w->sceneName(), "two");
  EXPECT_TRUE(w.tracedAny("^scene two$"));
}

TEST_F(EngineTest, AnObjectActivatedLaterAwakesAtOnceAndStartsNextFrame) {
  w.loadJson("one", kTwoProbes);
  w.step(3);
  probeLog().clear();
  GameObject* c = w->findObject("B")->findChild("C");
  c->setActive(true);
  // No step has run since setActive, so these calls were made inside it.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"C.awake", "C.onEnable"}));
  w.step();
  EXPECT_EQ(probeLog().back(), "C.start");
  c->setActive(false);
  c->setActive(true);
  // Switching off and on again repeats onEnable but not awake, which runs once in an object's
  // life.
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "C.awake"), 1);
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "C.onEnable"), 2);
}

TEST_F(EngineTest, FindSkipsInactiveObjectsAndKeptObjectsComeAfterTheScene) {
  w.loadJson("one", kTwoProbes);
  w.step();
  EXPECT_EQ(w->find<Probe>()->label, "A");
  w->findObject("A")->setActive(false);
  EXPECT_EQ(w->find<Probe>()->label, "B");
  EXPECT_EQ(w->findObject("C"), nullptr);  // inactive
  EXPECT_EQ(w->findObject("A"), nullptr);
  EXPECT_NE(w->findObject("B"), nullptr);
  w->findObject("B")->getComponent<Probe>()->setEnabled(false);
  // A's object is inactive, B's component is disabled and C was never activated. Each of these is
  // enough to hide a probe from find.
  EXPECT_EQ(w->find<Probe>(), nullptr);
  GameObject* kept = w->createObject("Kept");
  kept->addComponent<Probe>()->label = "K";
  w->keepAcrossLoads(kept);
  w.assets.addScene("two", nlohmann::json::parse(R"({"objects": [{"name": "D", "components": [{"type": "Probe", "label": "D"}]}]})"));
  w->loadScene("two");
  w.step();
  std::vector<std::string> order;
  for (Probe* p : w->findAll<Probe>()) order.push_back(p->label);
  // K was made before D but is listed after it: kept objects follow those of the current scene,
  // whatever their age.
  EXPECT_EQ(order, (std::vector<std::string>{"D", "K"}));
}

TEST_F(EngineTest, TimedCallsSurviveDeactivationButNotDestruction) {
  w.loadJson("one", kTwoProbes);
  w.step();
  auto* a = w->findObject("A")->getComponent<Probe>();
  auto* b = w->findObject("B")->getComponent<Probe>();
  a->invoke("Ping", 0.5f);
  b->invoke("Ping", 0.5f);
  // Both calls are already pending at this point. Deactivating the object leaves its call to run,
  // while destroying the object drops it.
  a->gameObject().setActive(false);
  w->destroy(&b->gameObject());
  probeLog().clear();
  w.seconds(1);
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "A.Ping"), 1);
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "B.Ping"), 0);
}

TEST_F(EngineTest, ATimedCallOfZeroSecondsWaitsForTheNextFrame) {
  w.loadJson("one", kTwoProbes);
  w.step();
  auto* a = w->findObject("A")->getComponent<Probe>();
  probeLog().clear();
  a->invoke("Ping", 0);
  // Even with a delay of zero, invoke does not call the operation itself, so the caller can finish
  // its own work first.
  EXPECT_TRUE(probeLog().empty());
  w.step();
  EXPECT_EQ(probeLog(), std::vector<std::string>{"A.Ping"});
}

// The loop has no end of its own, so the task lives until the engine drops it. The counter is held
// by reference and must outlive the task.
Task countSeconds(int& counter) {
  for (;;) {
    co_await WaitSeconds{1};
    ++counter;
  }
}

TEST_F(EngineTest, TasksWaitSceneTimeAndStopWhenTheirObjectIsDeactivated) {
  w.loadJson("one", kTwoProbes);
  w.step();
  int counter = 0;
  auto* a = w->findObject("A")->getComponent<Probe>();
  a->startTask(countSeconds(counter));
  // The counter goes up at 1 and 2 seconds and would next do so at 3. Stopping at 2.5 keeps the
  // check away from either edge, so the rounding of frame times cannot change the count.
  w.seconds(2.5);
  EXPECT_EQ(counter, 2);
  a->gameObject().setActive(false);
  w.seconds(2);
  a->gameObject().setActive(true);
  w.seconds(2);
  // Four more seconds pass, two of them with the object active again, and the count stays at 2:
  // reactivation does not resume a task that deactivation has ended.
  EXPECT_EQ(counter, 2);
  EXPECT_EQ(w->tasksRunning(), 0);
}

// The task is suspended at co_await until an answer arrives. A failed request would write a text
// starting with "error ", so an empty string means that nothing after the wait has run.
Task fetch(std::string& got) {
  WebResult r = co_await WebRequest{"http://example.test/record", WebKind::Text};
  got = r.ok ? r.body : "error " + r.error;
}

TEST_F(EngineTest, ATaskGetsItsWebAnswerAndADestroyedTaskCancelsItsRequest) {
  w.loadJson("one", kTwoProbes);
  w.step();
  std::string got;
  auto* a = w->findObject("A")->getComponent<Probe>();
  a->startTask(fetch(got));
  w.step();
  // Answers the waiting request whose address contains "record"; the assertion fails if none is
  // waiting. The task sees the answer in the next step.
  ASSERT_TRUE(w.web.ok("record", "1.0&&&2"));
  w.step();
  EXPECT_EQ(got, "1.0&&&2");
  EXPECT_TRUE(w.tracedAny("^request http://example.test/record$"));
  EXPECT_TRUE(w.tracedAny("^response http://example.test/record ok$"));

  std::string second;
  auto* b = w->findObject("B")->getComponent<Probe>();
  b->startTask(fetch(second));
  w->destroy(&b->gameObject());
  w.step();
  EXPECT_EQ(w.web.cancelled, 1);
  EXPECT_FALSE(w.web.has("record"));
  // Cancelling does not resume the task with an error. It is discarded where it waits, so nothing
  // is written through its reference.
  EXPECT_EQ(second, "");
}

TEST_F(EngineTest, AsynchronousLoadReportsProgressAndTheBarFillsToFullAtNinetyPercent) {
  // Stretches the load over one second. Otherwise this tiny scene could be ready before the bar
  // had shown any steps between empty and full.
  w->minLoadSeconds = 1;
  w.loadJson("one", R"({"objects": [
    {"name": "Loader", "components": [{"type": "LoadingComponent", "loadingCanvas": "Canvas/Loading", "bar": "Canvas/Loading/Bar"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Loading", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": "horizontal", "fillAmount": 0}]}]}]}]})");
  w.assets.addScene("next", nlohmann::json::parse(R"({"objects": [{"name": "N"}]})"));
  w.step();
  auto* loader = w->find<LoadingComponent>();
  // The bar belongs to scene "one", so this pointer is good only until the swap. That is why the
  // loop checks the scene name again after each step before it reads the fill.
  Image* bar = loader->bar.get();
  loader->LoadNextLevelWithName("next");
  EXPECT_TRUE(loader->loadingCanvas->activeSelf());
  std::vector<float> fills;
  // The limit of 90 steps ends the loop even if the load never finishes, and the scene name check
  // after it then fails.
  for (int i = 0; i < 90 && w->sceneName() == "one"; ++i) {
    w.step();
    if (w->sceneName() == "one") fills.push_back(bar->fillAmount);
  }
  EXPECT_EQ(w->sceneName(), "next");
  ASSERT_GT(fills.size(), 30u);
  EXPECT_NEAR(fills[31], 0.5f, 0.03f);  // half-way through the preparation: progress 0.45
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  // The load is ready to switch at progress 0.9, so the bar treats that as full: 0.45 / 0.9 = 0.5,
  // and anything above 0.9 stays at 1.
  EXPECT_FLOAT_EQ(LoadingComponent::barFill(0.45f), 0.5f);
  EXPECT_FLOAT_EQ(LoadingComponent::barFill(0.9f), 1.f);
  EXPECT_FLOAT_EQ(LoadingComponent::barFill(0.95f), 1.f);
}

TEST_F(EngineTest, AMissingSceneIsLoggedAndTheSceneStays) {
  w.loadJson("one", kTwoProbes);
  w->loadScene("nowhere");
  w.step();
  EXPECT_EQ(w->sceneName(), "one");
  EXPECT_TRUE(w.tracedAny("log error: scene \"nowhere\" does not exist"));
  auto load = w->loadSceneAsync("nowhere");
  // A load that cannot begin still returns an object, already done and marked as failed. Code that
  // waits for isDone() therefore does not hang, but it has to ask failed() as well.
  EXPECT_TRUE(load->isDone());
  EXPECT_TRUE(load->failed());
}

// Front shares its x and y with Right but lies at z = -1, which is 9 units from the camera against
// 10. With a radius of 0.2 it covers only the middle of Right, leaving the corners free to be hit.
const char* kTwoBoxes = R"({"objects": [
  {"name": "Main Camera", "position": [0,0,-10], "components": [{"type": "Camera", "orthographicSize": 5.4}]},
  {"name": "Left", "position": [-2,0,0], "components": [{"type": "BoxCollider", "size": [1,1]}, {"type": "Probe", "label": "L"}]},
  {"name": "Right", "position": [2,0,0], "components": [{"type": "BoxCollider", "size": [1,1]}, {"type": "Probe", "label": "R"}]},
  {"name": "Front", "position": [2,0,-1], "components": [{"type": "CircleCollider", "radius": 0.2}, {"type": "Probe", "label": "F"}]}
]})";

TEST_F(EngineTest, DragCallsComeStrictlyBetweenDownAndUp) {
  w.loadJson("one", kTwoBoxes);
  w.step();
  probeLog().clear();
  w.press(w.screenOf({-2, 0, 0}));
  // The pointer travels to a place with no collider, yet L gets a drag call for each of the three
  // moves and the final up: the collider pressed first holds the pointer until release.
  w.moveTo(w.screenOf({0, 3, 0}), 3);
  w.release();
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"L.down", "L.drag", "L.drag", "L.drag", "L.up"}));
}

TEST_F(EngineTest, UpAsButtonOnlyOverTheSameColliderAndTheNearestColliderWins) {
  w.loadJson("one", kTwoBoxes);
  w.step();
  probeLog().clear();
  w.press(w.screenOf({-2, 0, 0}));
  // (2.4, 0.4) is inside Right, which reaches 0.5 from its centre, and about 0.57 from the centre
  // of Front, so outside it. Right still gets no call, because the press began on Left. The
  // pointer is set without a step of its own, so no drag is logged.
  w.in.pointer = w.screenOf({2.4f, 0.4f, 0});
  w.release();
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"L.down", "L.up"}));
  probeLog().clear();
  w.tap(w.screenOf({2, 0, 0}));  // Front (z = -1) is nearer the camera than Right
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"F.down", "F.up", "F.upAsButton"}));
}

TEST_F(EngineTest, AUiElementHidesTheColliderBeneathIt) {
  w.loadJson("one", R"({"objects": [
    {"name": "Main Camera", "position": [0,0,-10], "components": [{"type": "Camera", "orthographicSize": 5.4}]},
    {"name": "Box", "components": [{"type": "BoxCollider", "size": [2,2]}, {"type": "Probe", "label": "Box"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler"}], "children": [
      {"name": "Cover", "components": [{"type": "RectTransform", "sizeDelta": [400, 400]}, {"type": "Image"}]}]}]})");
  w.step();
  probeLog().clear();
  // The camera looks at the origin, so the middle of the screen lies over both Box and Cover. The
  // second tap, with Cover inactive, shows that the collider was reachable there all along.
  w.tap({960, 540});
  EXPECT_TRUE(probeLog().empty());
  w->findObject("Canvas/Cover")->setActive(false);
  w.tap({960, 540});
  EXPECT_EQ(probeLog().front(), "Box.down");
}

TEST_F(EngineTest, ATriggerOverlapEntersOncePerStart) {
  w.loadJson("one", R"({"objects": [
    {"name": "Tip", "position": [-5,0,0], "components": [{"type": "CircleCollider", "radius": 0.5, "isTrigger": true}, {"type": "Probe", "label": "Tip"}]},
    {"name": "Thorn", "components": [{"type": "BoxCollider", "size": [1,1]}, {"type": "Probe", "label": "Thorn"}]}]})");
  GameObject* tip = w->findObject("Tip");
  w.step();
  probeLog().clear();
  tip->setPosition({0, 0, 0});
  w.step(5);
  // The overlap lasts five steps, but each side is told once, the trigger first. Thorn is not a
  // trigger and still gets its call.
  EXPECT_EQ(probeLog(), (std::vector<std::string>{"Tip.enter:Thorn", "Thorn.enter:Tip"}));
  tip->setPosition({-5, 0, 0});
  // This step lets the engine see the two apart. Without it, the move from 0 to 0.3 would be one
  // unbroken overlap, since a circle of radius 0.5 and a box reaching 0.5 touch up to a distance
  // of 1.
  w.step();
  tip->setPosition({0.3f, 0, 0});
  w.step();
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "Tip.enter:Thorn"), 2);
  // Switching a collider off ends the overlap; on again, it enters anew.
  w->findObject("Thorn")->getComponent<BoxCollider>()->setEnabled(false);
  w.step();
  w->findObject("Thorn")->getComponent<BoxCollider>()->setEnabled(true);
  w.step();
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "Tip.enter:Thorn"), 3);
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPlacement) {
  GameObject* parent = w->createObject("Parent");
  parent->setLocalPosition({3, 1, 0});
  parent->setLocalEulerAngles({0, 0, 90});
  parent->setLocalScale({2, 2, 1});
  GameObject* child = w->createObject("Child");
  child->setPosition({1, 2, 0});
  // The local placement is worked out again so that the world one stays. The child lies (-2, 1)
  // from the parent; turned back by 90 degrees that is (1, 2), and divided by the scale of 2 it is
  // (0.5, 1), with a local turn of -90 and a local scale of 0.5.
  child->setParent(parent);
  EXPECT_NEAR(child->position().x, 1, 1e-4);
  EXPECT_NEAR(child->position().y, 2, 1e-4);
  EXPECT_NEAR(child->eulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(child->lossyScale().x, 1, 1e-5);
  parent->setLocalPosition({4, 1, 0});
  // Once attached, the child follows its parent: the parent moved by 1 in x, so the child goes
  // from 1 to 2. Detaching it must then keep this new place, not the one it had before.
  EXPECT_NEAR(child->position().x, 2, 1e-4);
  child->setParent(nullptr);
  EXPECT_NEAR(child->position().x, 2, 1e-4);
  EXPECT_NEAR(child->position().y, 2, 1e-4);
  child->setEulerAngles({0, 0, -20});
  EXPECT_NEAR(child->eulerAngles().z, 340, 1e-3);  // reported from 0 to 360
}

TEST_F(EngineTest, TheEndOfARunEndsEveryObjectWithItsHooks) {
  w.loadJson("one", kTwoProbes);
  w.step();
  // A kept object survives scene loads but not the end of the run, so A must get its onDestroy
  // just as B does.
  w->keepAcrossLoads(w->findObject("A"));
  probeLog().clear();
  w->endRun();
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "A.onDestroy"), 1);
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "B.onDestroy"), 1);
  EXPECT_TRUE(w->roots().empty());
}

TEST_F(EngineTest, DelayedDestroyWaitsItsTime) {
  GameObject* o = w->createObject("Thorn");
  w->destroy(o, 2);
  // The checks at 1.9 and 2.1 seconds stand on either side of the 2 second delay, leaving room for
  // the rounding of frame times.
  w.seconds(1.9);
  EXPECT_NE(w->findObject("Thorn"), nullptr);
  w.seconds(0.2);
  EXPECT_EQ(w->findObject("Thorn"), nullptr);
}

TEST_F(EngineTest, AnimatorEventsCallOperationsAndTracksMoveObjects) {
  w.loadJson("one", R"({"objects": [{"name": "Scanner", "components": [{"type": "Probe", "label": "S"},
    {"type": "Animator", "defaultState": "scan", "states": {"scan": {"tracks": [{"property": "position", "keys": [[0, [0,0,0]], [1, [4,0,0]]]}],
      "events": [[0.5, "Ping"]]}, "idle": {}}}]}]})");
  probeLog().clear();
  w.seconds(0.5);
  // The track goes from x = 0 to x = 4 in one second, so half a second in it is at 2. The
  // tolerance allows for a frame more or less.
  EXPECT_NEAR(w->findObject("Scanner")->position().x, 2, 0.1);
  w.seconds(1);
  // At 1.5 seconds the state has passed its end. One Ping shows that the event is neither lost
  // between frames nor repeated while the animator stays in the finished state.
  EXPECT_EQ(std::count(probeLog().begin(), probeLog().end(), "S.Ping"), 1);
  w->findObject("Scanner")->getComponent<Animator>()->crossFade("idle", 0);
  // No step has run since crossFade, so the change of state is traced by the call itself.
  EXPECT_TRUE(w.tracedAny("^anim Scanner idle$"));
}

}  // namespace
}  // namespace bg::test
