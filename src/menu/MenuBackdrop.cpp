// Taps on the menu's backdrop and the helicopter.
#include "enemies/RagdollZombie.h"
#include "menu/MenuDamageManager.h"
#include "menu/MenuHelicopter.h"
#include "menu/MenuTouchScript.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace game {

using platform::GameObject;
using platform::Vector3;

// --- MenuTouchScript -----------------------------------------------------------

void MenuTouchScript::OnStart() { platform = platform::Input::platform(); }

void MenuTouchScript::OnUpdate() {
  using platform::Input;
  // The platform was stored in OnStart. With a value other than these two, taps are ignored.
  if (platform == platform::RuntimePlatform::Phone) {
    if (Input::TouchZeroBegan()) checkTouch(Input::GetTouch(0).position);
  } else if (platform == platform::RuntimePlatform::Desktop) {
    if (Input::GetMouseButtonDown(platform::MouseButton::Left)) checkTouch(Input::mousePosition());
  }
}

// Casts one ray through the tapped point and acts on the single object it hits, by tag. Without a
// main camera or a hit the tap has no effect.
void MenuTouchScript::checkTouch(platform::Vector2 pos) {
  platform::Camera* camera = platform::Camera::main();
  if (!camera) return;
  const platform::Ray ray = camera->ScreenPointToRay(pos);
  platform::RaycastHit hit;
  if (!platform::Physics::Raycast(ray.origin, ray.direction, hit) || !hit.gameObject) return;
  GameObject& object = *hit.gameObject;
  if (object.CompareTag("Enemy")) {
    // Spawned before the health lookup, so a body that is already dead shows the effect too. The
    // rotation turns the effect's forward axis along the surface normal.
    if (GameObject* impact = enemyImpactTemplate.Get())
      platform::Instantiate(*impact, hit.point, platform::Quaternion::FromToRotation(Vector3::Forward(), hit.normal));
    // The ray may hit a child such as a limb, so health and ragdoll are looked up on the topmost
    // object of the hierarchy. They must sit there for the tap to count.
    GameObject& root = object.transform().root().gameObject();
    MenuDamageManager* health = root.GetComponent<MenuDamageManager>();
    if (!health) return;
    damageManager = health;
    // A dead zombie is pushed directly: MenuDamageManager::Dead returns early once isDead is set
    // and would not read damageForce again.
    if (health->isDead) {
      if (auto* ragdoll = root.GetComponent<RagdollZombie>()) ragdoll->RagdollForce(ray.direction * TapForce);
    } else if (health->HP > 0) {
      // Only the numbers are written here; the zombie dies in its own OnUpdate, which reads
      // damageForce. From 100 HP one tap leaves 0, and a second tap before that update matches
      // neither branch, so the first push is kept.
      health->HP -= TapDamage;
      health->damageForce = ray.direction * TapForce;
    }
  } else if (object.CompareTag("ExplosiveBarrel")) {
    if (!SetOffExplosive(object) && platform::Log::Once("MenuTouchScript.barrel." + object.name()))
      platform::Log::Warn("barrel ", object.name(), " has no explosive to set off");
  }
}

// Works through reflection, so no barrel type has to be known here. The first component that is
// not marked and whose "explode" field accepts the text "true" ends the search.
bool MenuTouchScript::SetOffExplosive(GameObject& object) {
  for (const auto& component : object.components()) {
    if (component->IsMarked()) continue;
    const platform::FieldInfo* field = component->Type().FindField("explode");
    if (!field || !field->access || !field->type) continue;
    // dynamic_cast to void* gives the address of the most derived object, which can differ from
    // the Component pointer when a type has several bases.
    void* flag = field->access(dynamic_cast<void*>(component.get()));
    // A result that tests false means the text was accepted. Otherwise the search goes on with the
    // next component.
    if (!field->type()->Parse(flag, "true")) return true;
  }
  return false;
}

void MenuTouchScript::Reflect(platform::Reflector<MenuTouchScript>& r) {
  r.Field("enemyImpactTemplate", &MenuTouchScript::enemyImpactTemplate)
      .Field("damageManager", &MenuTouchScript::damageManager)
      .Op("checkTouch", &MenuTouchScript::checkTouch);
}

// --- MenuHelicopter ------------------------------------------------------------

void MenuHelicopter::OnStart() {
  // Each part is optional: a missing rotor just does not spin, and without the point the
  // helicopter stays where it is and is not removed.
  rotorMain = platform::Find("Rotor_Main");
  rotorTail = platform::Find("Rotor_Tail");
  point = platform::Find("HelicopterPoint");
  if ((!rotorMain || !rotorTail || !point) && platform::Log::Once("MenuHelicopter.parts"))
    platform::Log::Warn("helicopter: a rotor or HelicopterPoint is missing");
}

void MenuHelicopter::OnUpdate() {
  const float dt = platform::Time::deltaTime();
  // Scaled by frame time, so the spin does not depend on frame rate: a 0.02 s frame turns the main
  // rotor by 15 and the tail rotor by 20.
  if (GameObject* rotor = rotorMain.Get()) rotor->transform().Rotate({0, 750 * dt, 0});
  if (GameObject* rotor = rotorTail.Get()) rotor->transform().Rotate({1000 * dt, 0, 0});
  GameObject* target = point.Get();
  if (!target) return;
  const Vector3 here = transform().localPosition();
  const Vector3 there = target->transform().position();
  if (Vector3::Distance(here, there) > ArrivalDistance) {
    // Moves by a share of the distance left, so the flight slows down as it nears the point. With
    // a 0.02 s frame the share is 0.004: 0.4 units at a distance of 100, but 0.04 at 10. Such
    // steps would creep up on the point without quite landing on it, which is why ArrivalDistance
    // ends the flight.
    transform().SetLocalPosition(Vector3::Lerp(here, there, 0.2f * dt));
  } else {
    platform::Destroy(gameObject());
  }
}

void MenuHelicopter::Reflect(platform::Reflector<MenuHelicopter>& r) {
  r.Field("rotorMain", &MenuHelicopter::rotorMain)
      .Field("rotorTail", &MenuHelicopter::rotorTail)
      .Field("point", &MenuHelicopter::point);
}

}  // namespace game
