/*
 * Builds a ready world in its constructor and takes it apart in its destructor, so a test only has
 * to load a scene and step frames. Both ends run the same reset of process-wide state, which keeps
 * one test's leftovers out of the next. The store is opened on a file in a temporary directory
 * that lives exactly as long as the object.
 */
#pragma once
// A world with the systems the menu scene runs on (physics, navigation,
// animation, interface, a headless renderer), an empty store and the menu and
// game scenes registered. Process-wide single copies are forgotten between tests.

#include <string>

#include "balance/BalanceSettings.h"
#include "content/GameScene.h"
#include "content/MenuScene.h"
#include "gameplay/GameplaySettings.h"
#include "gameplay/LoadingScene.h"
#include "gameplay/StartUp.h"
#include "localization/MultiLanguages.h"
#include "localization/Translate.h"
#include "platform/TestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/host/HostBridge.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderApp.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "services/OpenAD.h"
#include "services/PromoSDK.h"

namespace testing_support {

class MenuWorld {
 public:
  MenuWorld() {
    platform::PrefStore::Current().Open(dir_ / "prefs.sqlite");
    Forget();
    game::OpenAD::Instance().SetBridge(&bridge_);
    // A fixed seed, so each test starts from the same random sequence.
    platform::Random::Seed(7);
    world_ = std::make_unique<platform::World>();
    platform::PhysicsSystem::Of(*world_);
    platform::NavigationSystem::Of(*world_);
    world_->AddSystem(std::make_unique<platform::UiSystem>());
    world_->AddSystem(std::make_unique<platform::AnimationSystem>(*world_));
    platform::AddHeadlessRenderSystem(*world_, {1280, 720});
    content::RegisterMenuScene(*world_);
    content::RegisterGameScene(*world_);
  }
  ~MenuWorld() {
    // The world goes first, while the bridge and the store it may use still exist. OpenAD's
    // instance outlives this object, so its pointer to bridge_ has to be taken back.
    world_->Clear();
    world_.reset();
    game::OpenAD::Instance().SetBridge(nullptr);
    Forget();
    platform::PrefStore::Current().Close();
  }

  platform::World& world() { return *world_; }
  platform::HostBridge& bridge() { return bridge_; }

  /// Loads a scene now and runs its first frame.
  void Load(const std::string& scene) {
    // LoadScene leaves the load pending; it is applied here by hand, before the scene's first
    // frame.
    world_->LoadScene(scene);
    world_->ApplyPendingLoad();
    Frames(1);
  }
  // The seconds are per frame, not in total: Frames(30) advances the world by 30/60 = 0.5 s.
  void Frames(int count, double seconds = 1.0 / 60) {
    for (int i = 0; i < count; ++i) world_->RunFrame(seconds);
  }

 private:
  static void Forget() {
    game::BalanceSettings::ResetForTest();
    game::ResetStartUpForTest();
    game::GameplaySettings::ResetForTest();
    game::LoadingScene::ResetForTest();
    game::Translate::ResetForTest();
    game::PromoSDK::ResetForTest();
    game::MultiLanguages::Language = std::string(game::MultiLanguages::English);
    platform::PlayerOptions::ResetForTest();
  }

  // Members are destroyed in reverse order, so the directory goes last.
  TempDir dir_;
  LogCapture log_;
  platform::HostBridge bridge_;
  std::unique_ptr<platform::World> world_;
};

}  // namespace testing_support
