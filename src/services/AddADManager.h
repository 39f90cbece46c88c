#pragma once
// Makes sure the advertising host object exists: when created, finds the scene
// object "ADManager" or makes one from the "ADManager" resource template (kept
// across scene loads, under the template's own name so later scenes find it),
// then requests the "HomePage" placement.

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class AddADManager : public platform::Component {
  SKORRIN_COMPONENT(AddADManager)
 public:
  static constexpr const char* HostObjectName = "ADManager";

  platform::Ref<platform::GameObject> aDManager;
  static inline bool theFirstTime = false;  // not used
  static inline bool Await = false;         // set by NoAwait, read by nothing

  void OnCreate() override;
  static void NoAwait() { Await = true; }

  static void Reflect(platform::Reflector<AddADManager>& r);
};

}  // namespace game
