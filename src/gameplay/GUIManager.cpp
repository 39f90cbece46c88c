/*
 * Switches the game scene's panels, controls and texts, and keeps the player's control, the
 * pointer and the time scale in step with them. The window functions hide the controls and hand an
 * animator to EnablePanel, which activates the panel and starts a sequence that watches its state
 * machine frame by frame. DisablePanel starts the matching closing sequence, which ends in Closed
 * and ShowGUI. Both sequences read the Open flag to learn that the panel was closed or opened
 * again meanwhile. Panels hidden by a newer one wait in setAside_ until that one has closed.
 */
#include "gameplay/GUIManager.h"

#include <algorithm>
#include <utility>

#include "gameplay/GameplayManager.h"
#include "gameplay/LoadingScene.h"
#include "localization/Translate.h"
#include "localization/MultiLanguages.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/LinkOpener.h"
#include "platform/input/Input.h"
#include "platform/kit/FirstPersonController.h"
#include "platform/kit/Indicators.h"
#include "platform/ui/Widgets.h"
#include "services/OpenAD.h"
#include "weapons/FlyText.h"

namespace game {

using namespace platform;

namespace {

constexpr const char* OpenParameter = "Open";
constexpr const char* OpeningState = "Opening";
constexpr const char* ClosingState = "Closing";

bool Runs(const Animator* animation) {
  return animation && animation->gameObject().activeInHierarchy() && animation->enabled();
}

// Still open: the open flag is set and the panel shows.
bool StillOpen(const Animator* animation) { return Runs(animation) && animation->GetBool(OpenParameter); }

}  // namespace

// Fills only the references that are still empty, so ones set in the scene win and SetControl can
// call this again later to look for a missing player.
void GUIManager::OnCreate() {
  if (!loadingScene) loadingScene = LoadingScene::Instance();
  if (!translate) translate = Translate::Current();
  if (!gameManager) {
    if (GameplayManager* found = FindObjectOfType<GameplayManager>()) gameManager = Ref<GameplayManager>(found);
  }
  if (!playerController) {
    if (GameObject* player = FindWithTag("Player")) {
      if (auto* controller = player->GetComponent<FirstPersonController>())
        playerController = Ref<FirstPersonController>(controller);
    }
  }
}

GameplayManager* GUIManager::manager() {
  if (!gameManager) {
    if (GameplayManager* live = GameplayManager::instantiate.Get()) gameManager = Ref<GameplayManager>(live);
  }
  return gameManager.Get();
}

// --- controls and texts ------------------------------------------------------------------

void GUIManager::ShowAmmo(int currentAmmoInPack, int currentAmmoInMag) {
  // Clearing stores -1 as the values last shown, so the next visible call writes both texts even
  // when the numbers did not change: 30 rounds before and after the switch give 30 against -1, and
  // the text is filled again.
  if (!showAmmoText) {
    if (Text* t = totalAmmoText.Get()) t->text.clear();
    if (Text* t = ammoLeftText.Get()) t->text.clear();
    tempAmmoInPack = -1;
    tempAmmoInMag = -1;
    return;
  }
  if (currentAmmoInPack != tempAmmoInPack) {
    tempAmmoInPack = currentAmmoInPack;
    if (Text* t = totalAmmoText.Get()) t->text = std::to_string(currentAmmoInPack);
  }
  if (currentAmmoInMag != tempAmmoInMag) {
    tempAmmoInMag = currentAmmoInMag;
    if (Text* t = ammoLeftText.Get()) t->text = std::to_string(currentAmmoInMag);
  }
}

// Asks each panel's own active flag, so a panel that is still playing its closing animation counts
// as open until Closed deactivates it; entries whose object is gone are skipped.
bool GUIManager::IsPanelOpened() const {
  return std::any_of(panels.begin(), panels.end(), [](const Ref<GameObject>& panel) {
    const GameObject* o = panel.Get();
    return o && o->activeSelf();
  });
}

void GUIManager::ShowGUI() {
  if (IsPanelOpened()) return;
  for (const Ref<CanvasGroup>& control : playerControls) {
    CanvasGroup* group = control.Get();
    if (!group) continue;
    GameObject& object = group->gameObject();
    // The control is switched on first and a flagged button off again after, judged by object
    // name: with showShopButton false, ShopButton ends inactive while an unflagged control stays
    // on. A button renamed in the scene would no longer obey its flag.
    object.SetActive(true);
    const std::string& name = object.name();
    if ((!showButtons && (name == ZoomButtonName || name == ReloadButtonName)) ||
        (!showShopButton && name == ShopButtonName))
      object.SetActive(false);
  }
}

void GUIManager::HideGUI(bool items) {
  for (const Ref<CanvasGroup>& control : playerControls) {
    if (CanvasGroup* group = control.Get()) group->gameObject().SetActive(false);
  }
  if (!items) return;
  for (CanvasGroup* group : {itemsShortcuts.Get(), playerHUD.Get(), shop.Get()}) {
    if (group) group->gameObject().SetActive(false);
  }
}

// --- panels -------------------------------------------------------------------------------

void GUIManager::SetControl(bool on) {
  if (!playerController) OnCreate();
  if (FirstPersonController* controller = playerController.Get()) controller->SetControl(on);
}

// With a null animator nothing opens, yet control is still taken and the pointer freed. The order
// inside matters: refuse under the death window, register the panel, put the others aside, then
// activate it and start the sequence.
void GUIManager::EnablePanel(Animator* animation, bool needPause) {
  if (animation) {
    GameObject& opening = animation->gameObject();
    Animator* modal = modalWindow.Get();
    // Nothing opens over the death window.
    if (modal && animation != modal && modal->gameObject().activeSelf()) {
      SetControl(false);
      return;
    }
    // Every panel that opens counts as one (the shops' too): the controls
    // stay hidden and the HUD gives way while it is open.
    if (std::none_of(panels.begin(), panels.end(), [&](const Ref<GameObject>& p) { return p.Get() == &opening; }))
      panels.emplace_back(&opening);
    // A panel that is opened directly must leave the waiting list, or Closed would bring it back
    // once more after the player had closed it.
    std::erase_if(setAside_, [&](const Ref<GameObject>& p) { return !p || p.Get() == &opening; });
    if (animation == modal) setAside_.clear();
    for (const Ref<GameObject>& ref : panels) {
      GameObject* other = ref.Get();
      if (!other || other == &opening || !other->activeSelf()) continue;
      // Only the object is switched off, no closing sequence runs. A panel hidden while still
      // opening also loses its pause, because its OpenSequence finds it inactive at the next step
      // and ends.
      other->SetActive(false);
      if (animation != modal) setAside_.emplace_back(other);
    }
    opening.SetActive(true);
    animation->SetBool(OpenParameter, true);
    StartSequence(OpenSequence(Ref<Animator>(animation), needPause));
  }
  SetControl(false);
  // A panel is clicked with the mouse: the pointer comes free.
  Input::SetPointerLocked(false);
}

// Polls once a frame until layer 0 is out of the opening state, then waits one more step and
// checks the panel again before pausing. If the state is left in frame 40, the time scale drops to
// 0 in frame 41, and a close in between cancels it.
Sequence GUIManager::OpenSequence(Ref<Animator> animation, bool needPause) {
  if (!Runs(animation.Get())) co_return;
  bool openingOver = false;
  for (;;) {
    Animator* a = animation.Get();
    // A panel closed (or gone) before its opening ended never pauses: closing
    // it already set the time scale back, and a pause now would freeze the
    // game with no panel to resume from.
    if (!StillOpen(a)) co_return;
    if (openingOver) {
      if (needPause) Time::SetTimeScale(0);
      co_return;
    }
    if (!a->IsInTransition(0)) openingOver = !a->IsName(0, OpeningState);
    co_await EndOfFrame();
  }
}

// Control returns at once, before the closing animation has ended. A null, disabled or inactive
// animator gets no closing sequence; only the control is given back.
void GUIManager::DisablePanel(Animator* animation) {
  if (Runs(animation)) {
    animation->SetBool(OpenParameter, false);
    StartSequence(CloseSequence(Ref<Animator>(animation)));
  }
  SetControl(true);
}

// Waits for layer 0 to settle in the closing state and finishes the panel one step later. It also
// ends when the animator is gone, disabled or opened again; each pass asks the Ref afresh because
// the panel can vanish between two frames.
Sequence GUIManager::CloseSequence(Ref<Animator> animation) {
  bool closed = false;
  for (;;) {
    Animator* a = animation.Get();
    if (!a) {
      ShowGUI();
      co_return;
    }
    // A disabled animator would never reach the closing state, so its panel is closed without
    // waiting for it.
    if (closed || !a->enabled()) {
      Closed(a->gameObject());
      co_return;
    }
    // Opened again before it had closed: the new opening owns the panel.
    if (a->GetBool(OpenParameter)) co_return;
    // A panel put aside while closing is inactive and its state is not read; the loop keeps
    // waiting and finishes the closing after the panel has come back.
    if (Runs(a) && !a->IsInTransition(0)) closed = a->IsName(0, ClosingState);
    co_await EndOfFrame();
  }
}

void GUIManager::Closed(GameObject& panel) {
  panel.SetActive(false);
  // The panel put aside last comes back, as it was left.
  std::erase_if(setAside_, [](const Ref<GameObject>& p) { return !p; });
  // Brings back one panel, and only when no other has opened meanwhile. With a shop under the menu
  // under a message, setAside_ holds shop, menu: closing the message returns the menu, closing the
  // menu returns the shop.
  if (!IsPanelOpened() && !setAside_.empty()) {
    GameObject* back = setAside_.back().Get();
    setAside_.pop_back();
    back->SetActive(true);
    // DisablePanel has already given control back for the panel that closed; the returning one
    // needs it taken again.
    SetControl(false);
  }
  ShowGUI();
}

// Fades the overlay group instead of deactivating it, so its objects stay active under a panel.
// New overlays are adopted first, so that one put on the canvas this frame is covered by the same
// alpha.
void GUIManager::OnLateUpdate() {
  CanvasGroup* overlays = hudOverlays.Get();
  if (!overlays) return;
  AdoptOverlays();
  const bool covered = IsPanelOpened();
  const float alpha = covered ? 0.0f : 1.0f;
  if (overlays->alpha() != alpha) overlays->SetAlpha(alpha);
  overlays->blocksRaycasts = !covered;
}

// Floating texts and indicators are put on the canvas as they come (a kill's
// money, a tutorial message, a damage marker): they join the HUD's group so
// that they lie under the panels and give way to them.
void GUIManager::AdoptOverlays() {
  GameObject& group = hudOverlays->gameObject();
  Transform* canvas = group.transform().parent();
  if (!canvas) return;
  // Children are collected before any is moved, because SetParent changes the list the first loop
  // walks through.
  std::vector<Transform*> adopt;
  for (Transform* child : canvas->children()) {
    GameObject& o = child->gameObject();
    if (&o == &group) continue;
    if (o.GetComponent<FlyText>() || o.GetComponent<DamageIndicator>() || o.GetComponent<OffScreenIndicator>())
      adopt.push_back(child);
  }
  for (Transform* child : adopt) child->SetParent(&group.transform(), false);
}

Translate* GUIManager::binder() {
  if (!translate) translate = Translate::Current();
  return translate.Get();
}

// Losing focus has two outcomes. With no panel up, the menu opens and its pause stays until the
// player closes it. With one up, only the time scale is stopped and remembered, and the return of
// focus puts it back.
void GUIManager::OnApplicationFocus(bool focused) {
  if (!focused) {
    const platform::FirstPersonController* player = platform::FindObjectOfType<platform::FirstPersonController>();
    const bool panelShown = IsPanelOpened() || (player && !player->canControl());
    if (!panelShown) {
      OpenMenu();
      Time::SetTimeScale(0);  // at once: the menu's own pause comes a step later
      return;
    }
    // A time scale already at 0, as under a pausing panel, is not recorded, so the return of focus
    // does not resume the game behind that panel.
    if (Time::timeScale() != 0) {
      focusTimeScale_ = Time::timeScale();
      focusPaused_ = true;
      Time::SetTimeScale(0);
    }
    return;
  }
  if (focusPaused_) {
    focusPaused_ = false;
    // Restores only a time scale that is still 0: if a close function has set it to 1 meanwhile,
    // that value stays.
    if (Time::timeScale() == 0) Time::SetTimeScale(focusTimeScale_);
  }
}

void GUIManager::OpenMenu() {
  OpenAD::Instance().YSAD("OpenPaus", true);
  HideGUI(false);
  EnablePanel(gameMenu.Get(), true);
  if (Translate* t = binder()) t->TranslateInGameMenu();
}

void GUIManager::CloseMenu() {
  Time::SetTimeScale(1);
  DisablePanel(gameMenu.Get());
}

void GUIManager::OpenModalWindow(bool needPause, std::string text) {
  if (Text* t = modalWindowText.Get()) t->text = std::move(text);
  HideGUI(false);
  EnablePanel(modalWindow.Get(), needPause);
  if (Translate* t = binder()) t->TranslateModalWindow();
}

void GUIManager::CloseModalWindow() {
  Time::SetTimeScale(1);
  DisablePanel(modalWindow.Get());
}

void GUIManager::OpenMessageWindow(bool needPause, std::string text) {
  if (Text* t = messageWindowText.Get()) t->text = std::move(text);
  HideGUI(false);
  EnablePanel(messageWindow.Get(), needPause);
}

void GUIManager::CloseMessageWindow() {
  Time::SetTimeScale(1);
  DisablePanel(messageWindow.Get());
}

void GUIManager::OpenLevelShopWindow(std::string text) {
  if (Text* t = levelShopWindowText.Get()) t->text = std::move(text);
  HideGUI(false);
  EnablePanel(levelShopWindow.Get(), false);
  if (Translate* t = binder()) t->TranslateLevelShopWindow();
}

void GUIManager::CloseLevelShopWindow() { DisablePanel(levelShopWindow.Get()); }

void GUIManager::SetButtonListener(int levelIndex) {
  Button* yes = yesButton.Get();
  if (!yes) return;
  yes->onClick.RemoveAllListeners();
  GameplayManager* gm = manager();
  // An index that names no level leaves the button without a purchase: a
  // handler of an earlier door must not buy the wrong one.
  if (!gm || levelIndex < 0 || levelIndex >= static_cast<int>(gm->levels.size())) {
    yes->interactable = false;
    Log::Info("GUIManager: no level " + std::to_string(levelIndex) + " for the level-door window");
    return;
  }
  yes->interactable = gm->CheckLevelCost(levelIndex);
  // The handler can run much later, so it keeps a Ref instead of this and asks for the manager
  // only at the click. The window closes even when BuyLevel refuses.
  yes->onClick.AddListener([self = Ref<GUIManager>(this), levelIndex] {
    GUIManager* gui = self.Get();
    if (!gui) return;
    if (GameplayManager* owner = gui->manager()) owner->BuyLevel(levelIndex);
    gui->DisablePanel(gui->levelShopWindow.Get());
  });
}

// --- scene changes ------------------------------------------------------------------------

void GUIManager::LoadScene(const char* scene, bool needAd) {
  // Every scene load runs at the normal time scale.
  Time::SetTimeScale(1);
  if (!loadingScene) loadingScene = LoadingScene::Instance();
  if (LoadingScene* loader = loadingScene.Get()) {
    // The sequence is started on the loader and not on this manager, which goes away with the old
    // scene while the loader is kept.
    loader->StartSequence(loader->LoadScene(scene, needAd));
    return;
  }
  Log::Warn("GUIManager: no scene loader; loading ", scene, " at once");
  World::Current().LoadScene(scene);
}

void GUIManager::ExitToMainMenu() {
  Time::SetTimeScale(1);
  DisablePanel(gameMenu.Get());
  LoadScene("MenuScene", true);
}

void GUIManager::RestartGame(bool needClear) {
  if (!needClear) return;
  OpenAD::Instance().YSAD("OpenPlayScene", false);
  Time::SetTimeScale(1);
  DisablePanel(modalWindow.Get());
  LoadScene("GameScene", true);
  if (GameplayManager* gm = manager()) gm->ClearProgress();
}

// Clears no progress itself; a reset left due by a death is made by GameplayManager when the new
// scene creates it.
void GUIManager::RestartGameScene() {
  Time::SetTimeScale(1);
  DisablePanel(modalWindow.Get());
  LoadScene("GameScene", false);
}

// --- rating and links -----------------------------------------------------------------------

void GUIManager::ClickStart(int rate) {
  if (rate >= 1) {
    if (Button* confirm = buttonRate.Get()) confirm->interactable = true;
  }
  // With five stars, 7 gives 5 lit and -1 gives 0. Star i shows its children when i is below that
  // count, so a rate of 3 lights indexes 0, 1 and 2.
  const int lit = std::clamp(rate, 0, static_cast<int>(starButton.size()));
  for (int i = 0; i < static_cast<int>(starButton.size()); ++i) {
    Button* star = starButton[i].Get();
    if (!star) continue;
    for (Transform* child : star->transform().children()) child->gameObject().SetActive(i < lit);
  }
}

bool GUIManager::OpenLink(std::string link) { return LinkOpener::Open(link); }

float GUIManager::timeScale() const { return Time::timeScale(); }

// --- console ------------------------------------------------------------------------------

void GUIManager::EnablePanelNamed(std::string panel, bool needPause) {
  // A closed panel is inactive, so the search has to include inactive objects. An unknown name
  // becomes a null animator, and control is taken all the same.
  GameObject* o = World::Current().FindIncludingInactive(panel);
  EnablePanel(o ? o->GetComponent<Animator>() : nullptr, needPause);
}

void GUIManager::DisablePanelNamed(std::string panel) {
  GameObject* o = World::Current().FindIncludingInactive(panel);
  DisablePanel(o ? o->GetComponent<Animator>() : nullptr);
}

void GUIManager::Reflect(Reflector<GUIManager>& r) {
  r.Field("panels", &GUIManager::panels)
      .Field("playerControls", &GUIManager::playerControls)
      .Field("itemsShortcuts", &GUIManager::itemsShortcuts)
      .Field("playerHUD", &GUIManager::playerHUD)
      .Field("shop", &GUIManager::shop)
      .Field("hudOverlays", &GUIManager::hudOverlays)
      .Field("gameMenu", &GUIManager::gameMenu)
      .Field("modalWindow", &GUIManager::modalWindow)
      .Field("messageWindow", &GUIManager::messageWindow)
      .Field("levelShopWindow", &GUIManager::levelShopWindow)
      .Field("modalWindowText", &GUIManager::modalWindowText)
      .Field("messageWindowText", &GUIManager::messageWindowText)
      .Field("levelShopWindowText", &GUIManager::levelShopWindowText)
      .Field("yesButton", &GUIManager::yesButton)
      .Field("totalAmmoText", &GUIManager::totalAmmoText)
      .Field("ammoLeftText", &GUIManager::ammoLeftText)
      .Field("buttonRate", &GUIManager::buttonRate)
      .Field("starButton", &GUIManager::starButton)
      .Field("tempAmmoInPack", &GUIManager::tempAmmoInPack)
      .Field("tempAmmoInMag", &GUIManager::tempAmmoInMag)
      .Field("showAmmoText", &GUIManager::showAmmoText)
      .Field("showButtons", &GUIManager::showButtons)
      .Field("showShopButton", &GUIManager::showShopButton)
      .Field("loadingScene", &GUIManager::loadingScene)
      .Field("translate", &GUIManager::translate)
      .Field("gameManager", &GUIManager::gameManager)
      .Field("playerController", &GUIManager::playerController)
      .Property("timeScale", &GUIManager::timeScale)
      .Op("ShowAmmo", &GUIManager::ShowAmmo)
      .Op("ShowGUI", &GUIManager::ShowGUI)
      .Op("HideGUI", &GUIManager::HideGUI)
      .Op("IsPanelOpened", &GUIManager::IsPanelOpened)
      .Op("EnablePanel", &GUIManager::EnablePanelNamed)
      .Op("DisablePanel", &GUIManager::DisablePanelNamed)
      .Op("OpenMenu", &GUIManager::OpenMenu)
      .Op("CloseMenu", &GUIManager::CloseMenu)
      .Op("OpenModalWindow", &GUIManager::OpenModalWindow)
      .Op("CloseModalWindow", &GUIManager::CloseModalWindow)
      .Op("OpenMessageWindow", &GUIManager::OpenMessageWindow)
      .Op("CloseMessageWindow", &GUIManager::CloseMessageWindow)
      .Op("OpenLevelShopWindow", &GUIManager::OpenLevelShopWindow)
      .Op("CloseLevelShopWindow", &GUIManager::CloseLevelShopWindow)
      .Op("SetButtonListener", &GUIManager::SetButtonListener)
      .Op("ExitToMainMenu", &GUIManager::ExitToMainMenu)
      .Op("RestartGame", &GUIManager::RestartGame)
      .Op("RestartGameScene", &GUIManager::RestartGameScene)
      .Op("ClickStart", &GUIManager::ClickStart)
      .Op("OpenLink", &GUIManager::OpenLink);
}

}  // namespace game
