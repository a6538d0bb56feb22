#pragma once
// The ad components' run-long instances and flags.
#include "platform/engine.hpp"
#include "platform/reflect.hpp"

namespace bg {

class MyAds : public Component {
  BG_COMPONENT(MyAds)
  int scenesCount = 0;
  static inline Ref<MyAds> instance;
  static void reflect(Reflect<MyAds>&) {}
};

class MyAdivery : public Component {
  BG_COMPONENT(MyAdivery)
  static inline Ref<MyAdivery> instance;
  static void reflect(Reflect<MyAdivery>&) {}
};

class myTapsell : public Component {
  BG_COMPONENT(myTapsell)
  static inline bool tapsellInited = false;
  static inline bool available = false;
  static inline Ref<myTapsell> instance;
  static void reflect(Reflect<myTapsell>&) {}
};

class adManager : public Component {
  BG_COMPONENT(adManager)
  static inline bool adinited = false;
  static void reflect(Reflect<adManager>&) {}
};

}  // namespace bg
