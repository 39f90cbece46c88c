/*
 * Lays out the widget trees of the canvases, routes pointer, key and pad input to them and turns
 * them into a list of quads. Layout works in canvas units with y up and stores each rectangle's
 * area; hit tests and drawing multiply those areas by scale() to get pixels, so they run Layout
 * first. HitTest and BuildDrawList share Walk, which is why the widget drawn last is also the one
 * a pointer hits. Pointer clicks, the submit key and the console all end in Activate. Pointer
 * state is kept per pointer id from Down to Up.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/GameObject.h"

namespace platform {

namespace {

// The system created last. Each system remembers the one before it, so they should be destroyed
// newest first for the chain to unwind.
UiSystem* currentUi = nullptr;

struct SpriteStore {
  std::unordered_map<std::string, SpriteImage> images;
  uint64_t version = 0;
};
// Built on first use, so sprites can be registered before any UiSystem exists.
SpriteStore& Sprites() {
  static SpriteStore store;
  return store;
}

// Returns the object's first component of the type, derived types included, or null. Components
// marked for destruction are skipped, but disabled ones are not: callers check enabled() where it
// matters.
template <class T>
T* Find(const GameObject& o) {
  for (const auto& c : o.components())
    if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->IsMarked()) return typed;
  return nullptr;
}

// The state a walk carries down the tree.
struct WalkState {
  // Passed by value on the way down, so a change made for one object reaches its descendants but
  // not its siblings. `clip` is in pixels and has a meaning only when `clipped` is set.
  float alpha = 1;
  bool blocks = true;
  bool clipped = false;
  UiRectArea clip;
};

// Areas that do not meet give an empty area rather than one with a negative size.
UiRectArea Intersect(const UiRectArea& a, const UiRectArea& b) {
  UiRectArea r{std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
  if (r.xMax < r.xMin) r.xMax = r.xMin;
  if (r.yMax < r.yMin) r.yMax = r.yMin;
  return r;
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

void SpriteLibrary::Register(std::string name, SpriteImage image) {
  // An image whose data does not match its size is ignored, and an earlier one of the same name
  // stays. A 2 by 3 image needs 24 bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    return;
  Sprites().images[std::move(name)] = std::move(image);
  ++Sprites().version;
}

// The pointer survives later registrations of other names. Registering the same name again changes
// the image behind it.
const SpriteImage* SpriteLibrary::Find(std::string_view name) {
  auto it = Sprites().images.find(std::string(name));
  return it == Sprites().images.end() ? nullptr : &it->second;
}

uint64_t SpriteLibrary::version() { return Sprites().version; }

void Gui::Label(float x, float y, float width, float height, std::string_view text, float fontSize, Color color,
                TextAnchor alignment) {
  UiSystem* ui = UiSystem::Current();
  if (!ui || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) return;
  // Callers count y down from the top, the label list counts up from the bottom: on a 1080 high
  // screen, y 10 with height 30 becomes 1040 to 1070.
  float h = static_cast<float>(ui->screenHeight_);
  ui->labels_.push_back({{x, h - y - height, x + width, h - y}, std::string(text), fontSize, color, alignment});
}

UiSystem::UiSystem() : previous_(currentUi) { currentUi = this; }
UiSystem::~UiSystem() {
  if (currentUi == this) currentUi = previous_;
}

UiSystem* UiSystem::Current() { return currentUi; }

void UiSystem::SetScreenSize(int width, int height) {
  // At least 1 in each direction, so the logarithms in scale() stay finite.
  screenWidth_ = std::max(1, width);
  screenHeight_ = std::max(1, height);
}

// This is the geometric mean: 3840x1080 has the ratios 2 and 1 and gives about 1.414.
float UiSystem::scale() const {
  // The log-average of the two ratios to 1920x1080.
  return std::exp((std::log(screenWidth_ / 1920.0f) + std::log(screenHeight_ / 1080.0f)) / 2);
}

// --- layout ------------------------------------------------------------------------------

void UiSystem::LayoutTree(GameObject& object, const UiRectArea& parentArea, Vector2 parentPivot) {
  // An object without a UiRect is transparent to the layout: its children are placed against the
  // area and pivot it was given.
  UiRectArea area = parentArea;
  Vector2 pivotPoint = parentPivot;
  if (UiRect* rect = Find<UiRect>(object)) {
    Transform& t = object.transform();
    Vector2 local{t.localPosition().x, t.localPosition().y};
    auto differs = [](Vector2 a, Vector2 b) { return a.x != b.x || a.y != b.y; };
    // A difference from what the last layout wrote means the transform was changed from outside.
    // The move is added to anchoredPosition, or the write further down would undo it.
    if (rect->laidOut_ && Finite(local) && differs(local, rect->writtenLocal_))
      rect->anchoredPosition += local - rect->writtenLocal_;  // code moved the widget's transform
    const float pw = parentArea.width(), ph = parentArea.height();
    // The anchors are fractions of the parent and sizeDelta adds to the span between them. In a
    // parent 1000 wide from 0, anchors 0 and 1 with sizeDelta -40 give a width of 960; with pivot
    // 0.5 the area runs from 20 to 980.
    float ax0 = parentArea.xMin + rect->anchorMin.x * pw, ax1 = parentArea.xMin + rect->anchorMax.x * pw;
    float ay0 = parentArea.yMin + rect->anchorMin.y * ph, ay1 = parentArea.yMin + rect->anchorMax.y * ph;
    float width = std::max(0.0f, ax1 - ax0 + rect->sizeDelta.x);
    float height = std::max(0.0f, ay1 - ay0 + rect->sizeDelta.y);
    Vector2 reference{ax0 + (ax1 - ax0) * rect->pivot.x, ay0 + (ay1 - ay0) * rect->pivot.y};
    // The content of a scroll list moves up as the list scrolls down.
    if (Transform* parent = t.parent())
      if (ScrollList* list = Find<ScrollList>(parent->gameObject()); list && list->content.Get() == rect) {
        // scrollPosition is a fraction of the part that does not fit: content 900 high in a window
        // of 300 at 0.5 moves up by 300. Content that fits is not moved.
        float overflow = height - parentArea.height();
        if (overflow > 0) reference.y += list->scrollPosition * overflow;
      }
    // A fresh copy whose transform was moved since it was copied was placed
    // through its transform: the transform holds the pivot relative to the
    // parent's pivot, so that is where it goes.
    if (!rect->laidOut_ && rect->copied_ && Finite(local) && differs(local, rect->copiedLocal_))
      rect->anchoredPosition = local - (reference - parentPivot);
    // Cleared on the first layout even if nothing moved; later moves are found through
    // writtenLocal_.
    rect->copied_ = false;
    pivotPoint = reference + rect->anchoredPosition;
    area = {pivotPoint.x - width * rect->pivot.x, pivotPoint.y - height * rect->pivot.y,
            pivotPoint.x + width * (1 - rect->pivot.x), pivotPoint.y + height * (1 - rect->pivot.y)};
    rect->area_ = area;
    // The transform holds the pivot relative to the parent's pivot. The exact value is remembered
    // in writtenLocal_, so the next layout can tell its own write from a move by code.
    Vector2 newLocal = pivotPoint - parentPivot;
    rect->writtenLocal_ = newLocal;
    rect->laidOut_ = true;
    if (local.x != newLocal.x || local.y != newLocal.y)
      t.SetLocalPosition({newLocal.x, newLocal.y, t.localPosition().z});
  }
  // Works on a copy of the child list, so the loop does not depend on the list staying as it is.
  for (Transform* child : std::vector<Transform*>(object.transform().children()))
    LayoutTree(child->gameObject(), area, pivotPoint);
}

void UiSystem::Layout() {
  if (!World::HasCurrent()) return;
  const float s = scale();
  // The screen in canvas units: 1280x720 has scale 2/3 and so measures 1920 by 1080.
  const UiRectArea screen{0, 0, screenWidth_ / s, screenHeight_ / s};
  // Every canvas lays out its own subtree; one inside another canvas is laid out
  // as a widget of the outer one.
  for (Canvas* canvas : World::Current().FindObjectsOfTypeIncludingInactive<Canvas>()) {
    GameObject* o = &canvas->gameObject();
    // With several canvases on one object, only the first lays it out.
    if (Find<Canvas>(*o) != canvas) continue;
    bool nested = false;
    for (Transform* up = o->transform().parent(); up && !nested; up = up->parent())
      nested = Find<Canvas>(up->gameObject()) != nullptr;
    if (nested) continue;
    Transform& t = o->transform();
    if (UiRect* rect = Find<UiRect>(*o)) {
      // A root canvas fills the screen whatever its own anchors and size say.
      rect->area_ = screen;
      rect->laidOut_ = true;
    }
    // The children's pivot origin is the screen's centre, so the canvas transform is put there to
    // match.
    Vector2 centre = screen.center();
    t.SetLocalPosition({centre.x, centre.y, t.localPosition().z});
    if (UiRect* rect = Find<UiRect>(*o)) rect->writtenLocal_ = centre;
    for (Transform* child : std::vector<Transform*>(t.children())) LayoutTree(child->gameObject(), screen, centre);
  }
}

// Visits every active object under every active canvas, in drawing order, with
// the canvas-group state that applies to it.
template <class Visit>
void UiSystem::Walk(Visit&& visit) {
  if (!World::HasCurrent()) return;
  std::vector<std::pair<Canvas*, size_t>> canvases;
  for (Canvas* c : World::Current().FindObjectsOfType<Canvas>())
    if (Find<Canvas>(c->gameObject()) == c) canvases.push_back({c, canvases.size()});
  // A stable sort keeps canvases of equal sortingOrder in the order they were found.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const auto& a, const auto& b) { return a.first->sortingOrder < b.first->sortingOrder; });
  const float s = scale();
  std::function<void(GameObject&, WalkState)> walk = [&](GameObject& o, WalkState state) {
    if (!o.activeInHierarchy()) return;
    if (CanvasGroup* group = Find<CanvasGroup>(o); group && group->enabled()) {
      // Nested groups multiply, so 0.5 inside 0.5 draws at 0.25. Blocking is combined with "and":
      // one group that lets pointers through does so for its whole subtree.
      state.alpha *= group->alpha();
      state.blocks = state.blocks && group->blocksRaycasts;
    }
    visit(o, state);
    // Set after the visit, so a scroll list clips its descendants but not its own graphics. A list
    // inside another gets the overlap of both windows.
    if (Find<ScrollList>(o))
      if (UiRect* rect = Find<UiRect>(o)) {
        const UiRectArea& a = rect->area();
        UiRectArea pixels{a.xMin * s, a.yMin * s, a.xMax * s, a.yMax * s};
        state.clip = state.clipped ? Intersect(state.clip, pixels) : pixels;
        state.clipped = true;
      }
    for (Transform* child : std::vector<Transform*>(o.transform().children())) walk(child->gameObject(), state);
  };
  for (auto& [canvas, order] : canvases) walk(canvas->gameObject(), WalkState{});
}

// --- pointer -------------------------------------------------------------------------------

Graphic* UiSystem::HitTest(Vector2 pixels) {
  // Returns the topmost graphic under a point given in pixels with y up, or null. Groups that let
  // pointers through and parts outside a scroll window do not count.
  if (!Finite(pixels)) return nullptr;
  Layout();
  const float s = scale();
  Graphic* top = nullptr;
  Walk([&](GameObject& o, const WalkState& state) {
    if (!state.blocks) return;
    UiRect* rect = Find<UiRect>(o);
    if (!rect) return;
    const UiRectArea& a = rect->area();
    UiRectArea px{a.xMin * s, a.yMin * s, a.xMax * s, a.yMax * s};
    if (!px.Contains(pixels) || (state.clipped && !state.clip.Contains(pixels))) return;
    // Walk goes in drawing order, so each match replaces the one before and the last is on top.
    for (const auto& c : o.components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->IsMarked() && g->raycastTarget) top = g;
  });
  return top;
}

// Climbs from the object to its nearest enabled button, so a label inside a button acts for it.
// The search ends after the object that carries the canvas. A button that is not interactable is
// still returned; callers check that themselves.
Button* UiSystem::ButtonFor(GameObject* object) const {
  for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
    if (Button* b = Find<Button>(t->gameObject()); b && b->enabled()) return b;
    if (Find<Canvas>(t->gameObject())) break;
  }
  return nullptr;
}

Button* UiSystem::ButtonAt(Vector2 pixels) {
  Graphic* hit = HitTest(pixels);
  return hit ? ButtonFor(&hit->gameObject()) : nullptr;
}

// True from a Down that landed on a graphic or a drop-down row until the Up of that pointer.
// Unknown pointers are not captured.
bool UiSystem::IsPointerCaptured(int64_t pointerId) const {
  auto it = captured_.find(pointerId);
  return it != captured_.end() && it->second;
}

void UiSystem::Dispatch(const PointerEvent& event) {
  switch (event.kind) {
    case PointerEvent::Kind::Down: {
      // An open drop-down's rows lie over everything; a press elsewhere closes it.
      bool chose = false;
      const float s = scale();
      Walk([&](GameObject& o, const WalkState& state) {
        Dropdown* d = Find<Dropdown>(o);
        UiRect* rect = Find<UiRect>(o);
        if (!d || !rect || !d->expanded || chose) return;
        const UiRectArea& a = rect->area();
        for (size_t i = 0; i < d->options.size() && state.blocks; ++i) {
          // Rows hang below the widget, each as high as it. For a widget from y 100 to 140, row 0
          // covers 60 to 100 and row 1 covers 20 to 60. BuildDrawList draws the same rows, so
          // change both together.
          float top = a.yMin - a.height() * static_cast<float>(i);
          UiRectArea row{a.xMin * s, (top - a.height()) * s, a.xMax * s, top * s};
          if (row.Contains(event.position)) {
            d->expanded = false;
            if (d->interactable) d->SetValue(static_cast<int>(i));
            chose = true;
            return;
          }
        }
        // A press on the widget itself leaves the list open: the click on release toggles it in
        // Activate, and closing it here would make that click open it again.
        if (!rect->area().Contains(event.position / s)) d->expanded = false;
      });
      // The press ends here, so a widget lying under the chosen row does not receive it.
      if (chose) {
        captured_[event.pointerId] = true;
        return;
      }
      Graphic* hit = HitTest(event.position);
      captured_[event.pointerId] = hit != nullptr;
      lastPointer_[event.pointerId] = event.position;
      // Pointer use hides the focus frame until a navigation key shows it again.
      focusVisible_ = false;
      if (!hit) return;
      // A slider takes the press and every drag after it.
      for (Transform* t = &hit->transform(); t; t = t->parent()) {
        if (Slider* slider = Find<Slider>(t->gameObject())) {
          // A slider that is not interactable ends this search but not the press, which can still
          // drag a list or reach a button.
          if (slider->interactable) {
            slider->SetFromCanvasX(event.position.x / scale());
            sliding_[event.pointerId] = Ref<Slider>(slider);
            focus_ = Ref<GameObject>(&slider->gameObject());
            return;
          }
          break;
        }
        if (Find<Canvas>(t->gameObject())) break;
      }
      // A drop-down chooses or opens; a scroll list may start a drag.
      for (Transform* t = &hit->transform(); t; t = t->parent())
        if (ScrollList* list = Find<ScrollList>(t->gameObject())) {
          dragging_[event.pointerId] = Ref<ScrollList>(list);
          break;
        }
      // Down only records the press. The click comes on Up, so sliding off the button calls it
      // off.
      if (Button* b = ButtonFor(&hit->gameObject()); b && b->IsInteractable()) {
        b->pressedBy_ = event.pointerId;
        pressed_[event.pointerId] = Ref<Button>(b);
      }
      break;
    }
    case PointerEvent::Kind::Move: {
      // A pointer that holds a slider does nothing else, even when the slider has been destroyed
      // and the Ref is empty.
      if (auto slide = sliding_.find(event.pointerId); slide != sliding_.end()) {
        if (Slider* slider = slide->second.Get()) slider->SetFromCanvasX(event.position.x / scale());
        break;
      }
      // Uses the previous position before it is overwritten below. The distance is turned into
      // canvas units: 30 pixels at scale 0.5 scroll by 60.
      auto last = lastPointer_.find(event.pointerId);
      if (auto drag = dragging_.find(event.pointerId); drag != dragging_.end() && last != lastPointer_.end())
        if (ScrollList* list = drag->second.Get()) list->ScrollBy((event.position.y - last->second.y) / scale());
      lastPointer_[event.pointerId] = event.position;
      break;
    }
    case PointerEvent::Kind::Up: {
      // This pointer's state is dropped first, because the returns below must not leave a drag or
      // a slide behind.
      dragging_.erase(event.pointerId);
      sliding_.erase(event.pointerId);
      lastPointer_.erase(event.pointerId);
      captured_.erase(event.pointerId);
      auto it = pressed_.find(event.pointerId);
      if (it == pressed_.end()) return;
      Button* b = it->second.Get();
      // The press is cleared before Activate runs, so the click's handlers already find the button
      // released.
      pressed_.erase(it);
      if (!b) return;
      b->pressedBy_ = Button::NoPointer;
      // The click counts only if the pointer is released over the same button and that button
      // still takes input.
      Graphic* hit = HitTest(event.position);
      if (hit && ButtonFor(&hit->gameObject()) == b && b->IsInteractable()) {
        focus_ = Ref<GameObject>(&b->gameObject());
        Activate(*b);
      }
      break;
    }
  }
}

void UiSystem::OnInput() {
  // The renderer draws the interface before OnGui runs, so a frame shows the
  // labels of the frame before.
  shownLabels_ = std::move(labels_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before new labels
  // are added.
  labels_.clear();
}

// The shared end of clicks from pointers, keys and the console. The drop-down, toggle or key field
// on the object changes first and button.Click() comes last, so click handlers see the new state.
void UiSystem::Activate(Button& button) {
  GameObject& o = button.gameObject();
  if (Dropdown* d = Find<Dropdown>(o); d && d->interactable) {
    d->expanded = !d->expanded;
    // Keys start from the current choice when the list opens.
    d->highlighted = d->value();
  }
  if (Toggle* toggle = Find<Toggle>(o); toggle && toggle->interactable) toggle->SetIsOn(!toggle->isOn());
  if (KeyCapture* capture = Find<KeyCapture>(o)) capture->StartListening();
  button.Click();
}

KeyCapture* UiSystem::listeningCapture() const {
  if (!World::HasCurrent()) return nullptr;
  for (KeyCapture* capture : World::Current().FindObjectsOfType<KeyCapture>())
    if (capture->listening()) return capture;
  return nullptr;
}

// Tells others which keys the interface took. The list holds until the next OnPointerEvents clears
// it.
bool UiSystem::ConsumedKey(Key key) const { return std::find(consumed_.begin(), consumed_.end(), key) != consumed_.end(); }

// A listening key field takes the frame's first key, mouse button or wheel
// turn; Esc (or the pad's East) cancels. True when it took the input.
bool UiSystem::FeedCapture(KeyCapture& capture) {
  // Tested before the loop over the keys, so Escape cancels and cannot be bound here.
  if (Input::GetKeyDown(Key::Escape) || Input::GetControllerButtonDown(ControllerButton::East) ||
      Input::GetControllerButtonDown(ControllerButton::Back)) {
    consumed_.push_back(Key::Escape);
    capture.Cancel();
    return true;
  }
  // Depends on the order of the Key enum: values below Key::A cannot be captured. If several keys
  // go down in one frame, the lowest value wins.
  for (int k = static_cast<int>(Key::A); k < static_cast<int>(Key::Count); ++k)
    if (Input::GetKeyDown(static_cast<Key>(k))) {
      consumed_.push_back(static_cast<Key>(k));
      capture.Capture(InputBinding::OfKey(static_cast<Key>(k)));
      return true;
    }
  for (MouseButton b : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
    if (Input::GetMouseButtonDown(b)) {
      capture.Capture(InputBinding::OfMouse(b));
      return true;
    }
  if (float wheel = Input::mouseScroll(); wheel != 0) {
    // Only the direction of the turn is bound, not its amount.
    capture.Capture(InputBinding::Wheel(wheel > 0));
    return true;
  }
  return false;
}

void UiSystem::OnPointerEvents() {
  // The order matters: fresh areas first, then pointer events, the wheel and at last the keys,
  // which thus act on what the pointers changed.
  Layout();
  consumed_.clear();
  // While a key field listens, the frame's input is its own.
  if (KeyCapture* capture = listeningCapture()) {
    // Looked up before any event is handled, so the click or key that starts a field listening is
    // not captured by that field in the same call. Other widgets get no input while it listens.
    FeedCapture(*capture);
    return;
  }
  for (const PointerEvent& event : Input::PointerEvents()) Dispatch(event);
  if (float wheel = Input::mouseScroll(); wheel != 0)
    if (Graphic* hit = HitTest(Input::mousePosition()))
      for (Transform* t = &hit->transform(); t; t = t->parent())
        if (ScrollList* list = Find<ScrollList>(t->gameObject())) {
          // A positive wheel value scrolls back towards the top, 60 canvas units per step, in the
          // nearest list around the graphic under the mouse.
          list->ScrollBy(-wheel * 60);
          break;
        }
  Navigate();
}

// --- keys and pads ---------------------------------------------------------------------------

void UiSystem::Navigate() {
  if (!World::HasCurrent()) return;
  // The topmost scope that is shown and takes input.
  // (From the index of scopes, in scene order: the last one shown wins.)
  NavigationScope* scope = nullptr;
  const std::vector<NavigationScope*> scopes = World::Current().FindObjectsOfType<NavigationScope>();
  for (auto it = scopes.rbegin(); it != scopes.rend() && !scope; ++it) {
    // A scope is out when it or an ancestor has an enabled group that is fully transparent or lets
    // pointers through.
    bool shown = true;
    for (const Transform* t = &(*it)->transform(); t && shown; t = t->parent())
      if (CanvasGroup* g = Find<CanvasGroup>(t->gameObject()); g && g->enabled() && (g->alpha() <= 0 || !g->blocksRaycasts))
        shown = false;
    if (shown) scope = *it;
  }
  scope_ = Ref<NavigationScope>(scope);
  if (!scope) {
    // With no scope in charge the focus is dropped, so it cannot reappear on a widget of a closed
    // screen.
    focus_.Reset();
    return;
  }
  // Its buttons and sliders in layout order.
  std::vector<GameObject*> items;
  // Collects in tree order, parents before children, which is the order up and down step through.
  // Inactive or hidden branches are left out whole.
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    if (CanvasGroup* g = Find<CanvasGroup>(o); g && g->enabled() && (!g->blocksRaycasts || g->alpha() <= 0)) return;
    Button* b = Find<Button>(o);
    Slider* s = Find<Slider>(o);
    if ((b && b->enabled() && b->IsInteractable()) || (s && s->enabled() && s->interactable)) items.push_back(&o);
    for (Transform* child : o.transform().children()) collect(child->gameObject());
  };
  collect(scope->gameObject());

  // Turns a stick into single steps. It fires beyond 0.6 and rearms only below 0.3, so 0.7, 0.5,
  // 0.7 is one step, while 0.7, 0.2, 0.7 is two. A jump straight to the other side fires at once.
  auto stickStep = [](float value, int& latched) {
    int now = value > 0.6f ? 1 : value < -0.6f ? -1 : 0;
    if (std::fabs(value) < 0.3f) latched = 0;
    if (now != 0 && now != latched) {
      latched = now;
      return now;
    }
    return 0;
  };
  // Read before the early return below, so the latches also rearm in frames without a step.
  const int stickY = stickStep(Input::GetControllerAxis(ControllerAxis::LeftY), stickStepY_);
  const int stickX = stickStep(Input::GetControllerAxis(ControllerAxis::LeftX), stickStepX_);
  const bool shift = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
  const bool up = Input::GetKeyDown(Key::Up) || (Input::GetKeyDown(Key::Tab) && shift) ||
                  Input::GetControllerButtonDown(ControllerButton::DpadUp) || stickY < 0;
  const bool down = Input::GetKeyDown(Key::Down) || (Input::GetKeyDown(Key::Tab) && !shift) ||
                    Input::GetControllerButtonDown(ControllerButton::DpadDown) || stickY > 0;
  const bool left = Input::GetKeyDown(Key::Left) || Input::GetControllerButtonDown(ControllerButton::DpadLeft) || stickX < 0;
  const bool right =
      Input::GetKeyDown(Key::Right) || Input::GetControllerButtonDown(ControllerButton::DpadRight) || stickX > 0;
  const bool submit = Input::GetKeyDown(Key::Enter) || Input::GetControllerButtonDown(ControllerButton::South);
  const bool cancel = Input::GetKeyDown(Key::Escape) || Input::GetControllerButtonDown(ControllerButton::East) ||
                      Input::GetControllerButtonDown(ControllerButton::Back);
  if (!(up || down || left || right || submit || cancel)) return;
  // While the keyboard is captured elsewhere, only cancel gets through.
  if (Input::keyboardCaptured() && !cancel) return;

  // An open list answers first, wherever the focus is.
  Dropdown* open = nullptr;
  std::function<void(GameObject&)> findOpen = [&](GameObject& o) {
    if (!o.activeInHierarchy() || open) return;
    if (Dropdown* d = Find<Dropdown>(o); d && d->expanded) open = d;
    for (Transform* child : o.transform().children()) findOpen(child->gameObject());
  };
  findOpen(scope->gameObject());
  // Pad buttons are recorded as the key they stand for, so South counts as Enter and East or Back
  // as Escape.
  auto consume = [&] {
    if (submit) consumed_.push_back(Key::Enter);
    if (cancel) consumed_.push_back(Key::Escape);
  };
  consume();
  if (open) {
    const int count = static_cast<int>(open->options.size());
    if (cancel) open->expanded = false;
    // The highlight stops at both ends instead of wrapping, and only submit turns it into the
    // value. Cancel closes the list and leaves the value alone.
    if (count > 0 && (up || down)) open->highlighted = std::clamp(open->highlighted + (down ? 1 : -1), 0, count - 1);
    if (submit) {
      open->expanded = false;
      if (open->interactable) open->SetValue(open->highlighted);
    }
    focusVisible_ = true;
    return;
  }
  if (cancel) {
    scope->onCancel.Invoke();
    return;
  }
  if (items.empty()) return;
  // The focused object may be gone, hidden or in another scope; then it is not found and the focus
  // starts again at the first item.
  auto at = std::find(items.begin(), items.end(), focus_.Get());
  focusVisible_ = true;
  if (at == items.end()) {
    // The first key only shows where the focus starts.
    focus_ = Ref<GameObject>(items.front());
    // Submit goes on and activates that first item at once, while the other keys stop here.
    if (!submit) return;
    at = items.begin();
  }
  GameObject& current = **at;
  if (up || down) {
    const ptrdiff_t n = static_cast<ptrdiff_t>(items.size());
    // Wraps at both ends; adding n keeps the sum from going negative. With 3 items, up from 0
    // gives (0 - 1 + 3) % 3 = 2.
    ptrdiff_t index = (at - items.begin() + (down ? 1 : -1) + n) % n;
    focus_ = Ref<GameObject>(items[static_cast<size_t>(index)]);
    // Keep the focus inside a scrolling list's window.
    GameObject& f = *items[static_cast<size_t>(index)];
    for (Transform* t = f.transform().parent(); t; t = t->parent())
      if (ScrollList* list = Find<ScrollList>(t->gameObject())) {
        UiRect* fr = Find<UiRect>(f);
        UiRect* lr = Find<UiRect>(t->gameObject());
        if (fr && lr) {
          // Scrolls just far enough to show the item. Its bottom at 80 under a window bottom at
          // 100 scrolls by 20; its top at 330 over a window top at 300 scrolls by -30.
          if (fr->area().yMin < lr->area().yMin) list->ScrollBy(lr->area().yMin - fr->area().yMin);
          else if (fr->area().yMax > lr->area().yMax) list->ScrollBy(lr->area().yMax - fr->area().yMax);
          // Updates the areas, as scrolling by itself does not move them.
          Layout();
        }
        break;
      }
    return;
  }
  if (left || right) {
    if (Slider* s = Find<Slider>(current)) s->Nudge(right ? 1 : -1);
    // The next value is passed on without a range check: left at value 0 asks SetValue for -1.
    if (Dropdown* d = Find<Dropdown>(current); d && d->interactable) d->SetValue(d->value() + (right ? 1 : -1));
    // Right switches on and left switches off, so repeating a direction does not flip the toggle
    // back.
    if (Toggle* t = Find<Toggle>(current); t && t->interactable) t->SetIsOn(right);
    return;
  }
  if (submit)
    if (Button* b = Find<Button>(current); b && b->IsInteractable()) Activate(*b);
}

void UiSystem::OnEndFrame() {
  // Buttons pressed by a pointer whose button vanished let go.
  std::erase_if(pressed_, [](const auto& entry) { return !entry.second; });
}

// --- the console's finger ------------------------------------------------------------------

std::string UiSystem::WhyNotClickable(const GameObject& object) const {
  // Returns the first reason that stops a click, or an empty string. It does not look at the
  // screen position, so a covered or scrolled-out button still counts as clickable here.
  if (!object.activeInHierarchy()) return object.name() + " is inactive";
  Button* b = Find<Button>(object);
  if (!b) return object.name() + " has no button";
  if (!b->enabled()) return "the button of " + object.name() + " is disabled";
  if (!b->interactable) return "the button of " + object.name() + " is not interactable";
  // Checks the groups from the object up to the root, and the nearest one that forbids the click
  // is named.
  for (const Transform* t = &object.transform(); t; t = t->parent())
    if (CanvasGroup* g = Find<CanvasGroup>(t->gameObject()); g && g->enabled()) {
      if (!g->interactable) return "canvas group " + t->gameObject().name() + " forbids interaction";
      if (!g->blocksRaycasts) return "canvas group " + t->gameObject().name() + " lets pointers through";
    }
  return "";
}

std::string UiSystem::Press(GameObject& object, int64_t pointer) {
  if (std::string why = WhyNotClickable(object); !why.empty()) return why;
  // Cannot be null here, because the check above has already found the button.
  Button* b = Find<Button>(object);
  b->pressedBy_ = pointer;
  pressed_[pointer] = Ref<Button>(b);
  return "";
}

std::string UiSystem::Release(GameObject& object, int64_t pointer) {
  Button* b = Find<Button>(object);
  auto it = pressed_.find(pointer);
  if (!b || it == pressed_.end() || it->second.Get() != b) return object.name() + " is not pressed";
  // Lets go before checking again, so a refused release does not leave the button held down.
  pressed_.erase(it);
  b->pressedBy_ = Button::NoPointer;
  // Checked anew because frames may have run since the press, as the console's hold does, and the
  // button may have been disabled meanwhile.
  if (std::string why = WhyNotClickable(object); !why.empty()) return why;
  Activate(*b);
  return "";
}

// Press and release with nothing in between, so the click passes the same checks as a held press.
std::string UiSystem::Click(GameObject& object) {
  if (std::string why = Press(object); !why.empty()) return why;
  return Release(object);
}

// --- drawing -------------------------------------------------------------------------------

std::vector<UiQuad> UiSystem::BuildDrawList() {
  // Quads are returned in drawing order, later ones on top: widgets, open drop-down lists, the
  // focus frame, then labels.
  Layout();
  std::vector<UiQuad> quads;
  const float s = scale();
  FontAtlas& font = FontAtlas::Shared();
  auto emitText = [&](const std::string& text, const UiRectArea& box, const TextStyle& style, Color color,
                      const WalkState* state) {
    if (text.empty() || color.a <= 0) return;
    // Passing the scale as the density rasterises glyphs at screen size: font size 32 at scale 0.5
    // uses 16 pixel glyphs. The layout comes back in canvas units and is multiplied by s below.
    TextLayout layout = font.Layout(text, {box.width(), box.height()}, style, s);
    for (const PlacedGlyph& g : layout.glyphs) {
      UiQuad q;
      q.rect = {(box.xMin + g.min.x) * s, (box.yMin + g.min.y) * s, (box.xMin + g.max.x) * s, (box.yMin + g.max.y) * s};
      q.uvMin = g.uvMin;
      q.uvMax = g.uvMax;
      q.color = color;
      q.texture = UiQuad::Texture::Font;
      if (state && state->clipped) {
        q.clipped = true;
        q.clip = state->clip;
      }
      quads.push_back(q);
    }
  };
  struct OpenList {
    Dropdown* list;
    UiRectArea area;
    float alpha;
  };
  std::vector<OpenList> openLists;
  Walk([&](GameObject& o, const WalkState& state) {
    UiRect* rect = Find<UiRect>(o);
    // A fully transparent object draws nothing, and its open list is skipped as well.
    if (!rect || state.alpha <= 0) return;
    const UiRectArea& a = rect->area();
    Button* button = Find<Button>(o);
    // Components draw in the order they have on the object, so an image listed after a text covers
    // it.
    for (const auto& c : o.components()) {
      if (!c->enabled() || c->IsMarked()) continue;
      if (auto* image = dynamic_cast<Image*>(c.get())) {
        Color tint = image->color;
        // The button's state tints the images on its own object; texts and children keep their
        // colour.
        if (button) {
          Color b = button->CurrentTint();
          tint = {tint.r * b.r, tint.g * b.g, tint.b * b.b, tint.a * b.a};
        }
        tint.a *= state.alpha;
        if (tint.a <= 0) continue;
        // The fill cuts from the right, and uvMax is cut by the same share: 0.25 shows the left
        // quarter of the sprite instead of squeezing the whole one. A value that is not finite
        // counts as full.
        float fill = std::isfinite(image->fillAmount) ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
        UiQuad q;
        q.rect = {a.xMin * s, a.yMin * s, (a.xMin + a.width() * fill) * s, a.yMax * s};
        q.uvMax = {fill, 1};
        q.color = tint;
        // An unknown sprite name falls back to a plain quad in the tint colour.
        if (!image->sprite.empty() && SpriteLibrary::Find(image->sprite)) {
          q.texture = UiQuad::Texture::Sprite;
          q.sprite = image->sprite;
        }
        q.clipped = state.clipped;
        q.clip = state.clip;
        quads.push_back(q);
      } else if (auto* text = dynamic_cast<Text*>(c.get())) {
        Color color = text->color;
        color.a *= state.alpha;
        emitText(text->text, a, TextStyle{text->fontSize, text->alignment, text->wrap, text->lineSpacing}, color,
                 &state);
      }
    }
    // An open drop-down lists its options below itself, over everything
    // else on the canvases (drawn after the walk).
    if (Dropdown* d = Find<Dropdown>(o); d && d->expanded) openLists.push_back({d, a, state.alpha});
  });
  for (const OpenList& open : openLists) {
    Dropdown* d = open.list;
    const UiRectArea& a = open.area;
    const float rowHeight = a.height();
    for (size_t i = 0; i < d->options.size(); ++i) {
      UiRectArea row{a.xMin, a.yMin - rowHeight * static_cast<float>(i + 1), a.xMax, a.yMin - rowHeight * static_cast<float>(i)};
      UiQuad q;
      q.rect = {row.xMin * s, row.yMin * s, row.xMax * s, row.yMax * s};
      // The highlight shows only while keys or a pad are in use; otherwise just the current value
      // is marked in grey.
      const bool pointed = focusVisible_ && static_cast<int>(i) == d->highlighted;
      q.color = pointed                                 ? Color{1, 0.78f, 0.3f, open.alpha}
                : static_cast<int>(i) == d->value() ? Color{0.85f, 0.85f, 0.85f, open.alpha}
                                                    : Color{1, 1, 1, open.alpha};
      quads.push_back(q);
      // Without a walk state the row text is not clipped, so a list can hang out of a scroll
      // window.
      emitText(d->options[i], row, TextStyle{rowHeight * 0.5f, TextAnchor::MiddleCenter, false, 1},
               Color{0.1f, 0.1f, 0.1f, open.alpha}, nullptr);
    }
  }
  // The focus frame of keys and pads.
  if (GameObject* f = focus_.Get(); f && focusVisible_ && f->activeInHierarchy())
    if (UiRect* rect = Find<UiRect>(*f)) {
      const UiRectArea& a = rect->area();
      // In pixels, so the frame has the same thickness at any scale.
      const float w = 5;
      const Color amber{1, 0.78f, 0.3f, 1};
      // The bottom and top strips are longer by w at both ends and fill the corners; the side
      // strips fit between them without overlap.
      for (UiRectArea edge : {UiRectArea{a.xMin * s - w, a.yMin * s - w, a.xMax * s + w, a.yMin * s},
                              UiRectArea{a.xMin * s - w, a.yMax * s, a.xMax * s + w, a.yMax * s + w},
                              UiRectArea{a.xMin * s - w, a.yMin * s, a.xMin * s, a.yMax * s},
                              UiRectArea{a.xMax * s, a.yMin * s, a.xMax * s + w, a.yMax * s}}) {
        UiQuad q;
        q.rect = edge;
        q.color = amber;
        quads.push_back(q);
      }
    }
  // Immediate-mode labels are in pixels already.
  for (const Label& label : shownLabels_) {
    // Density 1 makes one layout unit one pixel, so labels do not scale with the canvases.
    TextLayout layout = font.Layout(label.text, {label.rect.width(), label.rect.height()},
                                    TextStyle{label.fontSize, label.alignment, true, 1}, 1.0f);
    for (const PlacedGlyph& g : layout.glyphs) {
      UiQuad q;
      q.rect = {label.rect.xMin + g.min.x, label.rect.yMin + g.min.y, label.rect.xMin + g.max.x,
                label.rect.yMin + g.max.y};
      q.uvMin = g.uvMin;
      q.uvMax = g.uvMax;
      q.color = label.color;
      q.texture = UiQuad::Texture::Font;
      quads.push_back(q);
    }
  }
  return quads;
}

}  // namespace platform
