#pragma once
// Cuts a puzzle picture into six jigsaw pieces with round tabs and blanks. The picture is the
// animal standing in front of its scenery; each piece is a texture of its own holding its part
// of that picture with a dark edge, so placed side by side the pieces give the picture back.
// The picture work takes tens of milliseconds, so in the window it runs on a worker thread: the
// functions here work on plain pixels and never touch a shared sprite or texture.
#include <memory>
#include <vector>

#include "platform/engine.hpp"
#include "platform/reflect.hpp"
#include "platform/scene_components.hpp"

namespace bg {

// The cut of a width x height picture into 3 x 2 cells, numbered row by row from the top left.
// Every inner edge carries one round tab, alternating in direction, so every pixel belongs to
// exactly one piece.
class JigsawCut {
 public:
  static constexpr int kCols = 3, kRows = 2;
  JigsawCut(int width, int height);
  int width() const { return w_; }
  int height() const { return h_; }
  // The piece a pixel (x, y from the top left) belongs to.
  int owner(int x, int y) const { return owners_[static_cast<size_t>(y) * w_ + x]; }
  // How many pixels along its row or column a pixel is from the nearest pixel of another piece
  // (1 beside a cut line), at most kFar; the picture's border is no cut.
  int edgeDistance(int x, int y) const { return edges_[static_cast<size_t>(y) * w_ + x]; }
  static constexpr int kFar = 255;
  // The cell of piece i: left, top, width, height in pixels.
  void cell(int i, int& x, int& y, int& w, int& h) const;
  // How far a tab reaches past its cell's edge, in pixels.
  int margin() const { return margin_; }

 private:
  bool inTab(int x, int y, float cx, float cy) const;
  void claimCells();
  void measureEdges();
  int w_, h_;
  float radius_, shift_;
  int margin_;
  // One entry a pixel each, worked out once.
  std::vector<unsigned char> owners_, edges_;
};

// The picture: `backdrop` with `animal` laid over it `scale` times its size, the animal's centre
// at `centre` (pixels from the top left).
Pixels composePicture(const Pixels& backdrop, const Pixels& animal, Vec2 centre, float scale = 1);
// Piece i of `picture`: its cell plus the margin on every side, transparent outside the piece.
Pixels cutPiece(const Pixels& picture, const JigsawCut& cut, int i);
// The faint picture on the board that shows where the pieces go: washed out, with the cut lines.
Pixels boardHint(const Pixels& picture, const JigsawCut& cut);

// Everything a puzzle shows, made from its two pictures.
struct PuzzleArt {
  Pixels whole, hint;
  std::vector<Pixels> pieces;  // in cell order
  std::vector<Vec2> pivots;    // each piece's pivot: the middle of its cell
};
// `animalAt` is the animal's centre as a fraction of the backdrop's size from its top left.
PuzzleArt makePuzzleArt(const Pixels& backdrop, const Pixels& animal, Vec2 animalAt, float animalScale);

// On a puzzle's root: when the puzzle is shown it deals the pieces to their resting places at
// random and has the art made (in the background in the window), then hands the pieces, the
// board hint and the finished picture their sprites. The i-th child of `pieces` gets cell i.
// Until then the pieces have no sprite and cannot be picked up.
class jigsawCut : public Component {
  BG_COMPONENT(jigsawCut)
  std::shared_ptr<Sprite> picture;
  std::shared_ptr<Sprite> backdrop;
  // Where the animal stands in the picture, as a fraction of its size from the top left.
  Vec2 animalAt{0.5f, 0.55f};
  // The animal is drawn larger than in the other scenes so that most pieces show part of it.
  float animalScale = 1.4f;
  Ref<GameObject> pieces;
  Ref<SpriteRenderer> finished;
  Ref<SpriteRenderer> hint;
  bool shuffle = true;

  void awake() override;
  static void reflect(Reflect<jigsawCut>& r) {
    r.field("picture", &jigsawCut::picture).field("backdrop", &jigsawCut::backdrop).field("animalAt", &jigsawCut::animalAt)
        .field("animalScale", &jigsawCut::animalScale)
        .field("pieces", &jigsawCut::pieces).field("finished", &jigsawCut::finished).field("hint", &jigsawCut::hint)
        .field("shuffle", &jigsawCut::shuffle);
  }

 private:
  void dress(PuzzleArt& art, const std::string& id);
};

}  // namespace bg
