// The real home scenes: what each menu button is wired to, the limited home's smaller menu, and
// the promoted app that alternates from one start to the next over runs.
#include <map>
#include <set>

#include "core/LoadingComponent.hpp"
#include "home/homeManager.hpp"
#include "home/trainButton.hpp"
#include "platform/ui.hpp"
#include "store_fixture_path.hpp"
#include "support/world.hpp"

namespace bg::test {
namespace {

// Every object of the scene, hidden ones included, in hierarchy order.
std::vector<GameObject*> everything(Engine& e) {
  std::vector<GameObject*> out, stack;
  for (GameObject* r : e.roots()) stack.insert(stack.begin(), r);
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    out.push_back(o);
    // Children go on in reverse so that the first child is popped first. An object therefore comes
    // out before its children, and a child's whole subtree before its next sibling.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  return out;
}

template <class T>
std::vector<T*> all(Engine& e) {
  // At most one component is taken per object, so an object holding two of the same type counts
  // once.
  std::vector<T*> out;
  for (GameObject* o : everything(e))
    if (T* c = o->getComponent<T>()) out.push_back(c);
  return out;
}

// The lesson operations an object's item buttons call, with the item numbers in order.
std::map<std::string, std::vector<long long>> itemCalls(GameObject& menu) {
  // The prefix test (rfind at position 0) keeps only calls whose operation starts with Load, so
  // other homeManager calls on the same buttons are left out. A button wired twice gives its
  // number twice.
  std::map<std::string, std::vector<long long>> calls;
  std::vector<Button*> buttons;
  menu.getComponentsInChildren(buttons);
  for (Button* b : buttons)
    for (const Binding& bind : b->onClick)
      if (bind.component == "homeManager" && bind.op.rfind("Load", 0) == 0) calls[bind.op].push_back(bind.arg.i);
  return calls;
}

std::vector<long long> oneTo(int n) {
  // oneTo(3) gives 1, 2, 3; zero or a negative n gives an empty list.
  std::vector<long long> v;
  for (int i = 1; i <= n; ++i) v.push_back(i);
  return v;
}

bool under(const GameObject* o, const std::string& rootName) {
  // Climbs to the topmost parent and compares only that one's name, so a match lower in the chain
  // does not count. The root object itself counts as under its own name; a null object gives
  // false.
  for (; o; o = o->parent())
    if (!o->parent() && o->name == rootName) return true;
  return false;
}

// What every home has: the titles, the tap sound, a loading screen beside (not under) the UI
// that a load hides, the lesson menus with all their items, drawing and colouring.
void checkCommon(Engine& e) {
  // The fatal checks return from this helper only, so the calling test goes on after a failure
  // here.
  auto* home = e.find<homeManager>();
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->titleAudios.size(), 9u);
  for (auto& clip : home->titleAudios) EXPECT_TRUE(clip);
  EXPECT_NE(home->gameObject().getComponent<AudioSource>(), nullptr);
  ASSERT_NE(e.findObject("sfxPop"), nullptr);
  EXPECT_NE(e.findObject("sfxPop")->getComponent<AudioSource>()->clip, nullptr);
  ASSERT_NE(e.findObject("Canvas"), nullptr);
  auto* loading = e.find<LoadingComponent>();
  ASSERT_NE(loading, nullptr);
  EXPECT_FALSE(under(&loading->gameObject(), "Canvas"));
  EXPECT_TRUE(loading->loadingCanvas && loading->bar);

  // Maps a button id to the operation its menu calls and the number of items: the menu of button 6
  // must call LoadLetterLevel with 1 to 32.
  const std::map<int, std::pair<std::string, int>> lessons = {
      {6, {"LoadLetterLevel", 32}}, {9, {"LoadEnLetterLevel", 32}}, {62, {"LoadNumsLevel", 10}}, {92, {"LoadEnNumsLevel", 10}}};
  std::map<int, int> seen;
  for (trainButton* b : all<trainButton>(e)) {
    ++seen[b->id];
    if (auto it = lessons.find(b->id); it != lessons.end()) {
      SCOPED_TRACE("lesson car " + std::to_string(b->id));
      ASSERT_TRUE(b->abecorMenu);
      auto calls = itemCalls(*b->abecorMenu);
      // One operation per menu, so an item that loads a different kind of lesson fails here. The
      // list comparison below then catches a missing, repeated or misplaced item.
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls.begin()->first, it->second.first);
      EXPECT_EQ(calls.begin()->second, oneTo(it->second.second));
      // The menus start closed; this is why the walk over the scene has to include hidden objects.
      EXPECT_FALSE(b->abecorMenu->activeSelf());
    }
  }
  // Indexing the map creates a zero for an id that was not met, so a missing button fails as 0
  // against 1 and a duplicated one as 2.
  for (int id : {6, 9, 62, 92, 10, 999}) EXPECT_EQ(seen[id], 1) << "car " << id;
  // Id 7 can belong to several buttons, so these are told apart by the scene name they carry and
  // not by id.
  std::set<std::string> scenes;
  for (trainButton* b : all<trainButton>(e))
    if (b->id == 10 || b->id == 999 || b->id == 7) scenes.insert(b->name);
  EXPECT_TRUE(scenes.count("drawing") && scenes.count("coloring") && scenes.count("tracingBook"));
}

TEST(HomeScene, EveryCarAndPanelIsWiredAsTheMenuNeeds) {
  World w(World::realAssets());
  w.load("home");
  checkCommon(w.engine());

  // Only ids that stand for a single scene are listed. Id 7 is shared by the salons and the
  // tracing book, so its names are collected separately below.
  const std::map<int, std::string> games = {{1, "feed"}, {3, "jigsaw"}, {4, "clinic"}, {5, "spot"}, {10, "drawing"}, {999, "coloring"}};
  std::map<int, int> count;
  std::set<std::string> salon, animals;
  for (trainButton* b : all<trainButton>(w.engine())) {
    ++count[b->id];
    if (auto it = games.find(b->id); it != games.end()) {
      EXPECT_EQ(b->name, it->second) << "car " << b->id;
    }
    // These three share one kind of panel, which needs its own close button; the salon button (id
    // 2) opens a different panel.
    if (b->id == 1 || b->id == 3 || b->id == 5) {
      ASSERT_TRUE(b->animalMenu && b->closeButton) << "car " << b->id;
      EXPECT_EQ(b->animalMenu->name, "AnimalPanel");
    }
    if (b->id == 2) {
      ASSERT_TRUE(b->salonPanel && b->closeButton);
    }
    if (b->id == 7 && b->name.rfind("salon", 0) == 0) salon.insert(b->name);
    if (b->id == 8) {
      animals.insert(b->gameObject().name);
      const GameObject* icon = b->gameObject().findChild("Icon");
      ASSERT_NE(icon, nullptr);
      char art[16];
      // The object's name is its number, and the picture id pads it to two digits: "3" needs
      // animal03 and "12" needs animal12. A name that does not start with a number makes stoi
      // throw, which fails the test.
      std::snprintf(art, sizeof art, "animal%02d", std::stoi(b->gameObject().name));
      EXPECT_EQ(icon->getComponent<Image>()->sprite->id, art);
    }
    if (b->id != 7 && b->id != 8 && b->id != 20 && b->id != 21) {
      EXPECT_TRUE(b->settingBut) << "car " << b->id;
    }
  }
  for (int id : {1, 2, 3, 4, 5, 20, 21}) EXPECT_EQ(count[id], 1) << "button " << id;
  // A count of 24 together with the set of names 1 to 24 below means each animal appears exactly
  // once; the set alone would hide a duplicate.
  EXPECT_EQ(count[8], 24);
  std::set<std::string> numbers;
  for (int i = 1; i <= 24; ++i) numbers.insert(std::to_string(i));
  EXPECT_EQ(animals, numbers);
  EXPECT_EQ(salon, (std::set<std::string>{"salonDog", "salonUnicorn", "salonDino"}));

  auto* home = w->find<homeManager>();
  ASSERT_TRUE(home->btnPelnor && home->btnTobisk && home->music && home->bee);
  EXPECT_EQ(home->music->name, "Music");
  EXPECT_EQ(home->bee->name, "Bee");
  EXPECT_NE(w->findObject("Canvas/ButtonInsta"), nullptr);
}

TEST(HomeScene, TheLimitedHomeHasTheLessonsAndPaintingButNoStoreOrPromotedApps) {
  World w(World::realAssets());
  w.load("homeL");
  checkCommon(w.engine());
  // This is a list of what is allowed, so a button with a new id fails here until it is added on
  // purpose.
  for (trainButton* b : all<trainButton>(w.engine()))
    EXPECT_TRUE(b->id == 6 || b->id == 9 || b->id == 62 || b->id == 92 || b->id == 10 || b->id == 999 || b->id == 7)
        << "button " << b->id << " " << b->name;
  // Operation names are compared whole, so a new store or promotion operation is covered only once
  // it is listed here.
  const std::set<std::string> storeOps = {"Rate", "RateGoogle", "RateMyket", "RateCafe", "More", "MoreGoogle",
                                          "MoreMyket", "MoreCafe", "Insta", "OpenPelnorInCafe", "OpenTobiskInCafe"};
  for (Button* b : all<Button>(w.engine()))
    for (const Binding& bind : b->onClick) EXPECT_FALSE(storeOps.count(bind.op)) << b->gameObject().path();
  auto* home = w->find<homeManager>();
  // The references themselves must be empty; a promoted button that is merely hidden would fail.
  EXPECT_FALSE(home->btnPelnor);
  EXPECT_FALSE(home->btnTobisk);
}

// The folder is new for each test, so the first run starts without a preference file.
class PromoAcrossRuns : public StoreFolder {};

// Two runs of the app on one data folder: the first start shows the first promoted app, the
// second start the other one.
TEST_F(PromoAcrossRuns, ThePromotedAppAlternatesFromOneStartToTheNext) {
  // Each entry is the stored start count and whether the Pelnor button shows: count 1 shows it,
  // count 2 shows Tobisk instead.
  const std::pair<int, bool> runs[] = {{1, true}, {2, false}};
  for (auto [count, pelnor] : runs) {
    SCOPED_TRACE("run " + std::to_string(count));
    // The world is destroyed at the end of each pass, so only the preference file carries anything
    // into the second run.
    World w(World::realAssets(), dir() / "prefs.sqlite");
    w.load("home");
    w.step();
    EXPECT_EQ(w.prefs.getInt("promoIcon"), count);
    auto* home = w->find<homeManager>();
    EXPECT_EQ(home->btnPelnor->activeSelf(), pelnor);
    EXPECT_EQ(home->btnTobisk->activeSelf(), !pelnor);
    EXPECT_EQ(w.analytics.initializeCount(), 1);
  }
}

}  // namespace
}  // namespace bg::test
