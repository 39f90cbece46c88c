#include "gameplay/LoadingScene.h"

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

namespace game {

using namespace platform;

namespace {
Ref<LoadingScene> live;
}

void LoadingScene::OnCreate() {
  if (_isInitialized) {
    World::Current().Destroy(gameObject());
    return;
  }
  _isInitialized = true;
  original_ = true;
  live = this;
  World::Current().KeepAcrossLoads(gameObject());
}

void LoadingScene::OnDestroy() {
  // Only the end of the run (or of a test's world) destroys the kept copy.
  if (original_) {
    _isInitialized = false;
    live = nullptr;
  }
}

LoadingScene* LoadingScene::Instance() { return live.Get(); }

void LoadingScene::ResetForTest() {
  _isInitialized = false;
  live = nullptr;
}

Sequence LoadingScene::LoadScene(std::string sceneName, bool /*needAd*/) {
  // Every scene load runs at the normal time scale (a paused panel may have started it).
  Time::SetTimeScale(1);
  if (GameObject* bar = World::Current().FindIncludingInactive(LoadingBarName)) {
    loadingBar = bar->GetComponent<Image>();
    loadingBarAnimator = bar->GetComponent<Animator>();
  }
  if (Image* image = loadingBar.Get()) image->SetEnabled(true);
  if (Animator* animator = loadingBarAnimator.Get()) animator->SetEnabled(true);
  co_await Seconds(ShowSeconds);
  World::Current().LoadSceneAsync(sceneName);
}

void LoadingScene::StartLoad(std::string sceneName, bool needAd) {
  StartSequence(LoadScene(std::move(sceneName), needAd));
}

void LoadingScene::Reflect(Reflector<LoadingScene>& r) {
  r.Field("loadingBar", &LoadingScene::loadingBar)
      .Field("loadingBarAnimator", &LoadingScene::loadingBarAnimator)
      .Op("LoadScene", &LoadingScene::StartLoad);
}

void ReturnHome::LoadScence() {
  // Loading from a paused panel must not leave the menu frozen.
  Time::SetTimeScale(1);
  World& world = World::Current();
  if (world.HasScene("MenuScene")) {
    world.LoadScene("MenuScene");
    return;
  }
  const std::vector<std::string> scenes = world.SceneNames();
  if (!scenes.empty()) world.LoadScene(scenes.front());
}

void ReturnHome::Reflect(Reflector<ReturnHome>& r) { r.Op("LoadScence", &ReturnHome::LoadScence); }

}  // namespace game
