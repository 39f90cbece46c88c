/*
 * Polls a running hit count and the player's state in each late update, and switches the two mark
 * objects to match.
 */
#include "content/Crosshair.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/FirstPersonInput.h"
#include "weapons/HitFeedback.h"

namespace content {

using namespace platform;

// Hits counted before this view started must not flash the marker.
void CrosshairView::OnStart() { seenHits_ = game::HitFeedback::hits(); }

void CrosshairView::OnLateUpdate() {
  const FirstPersonInput* kit = input.Get();
  const FirstPersonController* body = controller.Get();
  // With no controller set, the player counts as playing.
  const bool playing = !body || (body->enabled() && body->canControl());
  if (GameObject* mark = crosshair.Get()) {
    const bool shown = playing && !(kit && kit->aim());
    if (mark->activeSelf() != shown) mark->SetActive(shown);
  }
  const double now = Time::unscaledTime();
  if (const uint64_t hits = game::HitFeedback::hits(); hits != seenHits_) {
    seenHits_ = hits;
    // A new hit restarts the time instead of adding to it: with 0.2, hits at 10.0 and 10.1 show
    // until 10.3.
    markerUntil_ = now + markerSeconds;
  }
  if (GameObject* marker = hitMarker.Get()) {
    // The time runs on while control is lost.
    const bool shown = playing && now < markerUntil_;
    if (marker->activeSelf() != shown) marker->SetActive(shown);
  }
}

void CrosshairView::Reflect(Reflector<CrosshairView>& r) {
  r.Field("markerSeconds", &CrosshairView::markerSeconds);
}

}  // namespace content
