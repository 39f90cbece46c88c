/*
 * Slides and fades the main menu and settings panels, and forwards menu actions to the scene
 * loader, advertisements, browser and message window. OnCreate looks up the collaborators and sets
 * the language; OnStart records where each panel rests and parks it at ParkedX. Showing then means
 * sliding right to the recorded place, and hiding means sliding back. The sequences are kept per
 * panel in slides_, so a new one replaces the one still running.
 */
#include "menu/MenuScript.h"

#include <algorithm>

#include "gameplay/GameplaySettings.h"
#include "gameplay/LoadingScene.h"
#include "localization/Translate.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"
#include "services/PromoSDK.h"

namespace game {

using platform::GameObject;
using platform::Ref;

namespace {

// The panel's content fade: the canvas group of its second child.
platform::CanvasGroup* ContentOf(GameObject& panel) {
  // Child indexes start at 0, so 1 is the second child. Fades call this on each step, hence the
  // warning is logged once per panel name; callers treat null as nothing to fade.
  platform::Transform* content = panel.transform().GetChild(1);
  platform::CanvasGroup* group = content ? content->gameObject().GetComponent<platform::CanvasGroup>() : nullptr;
  if (!group && platform::Log::Once("MenuScript.content." + panel.name()))
    platform::Log::Warn("menu panel ", panel.name(), " has no content group as its second child");
  return group;
}

void SetLocalX(GameObject& panel, float x) {
  platform::Vector3 p = panel.transform().localPosition();
  p.x = x;
  panel.transform().SetLocalPosition(p);
}

}  // namespace

void MenuScript::OnCreate() {
  translate = platform::FindObjectOfType<Translate>();
  gameplaySettings = GameplaySettings::Instance();
  promoSDK = platform::FindObjectOfType<PromoSDK>();
  loadingScene = LoadingScene::Instance();
  if (Translate* binder = translate.Get()) {
    // The language must be set first, since TranslateMenu writes its texts in whichever one is
    // current.
    binder->InitializeLanguage();
    binder->TranslateMenu();
  } else {
    platform::Log::Warn("menu: no text binder in the scene");
  }
}

void MenuScript::OnStart() {
  // The panels' resting places come from the interface layout.
  if (platform::UiSystem* ui = platform::UiSystem::Current()) ui->Layout();
  mainMenu = platform::Find("MainMenu");
  settingsMenu = platform::Find("SettingsMenu");
  if (GameObject* panel = mainMenu.Get()) mainStartPosition = GetStartPosition(*panel);
  if (GameObject* panel = settingsMenu.Get()) settingsStartPosition = GetStartPosition(*panel);
  if (GameObject* panel = mainMenu.Get()) StartShowPanel(*panel, mainStartPosition, true);
}

// Returns the resting x and also parks the panel, so it suits one call per panel: a second call
// would read ParkedX as the resting place.
float MenuScript::GetStartPosition(GameObject& panel) {
  const float x = panel.transform().localPosition().x;
  SetLocalX(panel, ParkedX);
  if (platform::CanvasGroup* content = ContentOf(panel)) content->SetAlpha(0);
  return x;
}

void MenuScript::StartShowPanel(GameObject& panel, float startPosition, bool alpha) {
  // Two sequences on one panel could push its x in opposite directions, so the earlier one is
  // stopped first.
  if (auto running = slides_.find(&panel); running != slides_.end()) StopSequence(running->second);
  slides_[&panel] = StartSequence(ShowPanel(Ref<GameObject>(panel), startPosition, alpha));
}

void MenuScript::StartHidePanel(GameObject& panel, bool alpha) {
  if (auto running = slides_.find(&panel); running != slides_.end()) StopSequence(running->second);
  slides_[&panel] = StartSequence(HidePanel(Ref<GameObject>(panel), alpha));
}

platform::Sequence MenuScript::ShowPanel(Ref<GameObject> panel, float startPosition, bool alpha) {
  // The slide starts from the current x, so one cut short continues from where it stopped. It ends
  // on reaching or passing the target: if the step were 30, going from -50 to 0 would give -20,
  // then 10. The panel is tested again after each wait because it may be gone by then.
  while (panel && panel->transform().localPosition().x < startPosition) {
    SetLocalX(*panel, panel->transform().localPosition().x + SlideStep);
    co_await platform::Seconds(StepSeconds);
  }
  if (!alpha || !panel) co_return;
  while (panel) {
    platform::CanvasGroup* content = ContentOf(*panel);
    if (!content || content->alpha() >= 1) break;
    content->SetAlpha(content->alpha() + FadeStep);  // clamped to 0..1, so the fade ends
    co_await platform::Seconds(StepSeconds);
  }
}

platform::Sequence MenuScript::HidePanel(Ref<GameObject> panel, bool alpha) {
  // Reverses the order of ShowPanel: the content fades out before the panel moves. Without a
  // content group the fade is skipped and the panel still slides away.
  while (alpha && panel) {
    platform::CanvasGroup* content = ContentOf(*panel);
    if (!content || content->alpha() <= 0) break;
    content->SetAlpha(content->alpha() - FadeStep);
    co_await platform::Seconds(StepSeconds);
  }
  while (panel && panel->transform().localPosition().x > ParkedX) {
    SetLocalX(*panel, panel->transform().localPosition().x - SlideStep);
    co_await platform::Seconds(StepSeconds);
  }
}

void MenuScript::StartGame() {
  if (GameObject* panel = mainMenu.Get()) StartHidePanel(*panel, true);
  platform::Log::Info("showing an advertisement");
  OpenAD::Instance().YSAD("OpenPlayScene", false);
  // The load runs as a sequence of the loader, not of this menu, and is started without checking
  // any result of the advertisement call.
  if (LoadingScene* loader = loadingScene.Get()) loader->StartSequence(loader->LoadScene("GameScene", false));
  else platform::Log::Warn("menu: no scene loader to start the game");
}

void MenuScript::ExitGame() { platform::Device::Instance().RequestQuit(); }

void MenuScript::ShowSettings() {
  OpenAD::Instance().YSAD("OpenPaus", true);
  // Passing false leaves the content's opacity alone, so HideSettings can bring the menu back with
  // a slide only.
  if (GameObject* panel = mainMenu.Get()) StartHidePanel(*panel, false);
  // A settingsScreen callback, when set, takes the place of the settings panel; the main menu
  // slides either way.
  if (settingsScreen) {
    settingsScreen(true);
  } else if (GameObject* panel = settingsMenu.Get()) {
    StartShowPanel(*panel, settingsStartPosition, true);
  }
}

void MenuScript::HideSettings() {
  if (settingsScreen) {
    settingsScreen(false);
  } else if (GameObject* panel = settingsMenu.Get()) {
    StartHidePanel(*panel, false);
  }
  if (GameObject* panel = mainMenu.Get()) StartShowPanel(*panel, mainStartPosition, false);
}

void MenuScript::OpenURL() {
  if (PromoSDK* sdk = promoSDK.Get()) sdk->OpenBrowser("Menu");
}

void MenuScript::ShowMessage(std::string message) {
  // Without a GameplaySettings the message is dropped silently.
  if (GameplaySettings* settings = gameplaySettings.Get()) settings->OpenMessageWindow(std::move(message));
}

void MenuScript::Reflect(platform::Reflector<MenuScript>& r) {
  r.Field("mainStartPosition", &MenuScript::mainStartPosition)
      .Field("settingsStartPosition", &MenuScript::settingsStartPosition)
      .Field("mainMenu", &MenuScript::mainMenu)
      .Field("settingsMenu", &MenuScript::settingsMenu)
      .Op("StartGame", &MenuScript::StartGame)
      .Op("ExitGame", &MenuScript::ExitGame)
      .Op("ShowSettings", &MenuScript::ShowSettings)
      .Op("HideSettings", &MenuScript::HideSettings)
      .Op("OpenURL", &MenuScript::OpenURL)
      .Op("ShowMessage", &MenuScript::ShowMessage);
}

}  // namespace game
