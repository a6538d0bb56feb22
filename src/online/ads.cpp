#include "ads.hpp"

namespace bg {
BG_REGISTER(MyAds)
BG_REGISTER(MyAdivery)
BG_REGISTER(myTapsell)
BG_REGISTER(adManager)
}  // namespace bg
