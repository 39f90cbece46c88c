/*
 * Turns the world's particles and the interface into lists for the renderer during the drawing
 * step. Particles are split by blend mode, while interface quads keep their order and receive a
 * texture id, image coordinates and a clip cut. Uploaded font and sprite textures are remembered
 * with their versions, so they are sent again only after a change.
 */
#include "platform/render/Presentation.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UiSystem.h"

namespace platform {

void PresentationSystem::OnDraw() {
  if (!renderer_ || !renderer_->drawing() || !World::HasCurrent()) return;
  SubmitParticles();
  SubmitInterface();
}

void PresentationSystem::SubmitParticles() {
  const float density = std::clamp(renderer_->quality().current().particleDensity, 0.0f, 1.0f);
  std::vector<Billboard> additive, alpha;
  for (ParticleSystem* system : World::Current().FindObjectsOfType<ParticleSystem>()) {
    const auto& particles = system->particles();
    if (particles.empty()) continue;
    auto& out = system->additiveBlend ? additive : alpha;
    // Lower presets draw an even share of the particles.
    const size_t step = density > 0 ? static_cast<size_t>(std::max(1.0f, 1.0f / density + 0.5f)) : 0;
    // The step is 1 / density rounded to a whole number: 0.25 draws every fourth particle, while
    // 0.7 gives 1 and draws them all. Density 0 gives step 0, with which the loop below would
    // never advance.
    if (step == 0) continue;
    for (size_t i = 0; i < particles.size(); i += step)
      out.push_back({particles[i].position, particles[i].color, particles[i].size});
  }
  if (!alpha.empty()) renderer_->SubmitBillboards(alpha, BlendMode::Alpha);
  if (!additive.empty()) renderer_->SubmitBillboards(additive, BlendMode::Additive);
}

namespace {

// Cuts a quad to a clip rectangle, keeping its texture in place.
bool Clip(ScreenQuad& q, const UiRectArea& clip) {
  // With y pointing up, a quad from (0, 0) to (100, 20) with full texture, cut to x up to 50 and y
  // from 10, keeps u 0 to 0.5 and v 0 to 0.5, its top left quarter.
  const float x0 = std::max(q.min.x, clip.xMin), x1 = std::min(q.max.x, clip.xMax);
  const float y0 = std::max(q.min.y, clip.yMin), y1 = std::min(q.max.y, clip.yMax);
  // Also rejects quads of zero width or height, which keeps the divisions below valid.
  if (x1 <= x0 || y1 <= y0) return false;
  const float w = q.max.x - q.min.x, h = q.max.y - q.min.y;
  const Vector2 uv0 = q.uvTopLeft, uv1 = q.uvBottomRight;
  auto u = [&](float x) { return uv0.x + (uv1.x - uv0.x) * ((x - q.min.x) / w); };
  auto v = [&](float y) { return uv0.y + (uv1.y - uv0.y) * ((q.max.y - y) / h); };  // top is uv0
  // Both corners must be computed before min and max change, since u and v read the quad by
  // reference.
  q.uvTopLeft = {u(x0), v(y1)};
  q.uvBottomRight = {u(x1), v(y0)};
  q.min = {x0, y0};
  q.max = {x1, y1};
  return true;
}

}  // namespace

void PresentationSystem::SubmitInterface() {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  PixelSize screen = renderer_->screenSize();
  // Set before the draw list is built, so that the layout can use the current size.
  ui->SetScreenSize(screen.width, screen.height);
  std::vector<UiQuad> quads = ui->BuildDrawList();
  if (quads.empty()) return;

  // The glyph atlas as white with coverage in alpha.
  FontAtlas& font = FontAtlas::Shared();
  if (font.atlasVersion() != fontVersion_ || font.atlasSize() != fontSize_) {
    PixelImage image;
    image.width = image.height = font.atlasSize();
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4, 255);
    const auto& coverage = font.atlasPixels();
    // Only alpha is overwritten: coverage 128 becomes (255, 255, 255, 128), so the quad's colour
    // can tint the glyph.
    for (size_t i = 0; i < coverage.size(); ++i) image.pixels[i * 4 + 3] = coverage[i];
    fontTexture_ = renderer_->SetInterfaceTexture(fontTexture_, std::move(image));
    fontVersion_ = font.atlasVersion();
    fontSize_ = font.atlasSize();
  }

  std::vector<ScreenQuad> out;
  out.reserve(quads.size());
  for (const UiQuad& q : quads) {
    ScreenQuad s;
    s.min = {q.rect.xMin, q.rect.yMin};
    s.max = {q.rect.xMax, q.rect.yMax};
    s.color = q.color;
    // Widget quads give uvMin at the bottom left; images count rows from the top.
    if (q.texture == UiQuad::Texture::Font) {
      s.texture = fontTexture_;
      s.uvTopLeft = {q.uvMin.x, q.uvMin.y};
      s.uvBottomRight = {q.uvMax.x, q.uvMax.y};
    } else if (q.texture == UiQuad::Texture::Sprite) {
      const SpriteImage* image = SpriteLibrary::Find(q.sprite);
      if (!image) continue;
      SpriteTexture& t = sprites_[q.sprite];
      // Id 0 marks a sprite not yet uploaded. The version belongs to the whole library, so a
      // change there makes each sprite upload again when next drawn.
      if (t.id == 0 || t.version != SpriteLibrary::version()) {
        PixelImage copy;
        copy.width = image->width;
        copy.height = image->height;
        copy.pixels = image->rgba;
        t.id = renderer_->SetInterfaceTexture(t.id, std::move(copy));
        t.version = SpriteLibrary::version();
      }
      s.texture = t.id;
      // Flips v: the lower half of a sprite, 0 to 0.5 from the bottom, becomes 0.5 to 1 from the
      // top.
      s.uvTopLeft = {q.uvMin.x, 1 - q.uvMax.y};
      s.uvBottomRight = {q.uvMax.x, 1 - q.uvMin.y};
    }
    // Clipping comes last because it interpolates the coordinates set above.
    if (q.clipped && !Clip(s, q.clip)) continue;
    out.push_back(s);
  }
  renderer_->SubmitScreenQuads(out);
}

}  // namespace platform
