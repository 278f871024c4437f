/*
 * Holds the single active platform as a borrowed pointer in a function-local static; nothing here
 * deletes it.
 */
#include "engine/social/social_platform.h"

namespace Varnok::Engine {

namespace {
ISocialPlatform*& ActivePlatform() {
  static ISocialPlatform* active = nullptr;
  return active;
}
}  // namespace

ISocialPlatform* Social::Active() { return ActivePlatform(); }
void Social::SetActive(ISocialPlatform* platform) { ActivePlatform() = platform; }

}  // namespace Varnok::Engine
