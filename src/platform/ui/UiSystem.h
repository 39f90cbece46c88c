#pragma once
// Lays out the canvases, dispatches pointer presses and releases to buttons
// (step 2 of the frame), and turns the widgets and the frame's immediate-mode
// labels into a list of flat quads that the renderer draws over the world.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Widgets.h"

namespace platform {

/// One quad to draw, in screen pixels (origin bottom left).
struct UiQuad {
  enum class Texture : uint8_t { White, Font, Sprite };
  UiRectArea rect;
  Vector2 uvMin{0, 0}, uvMax{1, 1};  // atlas rows count from the top
  Color color = Color::White();
  Texture texture = Texture::White;
  std::string sprite;  // for Texture::Sprite
  bool clipped = false;
  UiRectArea clip;     // pixels, when clipped
};

/// Icons and pictures made by our code, by name (RGBA, rows from the top).
struct SpriteImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
class SpriteLibrary {
 public:
  static void Register(std::string name, SpriteImage image);
  /// Null when no sprite of that name exists.
  static const SpriteImage* Find(std::string_view name);
  static uint64_t version();
};

/// Immediate-mode labels: called each frame from OnGui, in pixels with the
/// origin at the top left; the next frame's image shows them.
namespace Gui {
void Label(float x, float y, float width, float height, std::string_view text, float fontSize = 18,
           Color color = Color::White(), TextAnchor alignment = TextAnchor::UpperLeft);
}

class UiSystem final : public EngineSystem {
 public:
  UiSystem();
  ~UiSystem() override;

  /// The system of the current world (null when none was added).
  static UiSystem* Current();

  void SetScreenSize(int width, int height);
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  /// Screen pixels per canvas unit.
  float scale() const;

  /// Lays every canvas out again (the pointer dispatch and the drawing do it too).
  void Layout();

  /// What a pointer press at `pixels` would hit: the topmost raycast target, or null.
  Graphic* HitTest(Vector2 pixels);
  /// True when a pointer at `pixels` is over a widget that catches it (the
  /// first-person kit then does not look or shoot with that finger).
  bool IsOverInterface(Vector2 pixels) { return HitTest(pixels) != nullptr; }
  /// The enabled button a press at `pixels` would go to, or null (a bare
  /// backdrop, a label, nothing).
  Button* ButtonAt(Vector2 pixels);
  /// True when that pointer went down on a widget and has not been released.
  bool IsPointerCaptured(int64_t pointerId) const;

  /// Why a finger could not click this button now, or "" when it can.
  std::string WhyNotClickable(const GameObject& object) const;
  /// A click on the button of `object` as a finger would make it. "" on success, else why not.
  /// Press and release as pointer `pointer` (the console's finger by default;
  /// keys that hold buttons use their own).
  static constexpr int64_t ConsolePointer = -100;
  std::string Click(GameObject& object);
  std::string Press(GameObject& object, int64_t pointer = ConsolePointer);
  std::string Release(GameObject& object, int64_t pointer = ConsolePointer);

  /// The quads of this frame: canvases in sorting order, then the labels.
  std::vector<UiQuad> BuildDrawList();

  // EngineSystem
  void OnInput() override;
  void OnPointerEvents() override;
  void OnEndFrame() override;

  /// A pointer event handled at once (tests, the console).
  void Dispatch(const PointerEvent& event);

  /// Keys and pads in the topmost navigation scope; OnPointerEvents calls it
  /// after the pointer events (tests may call it after feeding input).
  void Navigate();
  /// The topmost open navigation scope after the last Navigate, or null.
  NavigationScope* navigationScope() const { return scope_.Get(); }
  /// The widget keys and pads point at (null when no scope is open).
  GameObject* focused() const { return focus_.Get(); }
  void SetFocus(GameObject* object) { focus_ = Ref<GameObject>(object); }
  /// True when a key or pad moved the focus since the pointer was last used:
  /// the focus frame then shows.
  bool focusVisible() const { return focusVisible_ && focus_; }
  /// True when the interface used this key this frame (Esc closing a list or a
  /// panel, Enter clicking): key bindings of the scene leave it alone.
  bool ConsumedKey(Key key) const;
  /// The key-binding field listening now, or null.
  KeyCapture* listeningCapture() const;

 private:
  struct Label {
    UiRectArea rect;
    std::string text;
    float fontSize;
    Color color;
    TextAnchor alignment;
  };
  friend void Gui::Label(float, float, float, float, std::string_view, float, Color, TextAnchor);

  void LayoutTree(GameObject& object, const UiRectArea& parentArea, Vector2 parentPivot);
  template <class Visit> void Walk(Visit&& visit);
  Button* ButtonFor(GameObject* object) const;
  /// What a click does beyond the click handlers: opens a list, flips a
  /// toggle, starts a key capture; then the handlers run.
  void Activate(Button& button);
  bool FeedCapture(KeyCapture& capture);

  int screenWidth_ = 1920, screenHeight_ = 1080;
  std::map<int64_t, Ref<Button>> pressed_;    // pointer -> button it went down on
  std::map<int64_t, bool> captured_;          // pointer -> went down on a widget
  std::map<int64_t, Ref<ScrollList>> dragging_;
  std::map<int64_t, Ref<Slider>> sliding_;
  Ref<GameObject> focus_;
  Ref<NavigationScope> scope_;
  bool focusVisible_ = false;
  std::vector<Key> consumed_;
  // The pad's stick acts as a d-pad: one step per push past the threshold.
  int stickStepY_ = 0, stickStepX_ = 0;
  std::map<int64_t, Vector2> lastPointer_;
  std::vector<Label> labels_;       // called this frame
  std::vector<Label> shownLabels_;  // called last frame, drawn this frame
  UiSystem* previous_ = nullptr;
};

}  // namespace platform
