// The jigsaw on its real scene, its pictures made at once or on a worker thread, and the cut of a
// picture into pieces.
#include "games_world.hpp"
#include "minigames/jigsawCut.hpp"
#include "minigames/jigsawManager.hpp"

namespace bg::test {
namespace {

std::string puzzleName(int animal) {
  char name[12];
  std::snprintf(name, sizeof name, "Puzzle%02d", animal);
  return name;
}

class JigsawTest : public GamesTest {
 protected:
  GameObject& piece(int i) { return object("Piece" + std::to_string(i)); }
  drag& pieceDrag(int i) { return *piece(i).getComponent<drag>(); }
  void snap(int i) { dropAt(piece(i), pieceDrag(i).targetPos); }
  // The sprites the puzzle shows: its six pieces, the board hint and the finished picture.
  std::vector<std::shared_ptr<Sprite>> art(int animal) {
    GameObject* puzzle = w.any(puzzleName(animal));
    std::vector<std::shared_ptr<Sprite>> out;
    for (int i = 1; i <= 6; ++i) out.push_back(puzzle->findChild("Pieces/Piece" + std::to_string(i))->getComponent<SpriteRenderer>()->sprite);
    for (const char* part : {"Board/Hint", "Finished"}) out.push_back(puzzle->findChild(part)->getComponent<SpriteRenderer>()->sprite);
    return out;
  }
  // Loads the jigsaw and runs the frame that shows the puzzle and starts making its pictures.
  void open(int animal, bool inBackground) {
    w->workInBackground = inBackground;
    homeManager::currentAnimal = animal;
    w.load("jigsaw");
    w.step();
  }
};

struct DropCase {
  const char* name;
  Vec3 offset;  // from the piece's place in the picture
  bool snaps;
  friend void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }
};

class PieceDropTest : public JigsawTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PieceDropTest, SnapsInOnlyWhenLetGoCloserThanOneToItsPlace) {
  enter("jigsaw", 1);
  drag& d = pieceDrag(1);
  Vec3 rest = piece(1).position(), restScale = piece(1).localScale();
  dropAt(piece(1), d.targetPos + GetParam().offset);

  EXPECT_EQ(w.tracedAny("^audio Piece1 snap$"), GetParam().snaps);
  EXPECT_EQ(w.tracedAny("^audio Speech again[0-9]$"), !GetParam().snaps);
  EXPECT_EQ(jigsawManager::doneCount, GetParam().snaps ? 1 : 0);
  EXPECT_EQ(w->findObject("Sparkle(Clone)") != nullptr, GetParam().snaps);
  w.seconds(1.5);
  if (GetParam().snaps) {
    EXPECT_EQ(piece(1).position(), d.targetPos);
    EXPECT_EQ(piece(1).localScale(), d.targetScale);
  } else {
    EXPECT_LT(distance(piece(1).position(), rest), 0.01f);
    EXPECT_EQ(piece(1).localScale(), restScale);
  }
}

INSTANTIATE_TEST_SUITE_P(Jigsaw, PieceDropTest,
                         ::testing::Values(DropCase{"At099", {0.99f, 0, 0}, true}, DropCase{"At100", {0, 0, 1.0f}, false},
                                           DropCase{"Far", {5, -2, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JigsawTest, APlacedPieceDroppedBackCountsAgainAndDroppedAwayGoesBackToItsPlace) {
  enter("jigsaw", 1);
  snap(1);
  Vec3 place = pieceDrag(1).targetPos;
  Vec3 restScale = pieceDrag(1).currentScale;
  dropAt(piece(1), place + Vec3{0.5f, 0.3f, 0});
  EXPECT_EQ(jigsawManager::doneCount, 2);
  EXPECT_EQ(piece(1).position(), place);
  EXPECT_EQ(count("^audio Piece1 snap$"), 2u);

  dropAt(piece(1), place + Vec3{4, 0, 0});
  EXPECT_EQ(jigsawManager::doneCount, 2);
  EXPECT_TRUE(w.tracedAny("^audio Speech again[0-9]$"));
  EXPECT_EQ(piece(1).localScale(), restScale);
  w.seconds(1.5);
  EXPECT_LT(distance(piece(1).position(), place), 0.01f);
}

TEST_F(JigsawTest, TheSixthGoodDropFinishesThePuzzleAndTheNextAnimalFollows) {
  enter("jigsaw", 1);
  for (int i = 1; i <= 5; ++i) snap(i);
  EXPECT_EQ(jigsawManager::doneCount, 5);
  EXPECT_EQ(w->findObject("Puzzle01/Finished"), nullptr);
  EXPECT_FALSE(w.tracedAny("^audio Speech praise"));

  snap(6);
  EXPECT_EQ(jigsawManager::doneCount, 0);
  EXPECT_NE(w->findObject("Puzzle01/Finished"), nullptr);
  EXPECT_EQ(w->findObject("Puzzle01/Pieces"), nullptr);
  EXPECT_TRUE(w.tracedAny("^audio Speech praise[1-4]$"));
  EXPECT_EQ(homeManager::currentAnimal, 2);
  w.seconds(3.9);
  EXPECT_NE(w->findObject("Puzzle01"), nullptr);
  w.seconds(0.2);
  EXPECT_NE(w->findObject("Puzzle02"), nullptr);
  EXPECT_EQ(jigsawManager::doneCount, 0);
}

TEST_F(JigsawTest, GoodDropsLeftBehindByTheBackKeyCountOnTheNextVisit) {
  enter("jigsaw", 5);
  for (int i = 1; i <= 4; ++i) snap(i);
  w.back();
  w.step();
  ASSERT_EQ(w->sceneName(), "home");
  EXPECT_EQ(jigsawManager::doneCount, 4);

  enter("jigsaw", 5);
  snap(1);
  EXPECT_EQ(w->findObject("Puzzle05/Finished"), nullptr);
  snap(2);
  EXPECT_NE(w->findObject("Puzzle05/Finished"), nullptr);
  EXPECT_EQ(jigsawManager::doneCount, 0);
  EXPECT_EQ(homeManager::currentAnimal, 6);
}

TEST_F(JigsawTest, EachPiecesPlaceIsWhereItsPartOfThePictureLies) {
  // The template's places and the cut agree: a piece at its place shows its cell of the
  // finished picture, for every animal's puzzle.
  for (int animal : {1, 11, 24}) {
    enter("jigsaw", animal);
    std::string name = puzzleName(animal);
    GameObject& puzzle = object(name);
    const Sprite& whole = *puzzle.findChild("Finished")->getComponent<SpriteRenderer>()->sprite;
    Vec3 centre = puzzle.findChild("Finished")->position();
    JigsawCut cut(whole.w, whole.h);
    for (int i = 0; i < 6; ++i) {
      int x, y, cw, ch;
      cut.cell(i, x, y, cw, ch);
      Vec3 expected = centre + Vec3{(x + cw / 2.f - whole.w / 2.f) / whole.pixelsPerUnit, (whole.h / 2.f - y - ch / 2.f) / whole.pixelsPerUnit, 0};
      EXPECT_LT(distance(pieceDrag(i + 1).targetPos, expected), 1e-4f) << name << " piece " << i + 1;
      const Sprite& s = *piece(i + 1).getComponent<SpriteRenderer>()->sprite;
      EXPECT_EQ(s.w, cw + 2 * cut.margin());
    }
  }
}

TEST_F(JigsawTest, PreparedOnAWorkerThePuzzleShowsTheSamePicturesAsWhenMadeAtOnce) {
  w->random().seed(7);
  open(3, false);
  std::vector<std::shared_ptr<Sprite>> atOnce = art(3);
  std::vector<Vec3> places;
  for (int i = 1; i <= 6; ++i) places.push_back(piece(i).position());

  w->random().seed(7);
  open(3, true);
  for (auto& s : art(3)) EXPECT_FALSE(s) << "a picture landed in the frame that asked for it";
  EXPECT_EQ(w->backgroundJobs(), 1);
  w->waitForBackgroundWork();
  w.step();
  std::vector<std::shared_ptr<Sprite>> fromWorker = art(3);
  ASSERT_EQ(fromWorker.size(), atOnce.size());
  for (size_t k = 0; k < atOnce.size(); ++k) {
    SCOPED_TRACE(atOnce[k]->id);
    ASSERT_TRUE(fromWorker[k]);
    EXPECT_EQ(fromWorker[k]->id, atOnce[k]->id);
    EXPECT_EQ(fromWorker[k]->w, atOnce[k]->w);
    EXPECT_EQ(fromWorker[k]->h, atOnce[k]->h);
    EXPECT_EQ(fromWorker[k]->pivot, atOnce[k]->pivot);
    EXPECT_TRUE(fromWorker[k]->texture->rgba == atOnce[k]->texture->rgba) << "pixels differ";
  }
  // The pieces are dealt on the frame thread with the same draws either way.
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(piece(i).position(), places[static_cast<size_t>(i - 1)]) << "piece " << i;
}

struct EarlyPress {
  const char* name;
  bool inBackground;
  bool picksUp;
  friend void PrintTo(const EarlyPress& c, std::ostream* os) { *os << c.name; }
};

class EarlyPressTest : public JigsawTest, public ::testing::WithParamInterface<EarlyPress> {};

// A press in the very frame the puzzle is shown, held while its pictures land and let go on the
// piece's place: made at once, the piece is picked up and snaps in; still being cut, nothing
// happens to it and the puzzle plays normally afterwards.
TEST_P(EarlyPressTest, APressBeforeThePiecesHaveTheirPicturesIsNotTakenUp) {
  w->workInBackground = GetParam().inBackground;
  homeManager::currentAnimal = 1;
  w.load("jigsaw");
  GameObject* slot = w.any("Puzzle01/Pieces/Piece1");
  ASSERT_NE(slot, nullptr);
  Vec3 rest = slot->position();
  w.pressAt(rest);  // the building frame
  GameObject* held = nullptr;
  for (int i = 1; i <= 6 && !held; ++i)
    if (distance(piece(i).position(), rest) < 1e-4f) held = &piece(i);
  ASSERT_NE(held, nullptr) << "the pieces are dealt to the template's places";
  drag& d = *held->getComponent<drag>();
  Vec3 restScale = held->localScale();
  w->waitForBackgroundWork();
  w.step();
  ASSERT_TRUE(held->getComponent<SpriteRenderer>()->sprite);
  w.moveToWorld(d.targetPos, 5);
  w.releaseAt(d.targetPos);

  EXPECT_EQ(jigsawManager::doneCount, GetParam().picksUp ? 1 : 0);
  EXPECT_EQ(w.tracedAny("snap$"), GetParam().picksUp);
  EXPECT_FALSE(w.tracedAny("^audio Speech again"));
  if (!GetParam().picksUp) {
    EXPECT_EQ(held->position(), rest);
    EXPECT_EQ(held->localScale(), restScale);
    dropAt(*held, d.targetPos);
    EXPECT_EQ(jigsawManager::doneCount, 1);
  }
  EXPECT_EQ(held->position(), d.targetPos);
}

INSTANTIATE_TEST_SUITE_P(Jigsaw, EarlyPressTest,
                         ::testing::Values(EarlyPress{"MadeAtOnce", false, true}, EarlyPress{"OnAWorker", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JigsawTest, PicturesForAPuzzleLeftBeforeTheyArriveAreDropped) {
  open(2, true);
  w.back();
  w.step();
  ASSERT_EQ(w->sceneName(), "home");
  w->waitForBackgroundWork();
  w.step();
  EXPECT_EQ(w->backgroundJobs(), 0);
  EXPECT_FALSE(w.tracedAny("^log"));
}

// A picture whose every pixel is told apart by its colour.
Pixels numbered(int w, int h) {
  Pixels p;
  p.width = w;
  p.height = h;
  p.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* c = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
      c[0] = static_cast<unsigned char>(x), c[1] = static_cast<unsigned char>(y), c[2] = static_cast<unsigned char>((x >> 8) | ((y >> 8) << 4)), c[3] = 255;
    }
  return p;
}

TEST(JigsawCutTest, PiecesShareOutThePictureWithOneTabOnEveryInnerEdge) {
  const int W = 900, H = 600;
  Pixels picture = numbered(W, H);
  JigsawCut cut(W, H);
  std::vector<int> covered(static_cast<size_t>(W) * H, 0);
  // beyond[i][side]: piece i reaches past its cell's left, right, top, bottom edge.
  bool beyond[6][4] = {};
  for (int i = 0; i < 6; ++i) {
    Pixels piece = cutPiece(picture, cut, i);
    int cx, cy, cw, ch;
    cut.cell(i, cx, cy, cw, ch);
    int m = cut.margin();
    for (int ty = 0; ty < piece.height; ++ty)
      for (int tx = 0; tx < piece.width; ++tx) {
        const unsigned char* c = &piece.rgba[(static_cast<size_t>(ty) * piece.width + tx) * 4];
        if (c[3] == 0) continue;
        int x = cx - m + tx, y = cy - m + ty;
        ASSERT_TRUE(x >= 0 && y >= 0 && x < W && y < H);
        ++covered[static_cast<size_t>(y) * W + x];
        EXPECT_EQ(cut.owner(x, y), i);
        const unsigned char* src = &picture.rgba[(static_cast<size_t>(y) * W + x) * 4];
        // Away from the cut lines a piece shows the picture unchanged.
        bool inner = x > cx + 8 && x < cx + cw - 8 && y > cy + 8 && y < cy + ch - 8;
        if (inner && cut.owner(x - 6, y) == i && cut.owner(x + 6, y) == i && cut.owner(x, y - 6) == i && cut.owner(x, y + 6) == i) {
          EXPECT_TRUE(std::equal(c, c + 4, src)) << x << "," << y;
        }
        beyond[i][0] |= x < cx;
        beyond[i][1] |= x >= cx + cw;
        beyond[i][2] |= y < cy;
        beyond[i][3] |= y >= cy + ch;
      }
  }
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), static_cast<long>(W) * H);
  // Each of the seven inner edges has a tab from exactly one side; the outer edges none.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 3; ++c) {
      int i = r * 3 + c;
      SCOPED_TRACE("piece " + std::to_string(i));
      EXPECT_TRUE(c == 2 || beyond[i][1] != beyond[i + 1][0]);
      EXPECT_TRUE(r == 1 || beyond[i][3] != beyond[i + 3][2]);
      EXPECT_FALSE(c == 0 && beyond[i][0]);
      EXPECT_FALSE(c == 2 && beyond[i][1]);
      EXPECT_FALSE(r == 0 && beyond[i][2]);
      EXPECT_FALSE(r == 1 && beyond[i][3]);
    }
}

// Whether another piece lies within `reach` pixels of (x, y) along its row or its column.
bool nearAnotherPiece(const JigsawCut& cut, int x, int y, int reach) {
  for (int k = 1; k <= reach; ++k)
    for (auto [px, py] : {std::pair{x - k, y}, {x + k, y}, {x, y - k}, {x, y + k}})
      if (px >= 0 && py >= 0 && px < cut.width() && py < cut.height() && cut.owner(px, py) != cut.owner(x, y)) return true;
  return false;
}

TEST(JigsawCutTest, CutLinesFollowEveryEdgeBetweenPiecesAndNoOther) {
  // Pieces darken a band five pixels deep on their side of each cut, the board hint draws a
  // line one pixel deep on either side; the picture's border is no cut.
  const int W = 600, H = 400;
  const Pixels picture = numbered(W, H);
  const JigsawCut cut(W, H);
  const unsigned char line[3] = {0xc4, 0xad, 0x8c};
  Pixels hint = boardHint(picture, cut);
  std::string wrongPiece, wrongHint;
  for (int i = 0; i < 6; ++i) {
    Pixels piece = cutPiece(picture, cut, i);
    int cx, cy, cw, ch;
    cut.cell(i, cx, cy, cw, ch);
    for (int ty = 0; ty < piece.height; ++ty)
      for (int tx = 0; tx < piece.width; ++tx) {
        int x = cx - cut.margin() + tx, y = cy - cut.margin() + ty;
        if (x < 0 || y < 0 || x >= W || y >= H || cut.owner(x, y) != i) continue;
        const unsigned char* c = &piece.rgba[(static_cast<size_t>(ty) * piece.width + tx) * 4];
        bool darkened = !std::equal(c, c + 4, &picture.rgba[(static_cast<size_t>(y) * W + x) * 4]);
        if (darkened != nearAnotherPiece(cut, x, y, 5) && wrongPiece.empty()) wrongPiece = std::to_string(x) + "," + std::to_string(y);
      }
  }
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool drawn = std::equal(line, line + 3, &hint.rgba[(static_cast<size_t>(y) * W + x) * 4]);
      if (drawn != nearAnotherPiece(cut, x, y, 1) && wrongHint.empty()) wrongHint = std::to_string(x) + "," + std::to_string(y);
    }
  EXPECT_EQ(wrongPiece, "") << "first piece pixel darkened wrongly";
  EXPECT_EQ(wrongHint, "") << "first hint pixel drawn wrongly";
}

}  // namespace
}  // namespace bg::test
