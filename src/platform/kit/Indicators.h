#pragma once
// Two on-screen helpers of the kit:
//  - `OffScreenIndicator` draws, for every target added by code, an arrow at
//    the screen's edge pointing toward it while it is off screen or behind
//    the camera (the tutorial points the way with it);
//  - `DamageIndicator` shows a marker around the screen's centre pointing from
//    the player toward an attacker, fading out over `fadeSeconds`.
// Both live on an object under a canvas and make their arrows as child widgets.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

class UiRect;

/// Names of the arrow sprites ("arrow_0" .. "arrow_15", pointing right, then
/// turning counter-clockwise in steps of 22.5 degrees); made on first use.
const char* ArrowSprite(float angleDegrees);

class OffScreenIndicator : public Component {
  SKORRIN_COMPONENT(OffScreenIndicator)
 public:
  float arrowSize = 90;   // canvas units
  float edgeMargin = 70;  // canvas units from the edge
  Color color{1, 0.75f, 0.2f, 0.95f};

  void AddTarget(GameObject& target);
  void RemoveTarget(GameObject& target);
  void ClearTargets() { targets_.clear(); }
  int targetCount() const;
  /// Arrows shown after the last update.
  int visibleArrows() const { return visibleArrows_; }

  void OnLateUpdate() override;
  void OnDisable() override;
  static void Reflect(Reflector<OffScreenIndicator>& r);

 private:
  std::vector<Ref<GameObject>> targets_;
  std::vector<Ref<GameObject>> arrows_;
  int visibleArrows_ = 0;
};

class DamageIndicator : public Component {
  SKORRIN_COMPONENT(DamageIndicator)
 public:
  float fadeSeconds = 2.0f;
  float radius = 260;  // canvas units from the centre
  float markerSize = 110;
  Color color{0.85f, 0.05f, 0.02f, 0.85f};

  /// Marks where `attacker` stands; null shows nothing.
  void SetIndicator(GameObject* attacker);
  int activeMarkers() const;

  void OnLateUpdate() override;
  static void Reflect(Reflector<DamageIndicator>& r);

 private:
  struct Marker {
    Ref<GameObject> attacker;
    Vector3 lastPosition;
    Ref<GameObject> widget;
    float age = 0;
  };
  std::vector<Marker> markers_;
};

}  // namespace platform
