/*
 * Points at things in the world with arrow widgets on a canvas. Sixteen arrow images are drawn
 * once and registered by name, so a widget is turned by swapping its sprite rather than by
 * rotating it. Both components work in OnLateUpdate: they take the main camera, turn a world
 * position into an angle and an offset from the centre, and pass both to Place. Off-screen arrows
 * are kept and reused between frames, while a damage marker's widget is made with the marker and
 * destroyed once it has faded.
 */
#include "platform/kit/Indicators.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

constexpr float Degrees = 57.2957795f;

// A filled arrow head pointing along `angle` on a transparent square.
void MakeArrows() {
  // Both MakeArrowWidget and ArrowSprite come through here, so whichever runs first registers the
  // sprites and later calls return at once.
  static bool made = false;
  if (made) return;
  made = true;
  const int size = 64;
  for (int i = 0; i < 16; ++i) {
    const float a = static_cast<float>(i) * 22.5f / Degrees;
    const float cx = std::cos(a), cy = std::sin(a);
    SpriteImage image;
    image.width = image.height = size;
    image.rgba.assign(static_cast<size_t>(size * size * 4), 0);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Arrow space: u along the direction, v across it; y up (rows count from the top).
        float px = (x + 0.5f) / size * 2 - 1, py = 1 - (y + 0.5f) / size * 2;
        // Rotates the pixel into the arrow's own axes. For i = 4 the angle is 90 degrees, so u =
        // py and v = -px, and the tip lands at the top of the image.
        float u = px * cx + py * cy, v = -px * cy + py * cx;
        // The head narrows from a half width of 0.79 at u = -0.2 to nothing at u = 0.85. Every
        // corner of head and tail stays within 0.85 of the centre, so no rotation clips the arrow
        // at the image's edge.
        bool head = u > -0.2f && u < 0.85f && std::fabs(v) < (0.85f - u) * 0.75f;
        bool tail = u > -0.8f && u <= -0.2f && std::fabs(v) < 0.18f;
        if (head || tail) {
          uint8_t* p = &image.rgba[static_cast<size_t>((y * size + x) * 4)];
          p[0] = p[1] = p[2] = p[3] = 255;
        }
      }
    SpriteLibrary::Register("arrow_" + std::to_string(i), std::move(image));
  }
}

GameObject& MakeArrowWidget(GameObject& parent, const char* name, float size, Color color) {
  MakeArrows();
  GameObject& o = parent.world().CreateObject(name, &parent);
  UiRect& r = o.AddComponent<UiRect>();
  r.sizeDelta = {size, size};
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = false;
  image.sprite = "arrow_0";
  return o;
}

// A widget lacking either component just skips that half of the placement.
void Place(GameObject& widget, Vector2 fromCentre, float angle) {
  if (UiRect* r = widget.GetComponent<UiRect>()) r->anchoredPosition = fromCentre;
  if (Image* image = widget.GetComponent<Image>()) image->sprite = ArrowSprite(angle);
}

}  // namespace

const char* ArrowSprite(float angleDegrees) {
  static const char* names[16] = {"arrow_0", "arrow_1", "arrow_2",  "arrow_3",  "arrow_4",  "arrow_5",
                                  "arrow_6", "arrow_7", "arrow_8",  "arrow_9",  "arrow_10", "arrow_11",
                                  "arrow_12", "arrow_13", "arrow_14", "arrow_15"};
  MakeArrows();
  // NaN or infinity would give no usable table index, so it counts as 0, pointing right.
  if (!std::isfinite(angleDegrees)) angleDegrees = 0;
  // fmod keeps the sign, so -90 stays -90 and is lifted to 270, which is arrow_12. The final % 16
  // is for angles just short of a full turn: 355 / 22.5 rounds to 16 and wraps to arrow_0.
  float a = std::fmod(angleDegrees, 360.0f);
  if (a < 0) a += 360;
  return names[static_cast<int>(std::lround(a / 22.5f)) % 16];
}

// --- off-screen arrows ---------------------------------------------------------------------

void OffScreenIndicator::AddTarget(GameObject& target) {
  // A target added twice is kept once, so it never gets two arrows.
  for (const auto& t : targets_)
    if (t.Get() == &target) return;
  targets_.emplace_back(&target);
}

void OffScreenIndicator::RemoveTarget(GameObject& target) {
  std::erase_if(targets_, [&](const Ref<GameObject>& t) { return !t || t.Get() == &target; });
}

int OffScreenIndicator::targetCount() const {
  return static_cast<int>(std::count_if(targets_.begin(), targets_.end(), [](const auto& t) { return bool(t); }));
}

void OffScreenIndicator::OnLateUpdate() {
  // Destroyed targets must go first: the loop below uses ref.Get() without a null check.
  std::erase_if(targets_, [](const Ref<GameObject>& t) { return !t; });
  Camera* camera = Camera::main();
  UiSystem* ui = UiSystem::Current();
  visibleArrows_ = 0;
  size_t used = 0;
  if (camera && ui) {
    const float scale = ui->scale();
    const Vector2 screen = camera->pixelSize();
    const Vector2 half = screen * 0.5f;
    for (const auto& ref : targets_) {
      GameObject* target = ref.Get();
      // An inactive target gets no arrow but stays listed, so its arrow can come back with it.
      if (!target->activeInHierarchy()) continue;
      Vector3 p = camera->WorldToScreenPoint(target->transform().position());
      bool inFront = p.z > 0;
      if (inFront && p.x >= 0 && p.x <= screen.x && p.y >= 0 && p.y <= screen.y) continue;
      // Direction from the centre; behind the camera the image is mirrored.
      Vector2 d{p.x - half.x, p.y - half.y};
      if (!inFront) d = d * -1.0f;
      // A target exactly at the centre has no direction; it gets a downward arrow instead of a
      // meaningless angle.
      if (d.SqrMagnitude() < 1e-6f) d = {0, -1};
      float angle = std::atan2(d.y, d.x) * Degrees;
      // Onto the rectangle inside the margin, in canvas units from the centre.
      Vector2 box{half.x / scale - edgeMargin, half.y / scale - edgeMargin};
      // The side reached first decides the scale. With box 890 x 470 and d = (1200, 300) the
      // ratios are 0.742 and 1.567, so k = 0.742 and the arrow sits at (890, 222.5) on the right
      // side. The 1e-6 floor avoids dividing by zero on a level or upright direction.
      float k = std::min(box.x / std::max(std::fabs(d.x), 1e-6f), box.y / std::max(std::fabs(d.y), 1e-6f));
      Vector2 at = d * k;
      if (used == arrows_.size() || !arrows_[used])
        arrows_.resize(used + 1), arrows_[used] = Ref<GameObject>(&MakeArrowWidget(gameObject(), "OffScreenArrow", arrowSize, color));
      GameObject& arrow = *arrows_[used].Get();
      // Widgets are filled in order and not tied to a target, so position and sprite are set
      // afresh every frame.
      arrow.SetActive(true);
      Place(arrow, at, angle);
      ++used;
      ++visibleArrows_;
    }
  }
  // Hides arrows left over from a busier frame. Without a camera or interface, used is still 0 and
  // all of them are hidden.
  for (size_t i = used; i < arrows_.size(); ++i)
    if (GameObject* a = arrows_[i].Get()) a->SetActive(false);
}

// The arrows are objects of their own, so they have to be hidden here. The targets stay listed,
// and the next update shows the arrows again.
void OffScreenIndicator::OnDisable() {
  for (auto& a : arrows_)
    if (GameObject* o = a.Get()) o->SetActive(false);
  visibleArrows_ = 0;
}

void OffScreenIndicator::Reflect(Reflector<OffScreenIndicator>& r) {
  r.Field("arrowSize", &OffScreenIndicator::arrowSize)
      .Property("targetCount", &OffScreenIndicator::targetCount)
      .Property("visibleArrows", &OffScreenIndicator::visibleArrows)
      .Op("ClearTargets", &OffScreenIndicator::ClearTargets);
}

// --- damage direction ----------------------------------------------------------------------

void DamageIndicator::SetIndicator(GameObject* attacker) {
  if (!attacker) return;
  // A repeated hit from the same attacker restarts the fade of its marker instead of stacking a
  // second one.
  for (Marker& m : markers_)
    if (m.attacker.Get() == attacker) {
      m.age = 0;
      return;
    }
  Marker m;
  m.attacker = Ref<GameObject>(attacker);
  m.lastPosition = attacker->transform().position();
  m.widget = Ref<GameObject>(&MakeArrowWidget(gameObject(), "DamageMarker", markerSize, color));
  markers_.push_back(std::move(m));
}

int DamageIndicator::activeMarkers() const { return static_cast<int>(markers_.size()); }

void DamageIndicator::OnLateUpdate() {
  Camera* camera = Camera::main();
  const float dt = Time::deltaTime();
  for (Marker& m : markers_) {
    m.age += dt;
    // Follows a living attacker; once it is destroyed the marker keeps pointing at the last known
    // position.
    if (GameObject* a = m.attacker.Get()) m.lastPosition = a->transform().position();
    GameObject* widget = m.widget.Get();
    if (!widget) continue;
    if (!camera) {
      widget->SetActive(false);
      continue;
    }
    // The attacker's bearing relative to where the player looks, seen from above.
    Transform& eye = camera->transform();
    Vector3 to = m.lastPosition - eye.position();
    Vector3 forward = eye.forward(), right = eye.right();
    // Height is dropped so that only the bearing counts. When the camera looks straight up or
    // down, the flattened forward has no length and the world's forward axis stands in for it.
    forward.y = right.y = to.y = 0;
    float ahead = Vector3::Dot(to, forward.SqrMagnitude() > 0 ? forward.Normalized() : Vector3::Forward());
    float side = Vector3::Dot(to, right.SqrMagnitude() > 0 ? right.Normalized() : Vector3::Right());
    // An attacker directly to the right has ahead = 0 and side > 0, giving 0 degrees and a marker
    // at (radius, 0); one directly behind gives -90 and sits at the bottom.
    float angle = std::atan2(ahead, side) * Degrees;  // 90 = straight ahead (screen up)
    Vector2 at{std::cos(angle / Degrees) * radius, std::sin(angle / Degrees) * radius};
    Place(*widget, at, angle);
    if (Image* image = widget->GetComponent<Image>()) {
      image->color = color;
      // Fades in a straight line: with fadeSeconds 2 and alpha 0.85, a marker aged 0.5 s is drawn
      // at 0.85 * 0.75 = 0.64. The 0.01 floor guards the division when fadeSeconds is 0.
      image->color.a = color.a * std::clamp(1 - m.age / std::max(fadeSeconds, 0.01f), 0.0f, 1.0f);
    }
  }
  // Widgets are destroyed before the markers are erased, since the marker holds the reference to
  // its widget. Both passes must use the same age test.
  for (Marker& m : markers_)
    if (m.age >= fadeSeconds)
      if (GameObject* w = m.widget.Get()) gameObject().world().Destroy(*w);
  std::erase_if(markers_, [&](const Marker& m) { return m.age >= fadeSeconds; });
}

void DamageIndicator::Reflect(Reflector<DamageIndicator>& r) {
  r.Field("fadeSeconds", &DamageIndicator::fadeSeconds).Property("activeMarkers", &DamageIndicator::activeMarkers);
}

}  // namespace platform
