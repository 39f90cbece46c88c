#pragma once
// Interface widgets. A `Canvas` is the root of an interface tree; every widget
// object below it carries a `UiRect` (anchors, pivot, position, size) laid out
// against its parent's rectangle in canvas units. The canvas is the reference
// resolution 1920x1080 scaled to the screen (the average, in log scale, of the
// width and height ratios), so a landscape phone and a desktop window show the
// same layout.
//
// Each widget object's Transform holds its pivot relative to the parent's
// pivot, so interface objects have world coordinates like any object; moving a
// widget's Transform moves the widget.
//
// Graphics draw in scene order (later ones on top), canvases by sortingOrder.
// Pointer events hit the topmost graphic that is a raycast target; the event
// goes to the nearest button at or above it. Canvas groups apply to their
// subtrees: alpha multiplies (clamped to 0..1), `interactable` false disables
// the buttons below, `blocksRaycasts` false makes the subtree transparent to
// the pointer.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/kit/KeyMap.h"
#include "platform/ui/Font.h"

namespace platform {

struct UiRectArea {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // canvas units, y up
  float width() const { return xMax - xMin; }
  float height() const { return yMax - yMin; }
  Vector2 center() const { return {(xMin + xMax) / 2, (yMin + yMax) / 2}; }
  bool Contains(Vector2 p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

class UiRect : public Component {
  SKORRIN_COMPONENT(UiRect)
 public:
  UiRect() = default;
  /// A copy (Instantiate) starts un-laid-out and remembers the transform
  /// position it was copied with, so its first layout can tell whether code
  /// placed it through its transform or through `anchoredPosition`.
  UiRect(const UiRect& other);
  UiRect& operator=(const UiRect&) = delete;

  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  /// The pivot's offset from the anchors' reference point.
  Vector2 anchoredPosition;
  /// Width and height beyond the anchors' span (the whole size when the anchors meet).
  Vector2 sizeDelta{100, 100};

  /// The rectangle from the last layout (canvas units).
  const UiRectArea& area() const { return area_; }
  Vector2 size() const { return {area_.width(), area_.height()}; }
  /// Sets a fixed size (anchors meeting) or the extra size (stretching anchors).
  void SetSize(Vector2 size) { sizeDelta = size; }
  /// Stretches over the whole parent.
  void Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
  }

  static void Reflect(Reflector<UiRect>& r);

 private:
  friend class UiSystem;
  UiRectArea area_;
  Vector2 writtenLocal_{};  // the Transform position layout last wrote
  bool laidOut_ = false;
  bool copied_ = false;     // a copy not laid out yet
  Vector2 copiedLocal_{};   // the Transform position it was copied with
};

class Canvas : public Component {
  SKORRIN_COMPONENT(Canvas)
 public:
  int sortingOrder = 0;
  Vector2 referenceResolution{1920, 1080};
  static void Reflect(Reflector<Canvas>& r);
};

class CanvasGroup : public Component {
  SKORRIN_COMPONENT(CanvasGroup)
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);
  bool interactable = true;
  bool blocksRaycasts = true;
  static void Reflect(Reflector<CanvasGroup>& r);

 private:
  float alpha_ = 1;
};

/// Something drawn on a canvas.
class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
};

/// A flat coloured rectangle, or a named sprite (icons made by our code).
class Image : public Graphic {
  SKORRIN_COMPONENT(Image)
 public:
  std::string sprite;  // empty: a plain rectangle
  /// 0..1 of the image shown from the left (health bars, timers).
  float fillAmount = 1;
  static void Reflect(Reflector<Image>& r);
};

class Text : public Graphic {
  SKORRIN_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  float lineSpacing = 1;
  Text() { raycastTarget = false; }
  static void Reflect(Reflector<Text>& r);
};

/// An ordered list of handlers that can be cleared and added to.
class UiEvent {
 public:
  using Handler = std::function<void()>;
  void AddListener(Handler handler) { handlers_.push_back(std::move(handler)); }
  void RemoveAllListeners() { handlers_.clear(); }
  size_t listenerCount() const { return handlers_.size(); }
  void Invoke() const;

 private:
  std::vector<Handler> handlers_;
};

class Button : public Component {
  SKORRIN_COMPONENT(Button)
 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  UiEvent onClick;

  /// Held down by a pointer right now.
  bool isPressed() const { return pressedBy_ != NoPointer; }
  /// Interactable here and under every canvas group above it.
  bool IsInteractable() const;
  /// The tint its graphic draws with now.
  Color CurrentTint() const;
  /// Runs the click handlers at once (the pointer dispatch calls it).
  void Click() { onClick.Invoke(); }

  static void Reflect(Reflector<Button>& r);

 private:
  friend class UiSystem;
  static constexpr int64_t NoPointer = INT64_MIN;
  int64_t pressedBy_ = NoPointer;
};

/// A drop-down list: its caption shows the chosen option.
class Dropdown : public Component {
  SKORRIN_COMPONENT(Dropdown)
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  bool interactable = true;
  std::vector<std::function<void(int)>> onValueChanged;

  int value() const { return value_; }
  /// Chooses an option (clamped to the list) and calls the change handlers.
  void SetValue(int value);
  /// Chooses an option without calling any handler.
  void SetValueWithoutNotify(int value);
  void ClearOptions() {
    options.clear();
    value_ = 0;
  }
  void AddOptions(const std::vector<std::string>& more) { options.insert(options.end(), more.begin(), more.end()); }
  /// Writes the chosen option into the caption.
  void RefreshShownValue();
  /// Open: its list shows; a click on the caption opens it, on an option chooses it.
  bool expanded = false;
  /// The option that keys and pads point at while the list is open.
  int highlighted = 0;

  static void Reflect(Reflector<Dropdown>& r);

 private:
  int value_ = 0;
};

/// A horizontal slider: the object's rectangle is the track. A press on it
/// and every drag after it set the value from the pointer's x; keys and pads
/// move it a step at a time. Needs no button.
class Slider : public Component {
  SKORRIN_COMPONENT(Slider)
 public:
  float minValue = 0, maxValue = 1;
  /// The value snaps to multiples of the step from minValue (0: continuous).
  float step = 0;
  bool interactable = true;
  /// The fill shown from the left up to the value (its width follows), and an
  /// optional readout of the value.
  Ref<UiRect> fill;
  Ref<Text> valueText;
  std::function<std::string(float)> format;
  std::vector<std::function<void(float)>> onValueChanged;

  float value() const { return value_; }
  /// 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  /// Sets (clamped and snapped) and calls the handlers when it changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  /// One step up (+1) or down (-1); a twentieth of the range when continuous.
  void Nudge(int direction);
  /// The value under a pointer at canvas x `x` on the track.
  void SetFromCanvasX(float x);
  /// Shows the value in the fill and the readout.
  void Refresh();
  static void Reflect(Reflector<Slider>& r);

 private:
  float value_ = 0;
};

/// An on/off switch. Sits with a button on its object; a click flips it.
class Toggle : public Component {
  SKORRIN_COMPONENT(Toggle)
 public:
  /// Shown while on (a check mark).
  Ref<GameObject> checkmark;
  bool interactable = true;
  std::vector<std::function<void(bool)>> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  static void Reflect(Reflector<Toggle>& r);

 private:
  bool isOn_ = false;
};

/// A key-binding field. Sits with a button on its object; a click starts
/// listening, and the next key, mouse button or wheel turn is captured and
/// handed to `onCaptured`. Esc cancels (Esc is the pause key everywhere and
/// cannot be rebound here). While it listens, no other widget gets input.
class KeyCapture : public Component {
  SKORRIN_COMPONENT(KeyCapture)
 public:
  Ref<Text> caption;
  /// Shown in the caption while listening.
  std::string prompt = "...";
  std::function<void(InputBinding)> onCaptured;
  std::function<void()> onCancelled;

  bool listening() const { return listening_; }
  void StartListening();
  void Cancel();
  /// Ends listening with this input (the interface calls it).
  void Capture(InputBinding binding);
  static void Reflect(Reflector<KeyCapture>& r);

 private:
  bool listening_ = false;
  std::string shownBefore_;
};

/// Marks a panel that keys and pads can walk: Up/Down (Tab) move the focus
/// among its buttons and sliders in layout order, Enter (the pad's South)
/// clicks, Left/Right move a slider or a drop-down, Esc (the pad's East or
/// Back) closes an open drop-down first and then calls `onCancel`. The
/// topmost active scope (the last one drawn) has the keys.
class NavigationScope : public Component {
  SKORRIN_COMPONENT(NavigationScope)
 public:
  UiEvent onCancel;
  static void Reflect(Reflector<NavigationScope>&) {}
};

/// A vertical list whose content scrolls inside the object's rectangle.
class ScrollList : public Component {
  SKORRIN_COMPONENT(ScrollList)
 public:
  Ref<UiRect> content;
  /// 0 at the top, 1 at the bottom.
  float scrollPosition = 0;
  void ScrollBy(float units);
  static void Reflect(Reflector<ScrollList>& r);
};

}  // namespace platform
