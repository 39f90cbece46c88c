#pragma once
// Cameras. Active cameras draw in order of `depth` (lowest first) into the same
// image: the player camera (depth 0) draws the world, "ItemsCamera" (depth 1,
// clearing only depth, its own field of view) draws the held weapon over it.
//
// Screen points are in pixels of the window, origin at the bottom left, x
// right and y up; the centre is (width / 2, height / 2).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

struct Ray {
  Vector3 origin;
  Vector3 direction;  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClear { Color, DepthOnly, Nothing };

class Camera : public Component {
  SKORRIN_COMPONENT(Camera)
 public:
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;
  float nearClipPlane = 0.05f;
  float farClipPlane = 200.0f;
  float depth = 0.0f;
  /// Layers this camera draws: bit N for layer N.
  uint32_t cullingMask = 0xffffffffu;
  CameraClear clearFlags = CameraClear::Color;
  Color backgroundColor{0.02f, 0.025f, 0.04f, 1.0f};
  /// Fog applies to this camera's world (the items camera has none).
  bool fog = true;

  /// The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();

  /// Width / height of the screen the camera draws to.
  float aspect() const;
  Vector2 pixelSize() const;
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;
  Matrix4x4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
  /// The ray from the camera through a screen point (pixels, origin bottom left).
  Ray ScreenPointToRay(Vector2 screenPoint) const;
  /// Pixels (origin bottom left) and, in z, the distance in front of the camera
  /// (negative behind it).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// The ray through a viewport point (0..1 each way, 0.5/0.5 the centre).
  Ray ViewportPointToRay(Vector2 viewportPoint) const;

  static void Reflect(Reflector<Camera>& r);
};

}  // namespace platform
