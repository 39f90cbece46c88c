// Bounds and reflection of the small render components.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

// A cube with half the longer scaled side, so the box does not change as the sprite turns: a 2 x 1
// sprite at scale 1 gives a half size of 1. The absolute values keep a mirrored scale from making
// it negative.
Bounds SpriteRenderer::worldBounds() const {
  Vector3 scale = transform().lossyScale();
  float half = 0.5f * std::fmax(size.x * std::fabs(scale.x), size.y * std::fabs(scale.y));
  return {transform().position(), {half, half, half}};
}

void SpriteRenderer::Reflect(Reflector<SpriteRenderer>& r) {
  r.Base<Renderer>()
      .Field("sprite", &SpriteRenderer::sprite)
      .Field("color", &SpriteRenderer::color)
      .Field("size", &SpriteRenderer::size)
      .Field("billboard", &SpriteRenderer::billboard);
}

// Points stay in order of time, oldest in front, so expiry can stop at the first one young enough.
// It runs before the test of emitting, so a trail that has stopped still fades away.
void TrailRenderer::OnLateUpdate() {
  double now = Time::time();
  while (!points_.empty() && now - points_.front().time > time) points_.pop_front();
  if (!emitting) return;
  Vector3 here = transform().position();
  if (points_.empty() || Vector3::Distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
  else
    points_.back().time = now;  // standing still keeps the head fresh
}

Bounds TrailRenderer::worldBounds() const {
  // With no points there is no front to start from, so the box is a single point at the object.
  if (points_.empty()) return {transform().position(), {}};
  Bounds b{points_.front().position, {}};
  for (const Point& p : points_) b.Encapsulate(p.position);
  // The ribbon reaches half its width to either side of the points, and that width lies between
  // the two ends' values, so the larger one covers it all.
  float w = std::fmax(startWidth, endWidth) * 0.5f;
  b.extents += Vector3{w, w, w};
  return b;
}

void TrailRenderer::Reflect(Reflector<TrailRenderer>& r) {
  r.Base<Renderer>()
      .Field("time", &TrailRenderer::time)
      .Field("startWidth", &TrailRenderer::startWidth)
      .Field("endWidth", &TrailRenderer::endWidth)
      .Field("startColor", &TrailRenderer::startColor)
      .Field("endColor", &TrailRenderer::endColor)
      .Field("emitting", &TrailRenderer::emitting)
      .Op("Clear", &TrailRenderer::Clear);
}

Bounds TextMesh::worldBounds() const {
  // The block font is 4 cells wide per character (3 lit and a gap), 5 high.
  float cell = characterSize / 5.0f;
  Vector3 scale = transform().lossyScale();
  float s = std::fmax(std::fabs(scale.x), std::fabs(scale.y));
  // "$1500" at a characterSize of 1 has cells of 0.2 and is 5 * 4 * 0.2 = 4 wide, so half is 2.
  // For a single character the height wins, 1 against 0.8.
  float half = 0.5f * std::fmax(static_cast<float>(text.size()) * 4 * cell, characterSize) * s;
  return {transform().position(), {half, half, half}};
}

void TextMesh::Reflect(Reflector<TextMesh>& r) {
  r.Base<Renderer>()
      .Field("text", &TextMesh::text)
      .Field("color", &TextMesh::color)
      .Field("characterSize", &TextMesh::characterSize);
}

void Light::Reflect(Reflector<Light>& r) {
  // Goes through the component's getter and setter, so a change made by reflection runs SetEnabled
  // like any other.
  r.Property<bool>("enabled", &Component::enabled, &Component::SetEnabled)
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("shadows", &Light::shadows);
}

void ImageEffects::Reflect(Reflector<ImageEffects>& r) {
  r.Property<bool>("enabled", &Component::enabled, &Component::SetEnabled)
      .Field("motionBlur", &ImageEffects::motionBlur)
      .Field("overlay", &ImageEffects::overlay);
}

}  // namespace platform
