#pragma once
// Objects and components are held by handle (slot index plus generation), so a timer, task,
// web callback or scene field that outlives its target sees "gone" instead of a dangling pointer.
#include <cstdint>
#include <vector>

namespace bg {

struct Handle {
  std::uint32_t index = 0;  // 0 is never used: a default handle is empty
  std::uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  friend bool operator==(Handle, Handle) = default;
};

class Entity;

// One table for the whole process; the game is single-threaded.
class HandleTable {
 public:
  static Handle add(Entity* e);
  static void remove(Handle h);
  static Entity* resolve(Handle h);

 private:
  struct Slot {
    Entity* entity = nullptr;
    std::uint32_t generation = 1;
  };
  static std::vector<Slot>& slots();
  static std::vector<std::uint32_t>& freeList();
};

class Entity {
 public:
  Entity() : handle_(HandleTable::add(this)) {}
  virtual ~Entity() { HandleTable::remove(handle_); }
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

// A reference that reads as empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : handle_(target ? static_cast<const Entity*>(target)->handle() : Handle{}) {}
  T* get() const { return handle_ ? static_cast<T*>(HandleTable::resolve(handle_)) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  Handle handle() const { return handle_; }

 private:
  Handle handle_;
};

}  // namespace bg
