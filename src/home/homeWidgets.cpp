/*
 * Sets out a menu's children as a grid of cells once, on awake, and registers the show/hide
 * switch.
 */
#include "homeWidgets.hpp"

#include <algorithm>
#include <vector>

#include "platform/ui.hpp"

namespace bg {

BG_REGISTER(homeShowHide)
BG_REGISTER(homeGrid)

void homeGrid::arrange() {
  std::vector<RectTransform*> items;
  for (GameObject* child : gameObject().children())
    if (auto* rt = child->getComponent<RectTransform>()) items.push_back(rt);
  if (items.empty()) return;
  const int cols = std::max(1, columns);
  const int count = static_cast<int>(items.size());
  // Rounds up: 10 items in 8 columns give (10 + 7) / 8 = 2 rows.
  const int rows = (count + cols - 1) / cols;
  for (int i = 0; i < count; ++i) {
    const int row = i / cols;
    const int inRow = std::min(cols, count - row * cols);
    // Centres on the row's own count: a last row of two gets -0.5 and 0.5.
    const float col = static_cast<float>(i % cols) - (inRow - 1) / 2.f;
    const float x = (rightToLeft ? -col : col) * cell.x;
    const float y = ((rows - 1) / 2.f - static_cast<float>(row)) * cell.y;
    items[i]->setAnchoredPos({x, y});
  }
}

}  // namespace bg
