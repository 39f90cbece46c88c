/*
 * Gives the widgets their behaviour: values are clamped or snapped, linked captions, fill bars and
 * check marks are brought in line, and handlers then hear of the change. Dropdown, Slider and
 * Toggle share one pattern, in which a WithoutNotify setter stores and shows the value and the
 * plain setter wraps it, calling handlers only when the stored value changed. KeyCapture instead
 * moves between idle and listening, and ScrollList turns distances into a 0 to 1 position. The
 * Reflect methods register fields, properties and operations by name.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

UiRect::UiRect(const UiRect& other)
    : Component(other),
      anchorMin(other.anchorMin),
      anchorMax(other.anchorMax),
      pivot(other.pivot),
      anchoredPosition(other.anchoredPosition),
      sizeDelta(other.sizeDelta),
      area_(other.area_),
      copied_(true) {
  // Copies are only made of rectangles on objects (Instantiate), whose
  // transform the copy takes over unchanged.
  Vector3 local = other.transform().localPosition();
  copiedLocal_ = {local.x, local.y};
}

void UiRect::Reflect(Reflector<UiRect>& r) {
  r.Field("anchorMin", &UiRect::anchorMin)
      .Field("anchorMax", &UiRect::anchorMax)
      .Field("pivot", &UiRect::pivot)
      .Field("anchoredPosition", &UiRect::anchoredPosition)
      .Field("sizeDelta", &UiRect::sizeDelta)
      .Property("size", &UiRect::size);
}

void Canvas::Reflect(Reflector<Canvas>& r) {
  r.Field("sortingOrder", &Canvas::sortingOrder).Field("referenceResolution", &Canvas::referenceResolution);
}

void CanvasGroup::SetAlpha(float alpha) {
  // The finite check comes first because clamp would let NaN through; NaN and infinities become 0.
  alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

void CanvasGroup::Reflect(Reflector<CanvasGroup>& r) {
  r.Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

void Image::Reflect(Reflector<Image>& r) {
  r.Field("color", &Image::color)
      .Field("raycastTarget", &Image::raycastTarget)
      .Field("sprite", &Image::sprite)
      .Field("fillAmount", &Image::fillAmount);
}

void Text::Reflect(Reflector<Text>& r) {
  r.Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("wrap", &Text::wrap)
      .Field("raycastTarget", &Text::raycastTarget);
}

void UiEvent::Invoke() const {
  // A handler may rebind the list (clear and add); run the handlers as they were.
  std::vector<Handler> handlers = handlers_;
  // A handler added during the run waits for the next Invoke, and one removed during it still
  // runs.
  for (const Handler& handler : handlers)
    if (handler) handler();
}

// Climbs from the button's own object to the root. One enabled CanvasGroup with interactable off
// anywhere on that path blocks the button, and a nearer group cannot override it.
bool Button::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (auto* group = dynamic_cast<const CanvasGroup*>(c.get()); group && group->enabled() && !group->interactable)
        return false;
  return true;
}

Color Button::CurrentTint() const {
  if (!IsInteractable()) return disabledColor;
  return isPressed() ? pressedColor : normalColor;
}

void Button::Reflect(Reflector<Button>& r) {
  r.Field("interactable", &Button::interactable).Property("isPressed", &Button::isPressed).Op("Click", &Button::Click);
}

// With three options, 7 becomes 2 and -1 becomes 0; an empty list gives 0. The caption is
// rewritten even when the index stays the same.
void Dropdown::SetValueWithoutNotify(int value) {
  value_ = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
  RefreshShownValue();
}

void Dropdown::SetValue(int value) {
  int before = value_;
  SetValueWithoutNotify(value);
  // Compared after clamping: with three options and index 2 selected, SetValue(9) ends at 2 again
  // and calls nobody.
  if (value_ == before) return;
  auto handlers = onValueChanged;
  for (auto& handler : handlers)
    if (handler) handler(value_);
}

// The options can shrink after the index was stored, so the range is checked again here; an index
// past the end shows an empty caption and is itself left as it was.
void Dropdown::RefreshShownValue() {
  if (Text* caption = captionText.Get())
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "";
}

void Dropdown::Reflect(Reflector<Dropdown>& r) {
  r.Field("options", &Dropdown::options)
      .Field("interactable", &Dropdown::interactable)
      .Field("expanded", &Dropdown::expanded)
      .Property("value", &Dropdown::value)
      .Op("SetValue", &Dropdown::SetValue)
      .Op("SetValueWithoutNotify", &Dropdown::SetValueWithoutNotify);
}

float Slider::normalizedValue() const {
  const float range = maxValue - minValue;
  // The range test also prevents a division by zero when both limits are equal.
  return range > 0 ? std::clamp((value_ - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void Slider::SetValueWithoutNotify(float value) {
  if (!std::isfinite(value)) return;
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  // Steps count from the lower limit, not from zero: limits 1 to 10 with step 4 turn 6 into 5.
  // Rounding can overshoot, hence the second clamp: limits 0 to 10 with step 4 take 10 to 12, then
  // back to 10.
  if (step > 0) value = std::clamp(lo + std::round((value - lo) / step) * step, lo, hi);
  value_ = value;
  Refresh();
}

void Slider::SetValue(float value) {
  const float before = value_;
  SetValueWithoutNotify(value);
  if (value_ == before) return;
  // Iterates over a copy so that a handler may change the list while it runs.
  auto handlers = onValueChanged;
  for (auto& handler : handlers)
    if (handler) handler(value_);
}

void Slider::Nudge(int direction) {
  // Without a step, one nudge is a twentieth of the range, so 5 on a slider from 0 to 100. Only
  // the sign of direction counts.
  const float amount = step > 0 ? step : (maxValue - minValue) / 20;
  SetValue(value_ + amount * static_cast<float>(direction > 0 ? 1 : direction < 0 ? -1 : 0));
}

// Needs a track that has been laid out, as a zero width is ignored. With the left edge at 100 and
// a width of 200, x = 150 gives a quarter of the range; an x beyond either end gives that end's
// limit.
void Slider::SetFromCanvasX(float x) {
  UiRect* track = gameObject().GetComponent<UiRect>();
  if (!track || track->area().width() <= 0 || !std::isfinite(x)) return;
  const float t = std::clamp((x - track->area().xMin) / track->area().width(), 0.0f, 1.0f);
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::Refresh() {
  if (UiRect* bar = fill.Get()) {
    // The fill stretches from the track's left edge to the value.
    bar->anchorMin = {0, 0};
    // Only the right anchor carries the value: 15 between 10 and 20 puts it at 0.5.
    bar->anchorMax = {normalizedValue(), 1};
    bar->pivot = {0, 0.5f};
    bar->sizeDelta = {0, 0};
    bar->anchoredPosition = {0, 0};
  }
  if (Text* readout = valueText.Get()) {
    if (format) {
      readout->text = format(value_);
    } else {
      // Rounds the display only: 2.5 reads "3" while value_ stays 2.5.
      readout->text = std::to_string(static_cast<long long>(std::lround(value_)));
    }
  }
}

void Slider::Reflect(Reflector<Slider>& r) {
  r.Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("step", &Slider::step)
      .Field("interactable", &Slider::interactable)
      .Property("value", &Slider::value)
      .Op("SetValue", &Slider::SetValue)
      .Op("Nudge", &Slider::Nudge);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (GameObject* mark = checkmark.Get()) mark->SetActive(on);
}

void Toggle::SetIsOn(bool on) {
  // Returns before touching the check mark, so only SetIsOnWithoutNotify can bring the mark back
  // in line when the state is unchanged.
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  auto handlers = onValueChanged;
  for (auto& handler : handlers)
    if (handler) handler(isOn_);
}

void Toggle::Reflect(Reflector<Toggle>& r) {
  r.Field("interactable", &Toggle::interactable).Property("isOn", &Toggle::isOn, &Toggle::SetIsOn);
}

void KeyCapture::StartListening() {
  // A second start would save the prompt as the old caption, and Cancel could then no longer
  // restore the real one.
  if (listening_) return;
  listening_ = true;
  if (Text* text = caption.Get()) {
    shownBefore_ = text->text;
    text->text = prompt;
  }
}

void KeyCapture::Cancel() {
  if (!listening_) return;
  // Cleared before the callback runs, so onCancelled may start listening again.
  listening_ = false;
  if (Text* text = caption.Get()) text->text = shownBefore_;
  if (onCancelled) onCancelled();
}

// Keeps only the caption text; the binding itself goes to onCaptured, which has to store it.
void KeyCapture::Capture(InputBinding binding) {
  if (!listening_) return;
  listening_ = false;
  if (Text* text = caption.Get()) text->text = KeyMap::Name(binding);
  if (onCaptured) onCaptured(binding);
}

void KeyCapture::Reflect(Reflector<KeyCapture>& r) {
  r.Property("listening", &KeyCapture::listening)
      .Op("StartListening", &KeyCapture::StartListening)
      .Op("Cancel", &KeyCapture::Cancel);
}

void ScrollList::ScrollBy(float units) {
  UiRect* list = gameObject().GetComponent<UiRect>();
  UiRect* inner = content.Get();
  if (!list || !inner || !std::isfinite(units)) return;
  // The overflow is the distance the content can travel. Content 500 high in a list of 300 leaves
  // 200, so scrolling by 50 units adds 0.25 to the position.
  float overflow = inner->size().y - list->size().y;
  if (overflow <= 0) {
    scrollPosition = 0;
    return;
  }
  scrollPosition = std::clamp(scrollPosition + units / overflow, 0.0f, 1.0f);
}

void ScrollList::Reflect(Reflector<ScrollList>& r) {
  r.Field("scrollPosition", &ScrollList::scrollPosition).Op("ScrollBy", &ScrollList::ScrollBy);
}

}  // namespace platform
