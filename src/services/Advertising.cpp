// The components that request placements on their own.
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "services/Add30AD.h"
#include "services/AddADManager.h"
#include "services/AssetsManager.h"
#include "services/OpenAD.h"

namespace game {

// Counts only active, unpaused time. The comparison is strict and the counter restarts at 0,
// dropping any overshoot: 29.99 plus a 0.02 frame gives 30.01, one request, and the extra 0.01 is
// not carried over.
void Add30AD::OnUpdate() {
  addAD += platform::Time::deltaTime();
  if (addAD > Interval) {
    addAD = 0;
    OpenAD::Instance().YSAD("Show30s", true);
  }
}

void Add30AD::Reflect(platform::Reflector<Add30AD>& r) { r.Field("addAD", &Add30AD::addAD); }

void AddADManager::OnCreate() {
  platform::GameObject* host = platform::Find(HostObjectName);
  if (!host) {
    platform::GameObject* original = AssetsManager::Instance().GetAsset(HostObjectName);
    // Leaving here also skips the "HomePage" request, so that placement is asked for only when a
    // host object exists.
    if (!original) {
      if (platform::Log::Once("AddADManager.template")) platform::Log::Warn("no ADManager template");
      return;
    }
    host = &platform::Instantiate(*original);
    host->SetName(original->name());
    platform::KeepAcrossLoads(*host);
  }
  // A host found in the scene and a freshly made one meet here.
  aDManager = host;
  OpenAD::Instance().YSAD("HomePage", false);
}

void AddADManager::Reflect(platform::Reflector<AddADManager>& r) { r.Field("aDManager", &AddADManager::aDManager); }

}  // namespace game
