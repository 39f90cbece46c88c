#pragma once
// Blood on the house: when a zombie is hit, a splash lands on the wall or the
// floor behind it along the shot and a drop on the floor below; when it dies,
// a pool spreads under it. The marks are quads laid on the surface's normal,
// taken from a fixed pool (the oldest is reused), and fade out after a while.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
class GameObject;
class Material;
class World;
}  // namespace platform

namespace content {

class BloodDecals : public platform::Component {
  SKORRIN_COMPONENT(BloodDecals)
 public:
  int maxDecals = 48;         // marks that may show at once
  float lifetime = 30;        // seconds a mark stays, its fading included
  float fadeSeconds = 6;      // the last seconds of a mark, fading out
  float reach = 3;            // metres a splash flies along the shot
  int placed = 0;             // marks laid so far

  /// The pool of the running scene (null when it has none).
  static BloodDecals* Current();

  void OnCreate() override;
  void OnDestroy() override;
  void OnUpdate() override;

  /// Lays one mark of `size` metres at `point` on a surface facing `normal`.
  void Place(platform::Vector3 point, platform::Vector3 normal, float size);
  /// A hit at `point` by a shot along `direction`: a splash on the first
  /// static surface behind, within `reach`, and a drop on the floor below.
  void Splatter(platform::Vector3 point, platform::Vector3 direction);
  /// A pool on the floor under `point`.
  void Pool(platform::Vector3 point);
  /// Marks showing now.
  int ActiveCount() const;

  static void Reflect(platform::Reflector<BloodDecals>& r);

 private:
  struct Mark {
    platform::Ref<platform::GameObject> object;
    std::shared_ptr<platform::Material> material;
    double born = 0;
  };
  bool SurfaceAlong(platform::Vector3 from, platform::Vector3 direction, float distance, platform::Vector3& point,
                    platform::Vector3& normal) const;
  void Grow();
  float Uniform(float low, float high);
  std::vector<Mark> marks_;
  size_t next_ = 0;
  uint32_t spin_ = 0x2545f491u;  // its own sequence: marks never shift the game's random draws
  static inline platform::Ref<BloodDecals> current_;
};

/// On a zombie's impact template: each copy splashes blood around the hit.
class BloodImpact : public platform::Component {
  SKORRIN_COMPONENT(BloodImpact)
 public:
  void OnCreate() override;
  static void Reflect(platform::Reflector<BloodImpact>&) {}
};

/// On a zombie: a pool under its hips when it dies.
class BloodOnDeath : public platform::Component {
  SKORRIN_COMPONENT(BloodOnDeath)
 public:
  bool wasDead = false;
  void OnUpdate() override;
  static void Reflect(platform::Reflector<BloodOnDeath>& r);
};

/// Turns the zombies' impact template into a spray of blood: no mark on the
/// moving body (the marks go on the house), a red burst that falls, and
/// BloodImpact on every copy.
void DressBloodImpact(platform::GameObject& impactTemplate);

/// The scene's pool object "BloodDecals".
BloodDecals& BuildBloodDecals(platform::World& world);

}  // namespace content
