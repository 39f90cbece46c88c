/*
 * Drives the menu's panels, its buttons and the start of the game scene. Creation looks up the
 * helpers and translates the texts; the start then records where each panel rests, parks it and
 * slides the main one in. Button handlers start show or hide sequences that move a panel in small
 * timed steps, and slides_ remembers the latest sequence of each panel. The loading and settings
 * components are reached by type name and by reflected operations, so their headers are not needed
 * here.
 */
#include "menu/MenuScript.h"

#include <algorithm>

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

// Walks the scene and stops at the first match. The visitor returns true to go on to the next
// object and false to end the walk.
platform::Component* FindComponentByTypeName(std::string_view typeName) {
  platform::Component* found = nullptr;
  platform::World::Current().VisitScene([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    for (const auto& c : o.components())
      if (!c->IsMarked() && c->enabled() && c->Type().IsA(typeName)) {
        found = c.get();
        return false;
      }
    return true;
  });
  return found;
}

namespace {

// The panel's content fade: the canvas group of its second child.
platform::CanvasGroup* ContentOf(GameObject& panel) {
  platform::Transform* content = panel.transform().GetChild(1);
  platform::CanvasGroup* group = content ? content->gameObject().GetComponent<platform::CanvasGroup>() : nullptr;
  // The fades ask for this group at every step, so the warning is limited to one per panel name.
  // Callers take null as "no fade" and still slide the panel.
  if (!group && platform::Log::Once("MenuScript.content." + panel.name()))
    platform::Log::Warn("menu panel ", panel.name(), " has no content group as its second child");
  return group;
}

// Changes x alone; y and z stay as the layout set them.
void SetLocalX(GameObject& panel, float x) {
  platform::Vector3 p = panel.transform().localPosition();
  p.x = x;
  panel.transform().SetLocalPosition(p);
}

// Calls a reflected operation of a component by name; false when it has none.
bool CallOperation(platform::Component* component, std::string_view name, const std::vector<std::string>& args) {
  if (!component) return false;
  const platform::OperationInfo* op = component->Type().FindOperation(name);
  // A different number of arguments counts as a missing operation, so the caller uses its
  // fallback.
  if (!op || op->arity != args.size()) return false;
  // The invoker takes an untyped pointer, so it is given the address of the most derived object
  // rather than that of the Component base.
  op->invoke(dynamic_cast<void*>(component), args);
  return true;
}

}  // namespace

void MenuScript::OnCreate() {
  translate = platform::FindObjectOfType<Translate>();
  // Looked up once, here. A component that is disabled or on an inactive object at this moment is
  // not found, and the menu then uses its own fallback.
  gameplaySettings = FindComponentByTypeName("GameplaySettings");
  promoSDK = platform::FindObjectOfType<PromoSDK>();
  loadingScene = FindComponentByTypeName("LoadingScene");
  if (Translate* binder = translate.Get()) {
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
  // Both panels have been measured and parked by now; the settings panel stays parked until
  // ShowSettings.
  if (GameObject* panel = mainMenu.Get()) StartShowPanel(*panel, mainStartPosition, true);
}

// Has to run while the panel is still at its resting place. A second call would return -600, and
// ShowPanel would then have no distance to cover.
float MenuScript::GetStartPosition(GameObject& panel) {
  const float x = panel.transform().localPosition().x;
  SetLocalX(panel, ParkedX);
  if (platform::CanvasGroup* content = ContentOf(panel)) content->SetAlpha(0);
  return x;
}

void MenuScript::StartShowPanel(GameObject& panel, float startPosition, bool alpha) {
  // Entries are replaced, not erased, so the id stopped here may belong to a slide that has
  // already ended.
  if (auto running = slides_.find(&panel); running != slides_.end()) StopSequence(running->second);
  // The sequence outlives this call, so it gets a Ref that it can test after each wait instead of
  // a plain reference.
  slides_[&panel] = StartSequence(ShowPanel(Ref<GameObject>(panel), startPosition, alpha));
}

void MenuScript::StartHidePanel(GameObject& panel, bool alpha) {
  if (auto running = slides_.find(&panel); running != slides_.end()) StopSequence(running->second);
  slides_[&panel] = StartSequence(HidePanel(Ref<GameObject>(panel), alpha));
}

// Slides first, then fades the content in. From -600 to a resting x of 0 takes 60 steps of 10 with
// a 0.005 s wait after each, so at least 0.3 s; a full fade in steps of 0.03 takes 34 more. The
// panel is tested again on each pass because it may vanish during a wait.
platform::Sequence MenuScript::ShowPanel(Ref<GameObject> panel, float startPosition, bool alpha) {
  while (panel && panel->transform().localPosition().x < startPosition) {
    SetLocalX(*panel, panel->transform().localPosition().x + SlideStep);
    co_await platform::Seconds(StepSeconds);
  }
  // With alpha false the content keeps its current opacity, which suits a panel that was hidden
  // without a fade.
  if (!alpha || !panel) co_return;
  while (panel) {
    platform::CanvasGroup* content = ContentOf(*panel);
    if (!content || content->alpha() >= 1) break;
    content->SetAlpha(content->alpha() + FadeStep);  // clamped to 0..1, so the fade ends
    co_await platform::Seconds(StepSeconds);
  }
}

// The mirror of ShowPanel: the content fades out first and the panel slides away after that. With
// alpha false the slide starts at once and the content stays visible on the way out.
platform::Sequence MenuScript::HidePanel(Ref<GameObject> panel, bool alpha) {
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
  platform::Log::Info("播放广告");
  OpenAD::Instance().YSAD("OpenPlayScene", false);
  // Called straight away, without waiting for the panel's slide to finish.
  LoadGameScene();
}

void MenuScript::LoadGameScene() {
  // The arguments go over as text. The call fails when there is no loading component or it has no
  // two-argument "LoadScene", and the menu's own bar takes over.
  if (CallOperation(loadingScene.Get(), "LoadScene", {"GameScene", "false"})) return;
  StartSequence(OwnLoading());
}

// The menu's own loading bar: shows, fills while "GameScene" loads in the background.
platform::Sequence MenuScript::OwnLoading() {
  platform::Time::SetTimeScale(1);
  // The bar may be switched off in the scene, so inactive objects are searched too. Without a bar,
  // or without an image in it, the scene still loads.
  GameObject* bar = platform::World::Current().FindIncludingInactive("LoadingBar");
  Ref<platform::Image> fill;
  if (bar) {
    bar->SetActive(true);
    fill = bar->GetComponentInChildren<platform::Image>();
    if (fill) fill->fillAmount = 0;
  }
  // Let the bar show for a moment before the load takes the frame.
  for (int step = 1; step <= 10; ++step) {
    co_await platform::Seconds(0.05);
    // Follows the step count, not the real loading progress: 0.09 after the first step, 0.9 after
    // the tenth, about half a second in all.
    if (fill) fill->fillAmount = 0.09f * static_cast<float>(step);
  }
  platform::World::Current().LoadSceneAsync("GameScene");
  // Set as soon as the load has been requested; the sequence does not wait for it to complete.
  if (fill) fill->fillAmount = 1;
}

void MenuScript::ExitGame() { platform::Device::Instance().RequestQuit(); }

void MenuScript::ShowSettings() {
  OpenAD::Instance().YSAD("OpenPaus", true);
  // No fade here, so the main menu's content stays visible while it slides out. HideSettings
  // relies on this when it brings the panel back without a fade.
  if (GameObject* panel = mainMenu.Get()) StartHidePanel(*panel, false);
  // On a later visit the content is normally still opaque, since HideSettings does not fade it
  // either, and the fade then ends at once.
  if (GameObject* panel = settingsMenu.Get()) StartShowPanel(*panel, settingsStartPosition, true);
}

void MenuScript::HideSettings() {
  if (GameObject* panel = settingsMenu.Get()) StartHidePanel(*panel, false);
  if (GameObject* panel = mainMenu.Get()) StartShowPanel(*panel, mainStartPosition, false);
}

void MenuScript::OpenURL() {
  if (PromoSDK* sdk = promoSDK.Get()) sdk->OpenBrowser("Menu");
}

void MenuScript::ShowMessage(std::string message) {
  // The settings component shows the message if it has a one-argument "OpenMessageWindow".
  if (CallOperation(gameplaySettings.Get(), "OpenMessageWindow", {message})) return;
  // No settings component: the menu's own message window.
  GameObject* window = platform::World::Current().FindIncludingInactive("MessageWindow");
  if (!window) return;
  // Switched on before the text line is looked up, because that lookup is the plain Find and not
  // the one that includes inactive objects.
  window->SetActive(true);
  if (GameObject* line = platform::Find("MessageWindowText"))
    if (auto* text = line->GetComponent<platform::Text>()) text->text = message;
}

// The names are keys for lookups by text, like those CallOperation makes, so renaming one breaks
// its users without a compile error. The helpers found in OnCreate are not registered.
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
