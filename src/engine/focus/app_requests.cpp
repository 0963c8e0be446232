/*
 * Hands the back key to the one registered taker, and answers false when there is none.
 */
#include "engine/focus/app_requests.h"

#include "engine/world.h"

namespace engine {

bool AppRequests::Back() {
  return take_ && take_();
}

void AppRequests::SetBackTaker(const void* owner, std::function<bool()> take) {
  owner_ = owner;
  take_ = std::move(take);
}

void AppRequests::ClearBackTaker(const void* owner) {
  // A replaced owner clearing late must not remove its successor's taker.
  if (owner_ != owner) return;
  owner_ = nullptr;
  take_ = nullptr;
}

AppRequests& Requests(World& world) {
  if (AppRequests* requests = world.GetSystem<AppRequests>()) return *requests;
  return world.AddSystem<AppRequests>();
}

}  // namespace engine
