#pragma once
// The settings screen of the menu and of the pause menu: four pages (language,
// controls, sound, display) over the player's options. Every change is applied
// at once and stored; every label is a key of the text table and is written
// again as soon as the language changes. Esc (the pad's back) closes an open
// list first, then the screen.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/kit/KeyMap.h"

namespace platform {
class World;
class GameObject;
class Text;
class Slider;
class Toggle;
class Dropdown;
class KeyCapture;
class Image;
}  // namespace platform

namespace content {

class SettingsScreen : public platform::Component {
  SKORRIN_COMPONENT(SettingsScreen)
 public:
  enum Page { LanguagePage, ControlsPage, SoundPage, DisplayPage, PageCount };

  /// Called when the player closes the screen (the close button, Esc); by
  /// default the screen just closes.
  std::function<void()> onCloseRequested;

  void Open();
  void Close();
  bool isOpen() const;
  void RequestClose();
  void ShowPage(int page);
  int page() const { return page_; }
  /// Picks a language by its index, stores it and relabels what is shown.
  void ChooseLanguage(int index);
  /// Binds `action` to `binding`: an input another action holds swaps over to it,
  /// and the answer line says which.
  void Rebind(platform::InputAction action, platform::InputBinding binding);
  void ResetKeys();
  /// Shows every option's current value in its widget.
  void RefreshWidgets();

  void OnStart() override;
  void OnLateUpdate() override;
  static void Reflect(platform::Reflector<SettingsScreen>& r);

  // Filled by the builder.
  std::vector<platform::Ref<platform::GameObject>> pages;
  std::vector<platform::Ref<platform::Image>> tabFaces;
  std::vector<platform::Ref<platform::Image>> languageFaces;
  struct Bound {
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::Toggle> toggle;
    platform::Ref<platform::Dropdown> dropdown;
    std::function<float()> read;  // the option's value now
  };
  std::vector<Bound> bound;
  std::vector<std::pair<platform::InputAction, platform::Ref<platform::KeyCapture>>> keyFields;
  platform::Ref<platform::Dropdown> aimMode, frameCap;
  platform::Ref<platform::Text> answer;
  /// Shows the screen with every page until the first frame ends, so that a
  /// binder that runs at the scene's creation finds all of its texts.
  void ShowForBinder();

 private:
  void Store();
  void RelabelLists();
  int page_ = LanguagePage;
  bool hideAtStart_ = false;
  int language_ = -1;
};

/// Builds the screen under `canvas`, closed; its root object is "SettingsScreen".
SettingsScreen& BuildSettingsScreen(platform::World& world, platform::GameObject& canvas);

/// Registers the globe icon of the settings buttons ("ui_globe").
void RegisterGlobeIcon();

}  // namespace content
