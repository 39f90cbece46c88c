#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

namespace {

// Meshes up to this size are moved into world space on the CPU and drawn in
// one call per material: the parts of 40 jointed models cost a few draw calls.
constexpr size_t SmallMeshVertices = 600;

struct Plane {
  Vector3 normal;
  float distance;
};

struct Frustum {
  Plane planes[6];
  bool Intersects(const Bounds& b) const {
    for (const Plane& p : planes) {
      float reach = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                    std::fabs(p.normal.z) * b.extents.z;
      if (Vector3::Dot(p.normal, b.center) + p.distance + reach < 0) return false;
    }
    return true;
  }
};

// The six clip planes of a view-projection matrix (GL clip space, -w..w).
Frustum FrustumOf(const Matrix4x4& m) {
  auto row = [&](int r) { return Vector4{m.m[0][r], m.m[1][r], m.m[2][r], m.m[3][r]}; };
  Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto plane = [](Vector4 a, Vector4 b, float sign) {
    return Plane{{a.x + sign * b.x, a.y + sign * b.y, a.z + sign * b.z}, a.w + sign * b.w};
  };
  return {{plane(r3, r0, 1), plane(r3, r0, -1), plane(r3, r1, 1), plane(r3, r1, -1), plane(r3, r2, 1),
           plane(r3, r2, -1)}};
}

// Rotation and translation only: normals then turn with the matrix as they are.
bool IsRigid(const Matrix4x4& m) {
  for (int c = 0; c < 3; ++c) {
    float lengthSquared = m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2];
    if (std::fabs(lengthSquared - 1.0f) > 1e-4f) return false;
  }
  return true;
}

float DistanceToBox(Vector3 p, const Bounds& b) {
  Vector3 d = Vector3::Max(Vector3::Max(b.Min() - p, p - b.Max()), Vector3::Zero());
  return d.Magnitude();
}

const Material& DefaultMaterial() {
  static const Material material = [] {
    Material m;
    m.name = "Default";
    m.baseColor = {0.7f, 0.7f, 0.7f, 1};
    return m;
  }();
  return material;
}

// A small mesh with its repeated vertices merged: flat-shaded meshes repeat a
// corner for every triangle that meets there, and each copy would be moved into
// world space and lit again every frame. Each triangle keeps its plane in the
// mesh's space, so the faces turned away from a camera are left out cheaply.
struct WeldedMesh {
  const Mesh* mesh = nullptr;  // copies of a mesh share its id, so the cache checks the mesh too
  size_t vertexCount = 0;
  uint64_t version = 0;
  int64_t lastUsed = 0;
  std::vector<Vertex> vertices;  // the distinct vertices, side by side for the batching loop
  std::vector<uint32_t> indices;
  std::vector<Vector4> planes;  // per triangle: unit front normal, and its dot with a corner
};

struct VertexKey {
  const Vertex* v;
  bool operator==(const VertexKey& o) const { return std::memcmp(v, o.v, sizeof(Vertex)) == 0; }
};
struct VertexKeyHash {
  size_t operator()(const VertexKey& k) const {
    uint32_t words[sizeof(Vertex) / 4];
    std::memcpy(words, k.v, sizeof words);
    size_t h = 14695981039346656037ull;
    for (uint32_t w : words) h = (h ^ w) * 1099511628211ull;
    return h;
  }
};

void Weld(const Mesh& mesh, WeldedMesh& out) {
  out.vertices.clear();
  out.indices.clear();
  out.planes.clear();
  std::unordered_map<VertexKey, uint32_t, VertexKeyHash> seen;
  std::vector<uint32_t> remap(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    auto [at, added] = seen.emplace(VertexKey{&mesh.vertices[i]}, static_cast<uint32_t>(out.vertices.size()));
    if (added) out.vertices.push_back(mesh.vertices[i]);
    remap[i] = at->second;
  }
  size_t whole = mesh.indices.size() / 3 * 3;
  out.indices.reserve(whole);
  out.planes.reserve(whole / 3);
  for (size_t t = 0; t < whole; t += 3) {
    Vector3 corner[3];
    for (size_t k = 0; k < 3; ++k) {
      uint32_t index = mesh.indices[t + k];
      if (index >= remap.size()) index = 0;
      out.indices.push_back(remap.empty() ? 0 : remap[index]);
      corner[k] = remap.empty() ? Vector3{} : mesh.vertices[index].position;
    }
    // The winding that faces the viewer (the face normal of Mesh::AddTriangle).
    Vector3 n = Vector3::Cross(corner[1] - corner[0], corner[2] - corner[0]);
    float length = n.Magnitude();
    n = length > 0 ? n * (1.0f / length) : Vector3{};
    out.planes.push_back({n.x, n.y, n.z, Vector3::Dot(n, corner[0])});
  }
  out.mesh = &mesh;
  out.vertexCount = mesh.vertices.size();
  out.version = mesh.version();
}

// The welded meshes by mesh id, with a small direct-mapped table in front of
// the hash map: the same few dozen meshes are looked up hundreds of times a frame.
struct WeldTable {
  std::unordered_map<uint64_t, WeldedMesh> meshes;
  int64_t frame = 0;
  struct Recent {
    uint64_t id = 0;
    WeldedMesh* welded = nullptr;
  };
  std::array<Recent, 4096> recent{};

  WeldedMesh& Find(const Mesh& mesh) {
    Recent& r = recent[mesh.id() % recent.size()];
    if (r.id != mesh.id() || !r.welded) r = {mesh.id(), &meshes[mesh.id()]};
    WeldedMesh& welded = *r.welded;
    if (welded.mesh != &mesh || welded.version != mesh.version() || welded.vertexCount != mesh.vertices.size())
      Weld(mesh, welded);
    welded.lastUsed = frame;
    return welded;
  }
  // Meshes not drawn for a while are dropped (ids are never reused).
  void Evict() {
    if (++frame % 600 != 0) return;
    recent.fill({});
    for (auto it = meshes.begin(); it != meshes.end();)
      it = frame - it->second.lastUsed > 600 ? meshes.erase(it) : std::next(it);
  }
};

struct SmallMesh {
  MeshRenderer* renderer;
  const Material* material;
  size_t index;  // into the frame's renderers and their bounds
  float distance = 0;
};

// Materials that draw alike but for their base colour.
bool SameDrawingState(const Material& a, const Material& b) {
  return a.texture == b.texture && a.textureScale == b.textureScale && a.blend == b.blend && a.lit == b.lit &&
         a.castsShadows == b.castsShadows && a.emissive.r == b.emissive.r && a.emissive.g == b.emissive.g &&
         a.emissive.b == b.emissive.b;
}

// The rows of a world matrix as plain floats, for the batching loop.
struct Affine {
  float r[3][4];
  explicit Affine(const Matrix4x4& m) {
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) r[row][col] = m.m[col][row];
  }
  Vector3 Point(Vector3 p) const {
    return {r[0][0] * p.x + r[0][1] * p.y + r[0][2] * p.z + r[0][3],
            r[1][0] * p.x + r[1][1] * p.y + r[1][2] * p.z + r[1][3],
            r[2][0] * p.x + r[2][1] * p.y + r[2][2] * p.z + r[2][3]};
  }
  Vector3 Direction(Vector3 d) const {
    return {r[0][0] * d.x + r[0][1] * d.y + r[0][2] * d.z, r[1][0] * d.x + r[1][1] * d.y + r[1][2] * d.z,
            r[2][0] * d.x + r[2][1] * d.y + r[2][2] * d.z};
  }
  float Determinant() const {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
  }
};

// Where a batch of one drawing state collects its meshes; a new batch starts
// when 16-bit indices would not reach its vertices.
struct BatchSlot {
  const Material* material;
  bool castShadows;
  size_t batch;
};

constexpr size_t BatchVertexLimit = 65536;

// Moves the small meshes into world space, one batch per drawing state: the
// base colour goes into the vertices, so the parts of every zombie kind share a
// few batches. Opaque meshes go in near to far, so that the depth test spares
// the shading of what the near ones hide (a crowd in front of the camera);
// blended ones keep their scene order. With `cullBackFaces`, triangles whose
// front is clearly turned away from the camera are left out (the pass culls
// back faces anyway), and with them the corners no kept triangle uses.
void BatchSmallMeshes(CameraPass& pass, std::vector<SmallMesh>& meshes, const std::vector<Bounds>& bounds,
                      WeldTable& welds, bool cullBackFaces) {
  for (SmallMesh& m : meshes)
    m.distance = m.material->blend == BlendMode::Opaque ? DistanceToBox(pass.position, bounds[m.index])
                                                        : std::numeric_limits<float>::infinity();
  std::stable_sort(meshes.begin(), meshes.end(),
                   [](const SmallMesh& a, const SmallMesh& b) { return a.distance < b.distance; });
  // First the batch of every mesh and the room each batch needs at most, so
  // that the vertices are written once into storage of the right size.
  std::vector<BatchSlot> slots;  // by material: few, so a short list beats a hash map
  struct Placed {
    const SmallMesh* mesh;
    const WeldedMesh* welded;
    size_t batch;
  };
  std::vector<Placed> placed;
  placed.reserve(meshes.size());
  std::vector<size_t> vertexRoom, indexRoom;
  for (const SmallMesh& m : meshes) {
    MeshRenderer* mr = m.renderer;
    const Mesh& mesh = *mr->mesh;
    const WeldedMesh& welded = welds.Find(mesh);
    if (welded.vertices.empty()) continue;  // indices with no vertices: nothing to draw

    BatchSlot* slot = nullptr;
    for (BatchSlot& s : slots)
      if (s.material == m.material && s.castShadows == mr->castShadows) {
        slot = &s;
        break;
      }
    if (!slot) {
      size_t at = pass.batches.size();
      for (size_t b = pass.batches.size(); b-- > 0;)  // the last batch of a state is the one with room
        if (pass.batches[b].castShadows == mr->castShadows && SameDrawingState(*pass.batches[b].material, *m.material)) {
          at = b;
          break;
        }
      if (at == pass.batches.size()) {
        pass.batches.push_back({m.material, {}, {}, mr->castShadows, true});
        vertexRoom.push_back(0);
        indexRoom.push_back(0);
      }
      slots.push_back({m.material, mr->castShadows, at});
      slot = &slots.back();
    }
    if (vertexRoom[slot->batch] + welded.vertices.size() > BatchVertexLimit) {
      // Full: this drawing state goes on in a new batch, for every material that shares it.
      size_t full = slot->batch;
      pass.batches.push_back({pass.batches[full].material, {}, {}, mr->castShadows, true});
      vertexRoom.push_back(0);
      indexRoom.push_back(0);
      for (BatchSlot& s : slots)
        if (s.batch == full) s.batch = pass.batches.size() - 1;
    }
    vertexRoom[slot->batch] += welded.vertices.size();
    indexRoom[slot->batch] += welded.indices.size();
    placed.push_back({&m, &welded, slot->batch});
  }
  for (size_t b = 0; b < pass.batches.size(); ++b) {
    pass.batches[b].vertices.reserve(vertexRoom[b]);
    pass.batches[b].indices.reserve(indexRoom[b]);
  }

  std::vector<uint32_t> remap;  // welded vertex -> batch vertex, for the mesh at hand
  const Vector3 eye = pass.position;
  for (const Placed& at : placed) {
    const SmallMesh& m = *at.mesh;
    const Mesh& mesh = *m.renderer->mesh;
    const WeldedMesh& welded = *at.welded;
    VertexBatch& batch = pass.batches[at.batch];

    const Matrix4x4& model = m.renderer->transform().localToWorldMatrix();
    const Affine world(model);
    const bool rigid = IsRigid(model);
    Affine normals = world;
    if (!rigid) normals = Affine(model.Inverse().Transposed());
    const Color base = m.material->baseColor;
    auto vertex = [&](uint32_t w) {
      const Vertex& v = welded.vertices[w];
      Vector3 n = normals.Direction(v.normal);
      if (!rigid) n = n.Normalized();
      Color tinted{v.color.r * base.r, v.color.g * base.g, v.color.b * base.b, v.color.a * base.a};
      batch.vertices.push_back(Vertex{world.Point(v.position), n, tinted, v.uv});
    };
    const auto first = static_cast<uint32_t>(batch.vertices.size());

    // A mirroring matrix turns the winding over; such meshes keep all their faces.
    if (cullBackFaces && world.Determinant() > 0) {
      Vector3 local = model.Inverse().MultiplyPoint3x4(eye);
      // A face is left out when the eye lies behind its plane by more than a
      // sliver of the view (1/1000 of its farthest distance from the mesh):
      // the rasteriser culls it too.
      const Bounds& box = mesh.bounds();
      float reach = (local - box.center).Magnitude() + box.extents.Magnitude();
      float sliver = 1e-6f * reach * reach;
      remap.assign(welded.vertices.size(), UINT32_MAX);
      const size_t triangles = welded.planes.size();
      for (size_t t = 0; t < triangles; ++t) {
        const Vector4& p = welded.planes[t];
        float side = p.x * local.x + p.y * local.y + p.z * local.z - p.w;
        if (side < 0 && side * side > sliver) continue;
        for (size_t k = 0; k < 3; ++k) {
          uint32_t w = welded.indices[t * 3 + k];
          if (remap[w] == UINT32_MAX) {
            remap[w] = static_cast<uint32_t>(batch.vertices.size());
            vertex(w);
          }
          batch.indices.push_back(static_cast<uint16_t>(remap[w]));
        }
      }
    } else {
      for (uint32_t w = 0; w < welded.vertices.size(); ++w) vertex(w);
      for (uint32_t index : welded.indices) batch.indices.push_back(static_cast<uint16_t>(first + index));
    }
  }
}

void PushQuad(std::vector<Vertex>& out, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, Vector4 uv) {
  Vertex va{a, {}, color, {uv.x, uv.y}}, vb{b, {}, color, {uv.x, uv.w}}, vc{c, {}, color, {uv.z, uv.w}},
      vd{d, {}, color, {uv.z, uv.y}};
  out.insert(out.end(), {va, vb, vc, va, vc, vd});
}

// The block font: 3 x 5 cells per glyph, rows from the top, '#' lit.
const char* GlyphRows(char c) {
  switch (c) {
    case '0': return "####.##.##.####";
    case '1': return ".#.##..#..#.###";
    case '2': return "###..#####..###";
    case '3': return "###..####..####";
    case '4': return "#.##.####..#..#";
    case '5': return "####..###..####";
    case '6': return "####..####.####";
    case '7': return "###..#..#..#..#";
    case '8': return "####.#####.####";
    case '9': return "####.####..####";
    case 'A': return "####.#####.##.#";
    case 'B': return "##.#.###.#.###.";
    case 'C': return "####..#..#..###";
    case 'D': return "##.#.##.##.###.";
    case 'E': return "####..####..###";
    case 'F': return "####..####..#..";
    case 'G': return "####..#.##.####";
    case 'H': return "#.##.#####.##.#";
    case 'I': return "###.#..#..#.###";
    case 'J': return "..#..#..##.####";
    case 'K': return "#.##.###.#.##.#";
    case 'L': return "#..#..#..#..###";
    case 'M': return "#.#####.##.##.#";
    case 'N': return "##.#.##.##.##.#";
    case 'O': return "####.##.##.####";
    case 'P': return "####.#####..#..";
    case 'Q': return "####.##.####..#";
    case 'R': return "####.###.#.##.#";
    case 'S': return "####..###..####";
    case 'T': return "###.#..#..#..#.";
    case 'U': return "#.##.##.##.####";
    case 'V': return "#.##.##.##.#.#.";
    case 'W': return "#.##.##.#####.#";
    case 'X': return "#.##.#.#.#.##.#";
    case 'Y': return "#.##.#.#..#..#.";
    case 'Z': return "###..#.#.#..###";
    case '$': return ".####.###.####.";
    case ':': return "....#.....#....";
    case '.': return ".............#.";
    case ',': return "..........#.#..";
    case '-': return "......###......";
    case '+': return "....#.###.#....";
    case '!': return ".#..#..#.....#.";
    case '?': return "###..#.##....#.";
    case '%': return "#.#..#.#.#..#.#";
    case '/': return "..#..#.#.#..#..";
    default: return "...............";
  }
}

}  // namespace

Vector4 AtlasRect(TexturePattern sprite) {
  // A 2 x 2 atlas: white, glow, muzzle flash, smoke; inset half a texel.
  int cell = 0;
  if (sprite == TexturePattern::Glow) cell = 1;
  if (sprite == TexturePattern::MuzzleFlash) cell = 2;
  if (sprite == TexturePattern::Smoke) cell = 3;
  float u = (cell % 2) * 0.5f, v = (cell / 2) * 0.5f, inset = 1.0f / 512;
  if (cell == 0) return {u + 0.2f, v + 0.2f, u + 0.3f, v + 0.3f};
  return {u + inset, v + inset, u + 0.5f - inset, v + 0.5f - inset};
}

struct RenderSystem::WeldCache : WeldTable {};

RenderSystem::RenderSystem(World& world, PixelSize screen)
    : world_(world), screen_(screen), welds_(std::make_unique<WeldCache>()) {}

RenderSystem::RenderSystem(World& world, RenderTarget& target)
    : world_(world), target_(&target), welds_(std::make_unique<WeldCache>()) {
  screen_ = target.drawableSize();
  target.MakeCurrent();
  gl_ = std::make_unique<GlRenderer>(target);
  if (!gl_->ok()) {
    Log::Error("the GL context cannot run the renderer; drawing nothing");
    gl_.reset();
  }
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetScreenSize(PixelSize size) {
  if (!target_) screen_ = {std::max(size.width, 1), std::max(size.height, 1)};
}

PixelSize RenderSystem::renderSize() const {
  float scale = Mathf::Clamp(quality_.current().renderScale, 0.1f, 2.0f);
  return {std::max(1, static_cast<int>(std::lround(screen_.width * scale))),
          std::max(1, static_cast<int>(std::lround(screen_.height * scale)))};
}

void RenderSystem::SubmitBillboards(std::span<const Billboard> billboards, BlendMode blend) {
  if (billboards.empty()) return;
  for (auto& batch : billboards_)
    if (batch.blend == blend) {
      batch.items.insert(batch.items.end(), billboards.begin(), billboards.end());
      return;
    }
  billboards_.push_back({blend, {billboards.begin(), billboards.end()}});
}

void RenderSystem::SubmitScreenQuads(std::span<const ScreenQuad> quads) {
  screenQuads_.insert(screenQuads_.end(), quads.begin(), quads.end());
}

int RenderSystem::SetInterfaceTexture(int id, PixelImage image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
    Log::Warn("interface texture: an empty or malformed image is ignored");
    return 0;
  }
  if (id <= 0 || !interfaceTextures_.count(id)) id = nextInterfaceTexture_++;
  InterfaceTexture& texture = interfaceTextures_[id];
  texture.image = std::move(image);
  ++texture.version;
  return id;
}

bool RenderSystem::RequestScreenshot(std::string path) {
  if (!gl_) {
    Log::Error("screenshot: nothing is drawn without a window (headless)");
    return false;
  }
  screenshotRequests_.push_back(std::move(path));
  return true;
}

void RenderSystem::OnDraw() {
  if (target_) screen_ = target_->drawableSize();
  ComputeVisibility();
}

void RenderSystem::ComputeVisibility() {
  // Clear last frame's flags: renderers disabled since then read as not visible.
  for (const Ref<Renderer>& seen : visibleLastFrame_)
    if (Renderer* r = seen.Get()) r->visible_ = false;
  visibleLastFrame_.clear();

  std::vector<Camera*> cameras = world_.FindObjectsOfType<Camera>();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  std::vector<Renderer*> renderers = world_.FindObjectsOfType<Renderer>();
  stats_ = {};
  stats_.cameras = static_cast<int>(cameras.size());

  FrameData frame;
  frame.screen = screen_;
  frame.render = renderSize();
  frame.quality = quality_.current();
  frame.ambient = settings_.ambient;
  frame.fogColor = settings_.fogColor;
  frame.fog = settings_.fog;

  // Lights: the first directional light, and the point lights nearest the main view (none headless).
  if (gl_) {
    Vector3 focus = cameras.empty() ? Vector3::Zero() : cameras.front()->transform().position();
    if (Camera* main = Camera::main()) focus = main->transform().position();
    frame.shadowFocus = focus;
    std::vector<std::pair<float, PointLightData>> points;
    for (Light* light : world_.FindObjectsOfType<Light>()) {
      Vector3 color{light->color.r * light->intensity, light->color.g * light->intensity,
                    light->color.b * light->intensity};
      if (light->type == LightType::Directional) {
        if (frame.hasSun) continue;
        frame.hasSun = true;
        frame.sunDirection = light->transform().forward();
        frame.sunColor = color;
        frame.sunShadows = light->shadows;
      } else if (light->range > 0) {
        Vector3 p = light->transform().position();
        points.push_back({Vector3::Distance(p, focus) - light->range, {p, light->range, color}});
      }
    }
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t maxLights = static_cast<size_t>(Mathf::Clamp(frame.quality.maxPointLights, 0, 8));
    for (size_t i = 0; i < points.size() && i < maxLights; ++i) frame.pointLights.push_back(points[i].second);
  }

  const bool shadows = frame.quality.shadowMapSize > 0 && frame.hasSun && frame.sunShadows;

  std::vector<Bounds> bounds(renderers.size());
  for (size_t i = 0; i < renderers.size(); ++i) bounds[i] = renderers[i]->worldBounds();

  for (Camera* camera : cameras) {
    Matrix4x4 view = camera->worldToCameraMatrix();
    Matrix4x4 projection = camera->projectionMatrix();
    Frustum frustum = FrustumOf(projection * view);
    CameraPass pass;
    pass.view = view;
    pass.projection = projection;
    pass.position = camera->transform().position();
    pass.clear = static_cast<int>(camera->clearFlags);
    pass.background = camera->backgroundColor;
    pass.fog = camera->fog;
    Quaternion rotation = camera->transform().rotation();
    Vector3 camRight = rotation * Vector3::Right(), camUp = rotation * Vector3::Up();
    Vector3 camForward = rotation * Vector3::Forward();
    float fogEnd = settings_.fog && camera->fog ? std::fmax(frame.quality.fogDistance, 1.0f) : 0.0f;

    struct Effect {
      float distance;
      size_t first, count;
      bool additive;
    };
    std::vector<Effect> effects;
    std::vector<Vertex> effectVertices;
    auto beginEffect = [&](Vector3 at, bool additive) {
      effects.push_back({Vector3::Dot(at - pass.position, camForward), effectVertices.size(), 0, additive});
    };
    auto endEffect = [&] { effects.back().count = effectVertices.size() - effects.back().first; };

    std::vector<SmallMesh> smallMeshes;
    for (size_t i = 0; i < renderers.size(); ++i) {
      Renderer* r = renderers[i];
      int layer = r->gameObject().layer();
      if (!(camera->cullingMask & (1u << layer))) continue;
      if (!frustum.Intersects(bounds[i])) continue;
      if (!r->visible_) visibleLastFrame_.emplace_back(r);
      r->visible_ = true;
      ++stats_.visibleRenderers;
      if (!gl_) continue;
      // Wholly inside the fog: visible to the frustum test, but nothing to draw.
      if (fogEnd > 0 && DistanceToBox(pass.position, bounds[i]) > fogEnd) continue;

      if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
        if (!mr->mesh || mr->mesh->indices.empty()) continue;
        const Material* material = mr->material ? mr->material.get() : &DefaultMaterial();
        const Matrix4x4& model = mr->transform().localToWorldMatrix();
        if (mr->mesh->vertices.size() > SmallMeshVertices) {
          pass.meshes.push_back({mr->mesh.get(), material, model, mr->castShadows});
          continue;
        }
        smallMeshes.push_back({mr, material, i});
      } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
        Vector3 scale = sprite->transform().lossyScale();
        Vector3 right = sprite->billboard ? camRight : sprite->transform().right();
        Vector3 up = sprite->billboard ? camUp : sprite->transform().up();
        right = right * (0.5f * sprite->size.x * scale.x);
        up = up * (0.5f * sprite->size.y * scale.y);
        Vector3 c = sprite->transform().position();
        beginEffect(c, sprite->blend == BlendMode::Additive);
        PushQuad(effectVertices, c - right - up, c - right + up, c + right + up, c + right - up, sprite->color,
                 AtlasRect(sprite->sprite));
        endEffect();
      } else if (auto* trail = dynamic_cast<TrailRenderer*>(r)) {
        const auto& points = trail->points();
        if (points.size() < 2) continue;
        double now = Time::time();
        beginEffect(bounds[i].center, false);
        Vector4 white = AtlasRect(TexturePattern::None);
        for (size_t p = 0; p + 1 < points.size(); ++p) {
          Vector3 a = points[p].position, b = points[p + 1].position;
          Vector3 along = b - a;
          Vector3 side = Vector3::Cross(along, pass.position - a).Normalized();
          auto at = [&](size_t k) {
            float age = trail->time > 0 ? static_cast<float>((now - points[k].time) / trail->time) : 1.0f;
            return Mathf::Clamp01(age);
          };
          float ta = at(p), tb = at(p + 1);
          float wa = Mathf::Lerp(trail->startWidth, trail->endWidth, ta) * 0.5f;
          float wb = Mathf::Lerp(trail->startWidth, trail->endWidth, tb) * 0.5f;
          Color ca = Color::Lerp(trail->startColor, trail->endColor, ta);
          Color cb = Color::Lerp(trail->startColor, trail->endColor, tb);
          Vertex v0{a - side * wa, {}, ca, {white.x, white.y}}, v1{a + side * wa, {}, ca, {white.x, white.y}};
          Vertex v2{b + side * wb, {}, cb, {white.x, white.y}}, v3{b - side * wb, {}, cb, {white.x, white.y}};
          effectVertices.insert(effectVertices.end(), {v0, v1, v2, v0, v2, v3});
        }
        endEffect();
      } else if (auto* text = dynamic_cast<TextMesh*>(r)) {
        if (text->text.empty()) continue;
        float cell = text->characterSize / 5.0f;
        const Matrix4x4& m = text->transform().localToWorldMatrix();
        float width = static_cast<float>(text->text.size()) * 4 * cell - cell;
        Vector4 white = AtlasRect(TexturePattern::None);
        beginEffect(text->transform().position(), false);
        for (size_t k = 0; k < text->text.size(); ++k) {
          char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(text->text[k])));
          const char* rows = GlyphRows(ch);
          for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) {
              if (rows[y * 3 + x] != '#') continue;
              float x0 = -width * 0.5f + (k * 4 + x) * cell, y1 = text->characterSize * 0.5f - y * cell;
              Vector3 a = m.MultiplyPoint3x4({x0, y1 - cell, 0}), b = m.MultiplyPoint3x4({x0, y1, 0});
              Vector3 c = m.MultiplyPoint3x4({x0 + cell, y1, 0}), d = m.MultiplyPoint3x4({x0 + cell, y1 - cell, 0});
              PushQuad(effectVertices, a, b, c, d, text->color, white);
            }
        }
        endEffect();
      }
    }

    if (gl_) {
      // The shadow map draws the first pass's batches from the light: those keep every face.
      bool cullBackFaces = !(shadows && frame.passes.empty());
      BatchSmallMeshes(pass, smallMeshes, bounds, *welds_, cullBackFaces);
      for (const auto& batch : billboards_) {
        if (!(camera->cullingMask & 1u)) break;
        Vector4 rect = AtlasRect(TexturePattern::Glow);
        bool additive = batch.blend == BlendMode::Additive;
        for (const Billboard& b : batch.items) {
          if (Vector3::Dot(b.position - pass.position, camForward) < 0) continue;
          Vector3 right = camRight * (b.size * 0.5f), up = camUp * (b.size * 0.5f);
          beginEffect(b.position, additive);
          PushQuad(effectVertices, b.position - right - up, b.position - right + up, b.position + right + up,
                   b.position + right - up, b.color, rect);
          endEffect();
        }
      }
      // Near meshes first: the depth test then spares the shading of what they hide.
      std::stable_sort(pass.meshes.begin(), pass.meshes.end(), [&](const MeshDraw& a, const MeshDraw& b) {
        return DistanceToBox(pass.position, TransformBounds(a.mesh->bounds(), a.model)) <
               DistanceToBox(pass.position, TransformBounds(b.mesh->bounds(), b.model));
      });
      std::stable_sort(effects.begin(), effects.end(),
                       [](const Effect& a, const Effect& b) { return a.distance > b.distance; });
      for (const Effect& e : effects) {
        auto& out = e.additive ? pass.additiveEffects : pass.alphaEffects;
        out.insert(out.end(), effectVertices.begin() + static_cast<ptrdiff_t>(e.first),
                   effectVertices.begin() + static_cast<ptrdiff_t>(e.first + e.count));
      }
      frame.passes.push_back(std::move(pass));
    }
  }
  if (!gl_) return;
  welds_->Evict();

  for (Camera* camera : cameras)
    if (auto* effects = camera->GetComponent<ImageEffects>(); effects && effects->enabled()) {
      frame.motionBlur = Mathf::Clamp(effects->motionBlur, 0.0f, 0.98f);
      frame.overlay = effects->overlay;
      frame.overlay.a = Mathf::Clamp01(frame.overlay.a);
      break;
    }

  Vector4 white = AtlasRect(TexturePattern::None);
  for (const ScreenQuad& q : screenQuads_) {
    int texture = interfaceTextures_.count(q.texture) ? q.texture : 0;
    if (frame.interfaceRuns.empty() || frame.interfaceRuns.back().texture != texture)
      frame.interfaceRuns.push_back({texture, frame.interfaceQuads.size(), 0});
    Vector4 uv = texture ? Vector4{q.uvTopLeft.x, q.uvBottomRight.y, q.uvBottomRight.x, q.uvTopLeft.y} : white;
    PushQuad(frame.interfaceQuads, {q.min.x, q.min.y, 0}, {q.min.x, q.max.y, 0}, {q.max.x, q.max.y, 0},
             {q.max.x, q.min.y, 0}, q.color, uv);
    frame.interfaceRuns.back().count += 6;
  }
  frame.interfaceTextures = &interfaceTextures_;

  // The image reaches the window with the next frame's drawing, unless it is read back.
  gl_->Draw(frame, stats_.drawCalls, stats_.triangles, captureFrames_ || !screenshotRequests_.empty());
}

bool RenderSystem::presentsLater() const { return gl_ && gl_->presentsLater(); }

void RenderSystem::OnPresent() {
  if (!gl_) return;
  if (captureFrames_ || !screenshotRequests_.empty()) {
    gl_->FinishPending();
    gl_->ReadBackBuffer(lastFrame_);
    for (const std::string& path : screenshotRequests_)
      if (!WritePng(lastFrame_, path)) ++screenshotsFailed_;
    screenshotRequests_.clear();
  }
  gl_->Present();
}

void RenderSystem::OnEndFrame() {
  billboards_.clear();
  screenQuads_.clear();
}

}  // namespace platform
