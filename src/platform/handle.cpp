/*
 * Keeps a process-wide table of entity pointers and hands out index-and-generation handles to
 * them. Removed slots go onto a free list for reuse, and their raised generation makes older
 * handles resolve to null.
 */
#include "handle.hpp"

namespace bg {

std::vector<HandleTable::Slot>& HandleTable::slots() {
  static std::vector<Slot> table(1);  // slot 0 stays empty
  return table;
}

std::vector<std::uint32_t>& HandleTable::freeList() {
  static std::vector<std::uint32_t> list;
  return list;
}

Handle HandleTable::add(Entity* e) {
  auto& table = slots();
  std::uint32_t index;
  if (!freeList().empty()) {
    index = freeList().back();
    freeList().pop_back();
  } else {
    index = static_cast<std::uint32_t>(table.size());
    table.push_back({});
  }
  table[index].entity = e;
  return {index, table[index].generation};
}

void HandleTable::remove(Handle h) {
  auto& table = slots();
  if (h.index == 0 || h.index >= table.size() || table[h.index].generation != h.generation) return;
  table[h.index].entity = nullptr;
  // Raising the generation retires old handles: once {3, 1} is removed, slot 3 hands out {3, 2},
  // and a second remove of {3, 1} does nothing.
  ++table[h.index].generation;
  freeList().push_back(h.index);
}

Entity* HandleTable::resolve(Handle h) {
  auto& table = slots();
  if (h.index == 0 || h.index >= table.size()) return nullptr;
  const Slot& s = table[h.index];
  return s.generation == h.generation ? s.entity : nullptr;
}

}  // namespace bg
