/*
 * Decides each frame whether the running wave's zombies should be marked, then brings the arrows
 * and the head markers into line with those still living. OnLateUpdate first updates the quiet
 * time, then collects the living zombies, updates the arrow targets, and places one widget per
 * zombie in view. Clear undoes the marking when the wave stops, the conditions no longer hold or
 * the component is disabled.
 */
#include "gameplay/ZombieMarkers.h"

#include <algorithm>

#include "enemies/DamageManager.h"
#include "gameplay/GameplayManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/kit/Indicators.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

void ZombieMarkers::OnCreate() {
  OffScreenIndicator* arrows = GetComponent<OffScreenIndicator>();
  if (!arrows) arrows = &gameObject().AddComponent<OffScreenIndicator>();
  arrows->color = color;
  arrows_ = Ref<OffScreenIndicator>(arrows);
}

// Targets must be removed before marked_ is emptied, since that list is what tells which ones were
// added. Widgets are only hidden, so later marking can use them again.
void ZombieMarkers::Clear() {
  for (const auto& ref : marked_)
    if (OffScreenIndicator* arrows = arrows_.Get(); arrows && ref) arrows->RemoveTarget(*ref.Get());
  marked_.clear();
  for (const auto& w : widgets_)
    if (GameObject* o = w.Get()) o->SetActive(false);
  onScreen_ = 0;
}

void ZombieMarkers::OnDisable() { Clear(); }

void ZombieMarkers::OnLateUpdate() {
  const GameplayManager* manager = GameplayManager::instantiate.Get();
  if (!manager || !manager->isWave) {
    Clear();
    // -1 stands for no count taken yet, so the next wave starts its quiet time afresh.
    lastCount_ = -1;
    quiet_ = 0;
    return;
  }
  // The count falls only at a death (or a body removed far away): a fall
  // starts the quiet time again.
  const int left = manager->GetZombieCount();
  if (left != lastCount_) quiet_ = 0;
  else quiet_ += Time::deltaTime();
  lastCount_ = left;
  // With the defaults, 3 zombies after 12 quiet seconds stay unmarked; 3 after 30 seconds, or 2 at
  // any time, are marked.
  if (left > fewLeft && quiet_ < quietSeconds) {
    Clear();
    return;
  }

  std::vector<Ref<GameObject>> living;
  for (GameObject* o : World::Current().FindObjectsWithTag("Enemy")) {
    const DamageManager* health = o->GetComponent<DamageManager>();
    if (health && !health->isPlayer && !health->isDead && o->activeInHierarchy()) living.emplace_back(o);
  }
  OffScreenIndicator* arrows = arrows_.Get();
  // Drops the arrows of zombies that have died or gone inactive since the last update. References
  // to destroyed objects are empty and are skipped.
  for (const auto& ref : marked_)
    if (arrows && ref && std::find(living.begin(), living.end(), ref) == living.end()) arrows->RemoveTarget(*ref.Get());
  marked_ = living;

  Camera* camera = Camera::main();
  UiSystem* ui = UiSystem::Current();
  onScreen_ = 0;
  for (const auto& ref : marked_) {
    GameObject& zombie = *ref.Get();
    // Comes before the camera test, so the arrow targets are kept up even when no head marker can
    // be placed.
    if (arrows) arrows->AddTarget(zombie);
    if (!camera || !ui) continue;
    // Over the head, wherever walls stand between: the marker is interface.
    const Vector3 p = camera->WorldToScreenPoint(zombie.transform().position() + Vector3{0, headHeight, 0});
    const Vector2 screen = camera->pixelSize();
    // The depth test is needed because a point behind the camera can also project inside the
    // screen rectangle.
    if (!(p.z > 0 && p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y)) continue;
    // onScreen_ is also the index of the next widget to use; one is created only if that place is
    // missing or its object is gone.
    if (static_cast<size_t>(onScreen_) == widgets_.size() || !widgets_[static_cast<size_t>(onScreen_)]) {
      GameObject& w = World::Current().CreateObject("ZombieMarker", &gameObject());
      w.AddComponent<UiRect>().sizeDelta = {markerSize, markerSize};
      Image& image = w.AddComponent<Image>();
      image.raycastTarget = false;
      image.color = color;
      image.sprite = ArrowSprite(270);  // pointing down at the zombie
      widgets_.resize(static_cast<size_t>(onScreen_) + 1);
      widgets_[static_cast<size_t>(onScreen_)] = Ref<GameObject>(&w);
    }
    GameObject& w = *widgets_[static_cast<size_t>(onScreen_)].Get();
    w.SetActive(true);
    const float scale = ui->scale();
    // Turns pixels into canvas units from the screen's centre, then lifts the marker by half its
    // size. On a 1920x1080 screen at scale 2, the point (1160, 740) gives (100, 100 + 28).
    w.GetComponent<UiRect>()->anchoredPosition = {(p.x - screen.x / 2) / scale, (p.y - screen.y / 2) / scale +
                                                                                     markerSize / 2};
    ++onScreen_;
  }
  // Hides the widgets left over from a frame with more zombies in view; without a camera or
  // interface that means all of them.
  for (size_t i = static_cast<size_t>(onScreen_); i < widgets_.size(); ++i)
    if (GameObject* o = widgets_[i].Get()) o->SetActive(false);
}

void ZombieMarkers::Reflect(Reflector<ZombieMarkers>& r) {
  r.Field("fewLeft", &ZombieMarkers::fewLeft)
      .Field("quietSeconds", &ZombieMarkers::quietSeconds)
      .Property("marked", &ZombieMarkers::marked)
      .Property("markersOnScreen", &ZombieMarkers::markersOnScreen)
      .Property("quietFor", &ZombieMarkers::quietFor);
}

}  // namespace game
