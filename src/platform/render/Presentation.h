#pragma once
// Hands the frame's particles and interface to the renderer before it draws:
// particles as billboards, the interface's widgets and immediate-mode labels
// as screen quads. Add it to the world before the render system so that it
// runs first in the drawing step.

#include <map>
#include <string>

#include "platform/core/World.h"

namespace platform {

class RenderSystem;

class PresentationSystem final : public EngineSystem {
 public:
  void SetRenderer(RenderSystem* renderer) { renderer_ = renderer; }
  void OnDraw() override;

 private:
  void SubmitParticles();
  void SubmitInterface();

  RenderSystem* renderer_ = nullptr;
  int fontTexture_ = 0;
  uint64_t fontVersion_ = 0;
  int fontSize_ = 0;
  struct SpriteTexture {
    int id = 0;
    uint64_t version = 0;
  };
  std::map<std::string, SpriteTexture> sprites_;
};

}  // namespace platform
