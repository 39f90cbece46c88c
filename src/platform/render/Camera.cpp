/*
 * Turns a camera's position, rotation and vertical field of view into matrices for drawing and
 * rays for picking. The pixel size comes from the render system at each call, so a resized window
 * shows at once, and aspect, screen points and rays build on it. The ray and screen-point methods
 * undo each other for points in front of the camera. All of them clamp the field of view alike,
 * which keeps picking in line with the picture.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace platform {

Camera* Camera::main() {
  if (!World::HasCurrent()) return nullptr;
  // The first enabled camera on an active object tagged "MainCamera", in scene order.
  for (Camera* camera : World::Current().FindObjectsOfType<Camera>())
    if (camera->gameObject().CompareTag("MainCamera") && camera->gameObject().GetComponent<Camera>() == camera)
      return camera;
  return nullptr;
}

Vector2 Camera::pixelSize() const {
  // Without a render system this size stands in. The floor of 1 below keeps aspect() from dividing
  // by zero.
  PixelSize size{1280, 720};
  if (auto* system = gameObject().world().GetSystem<RenderSystem>()) size = system->screenSize();
  return {static_cast<float>(std::max(size.width, 1)), static_cast<float>(std::max(size.height, 1))};
}

float Camera::aspect() const {
  Vector2 size = pixelSize();
  return size.x / size.y;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // The object's scale is left out, so a scaled parent does not distort the view.
  return Matrix4x4::TRS(transform().position(), transform().rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
  float fov = Mathf::Clamp(fieldOfView, 1.0f, 179.0f);
  float nearPlane = std::fmax(nearClipPlane, 1e-4f);
  // Far stays at least 1% beyond near, or the projection would divide by zero.
  float farPlane = std::fmax(farClipPlane, nearPlane * 1.01f);
  return Matrix4x4::Perspective(fov, aspect(), nearPlane, farPlane);
}

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
  // At 90 degrees and aspect 2, viewport (1, 0.5) gives local (2, 0, 1) before rotation.
  Vector3 local{(viewport.x * 2 - 1) * tanHalf * aspect(), (viewport.y * 2 - 1) * tanHalf, 1};
  return {transform().position(), (transform().rotation() * local).Normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint) const {
  Vector2 size = pixelSize();
  return ViewportPointToRay({screenPoint.x / size.x, screenPoint.y / size.y});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector3 local = worldToCameraMatrix().MultiplyPoint3x4(world);
  Vector2 size = pixelSize();
  float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1.0f, 179.0f) * Mathf::Deg2Rad * 0.5f);
  // Points behind the camera mirror through it, as a projection does; z tells.
  float z = std::fabs(local.z) < 1e-6f ? 1e-6f : local.z;
  float nx = local.x / (z * tanHalf * aspect()), ny = local.y / (z * tanHalf);
  return {(nx * 0.5f + 0.5f) * size.x, (ny * 0.5f + 0.5f) * size.y, local.z};
}

void Camera::Reflect(Reflector<Camera>& r) {
  r.Property<bool>("enabled", &Component::enabled, &Component::SetEnabled)
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("fog", &Camera::fog);
}

}  // namespace platform
