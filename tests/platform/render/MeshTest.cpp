/*
 * Checks generated geometry and textures by measuring the results, with no window or GL context.
 * Three helpers judge a mesh from its index triples: its signed volume, whether its edges pair up,
 * and whether stored normals agree with the winding. The solids test applies them to built shapes,
 * and the merge test applies them to parts that were moved, mirrored and then subdivided. The
 * remaining tests combine a room's parts by material inside a World, and compare texture pixels
 * across the wrap and between patterns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;

namespace {

// Volume by the divergence theorem: positive only when every face winds with
// its front outside (clockwise seen from outside, our convention).
float SignedVolume(const Mesh& mesh) {
  // Each triangle spans a tetrahedron with the origin, of signed volume a · (b × c) / 6. What lies
  // outside the solid cancels out only if the surface is closed, and then the sum does not depend
  // on where the mesh sits.
  double volume = 0;
  // Adding 2 to i, rather than subtracting 2 from the unsigned size, keeps an empty index list
  // from wrapping round.
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vector3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
            c = mesh.vertices[mesh.indices[i + 2]].position;
    volume += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return static_cast<float>(volume);
}

// Every edge is used once in each direction: no holes, no flipped face.
bool Closed(const Mesh& mesh) {
  // Faces may store their own copies of a shared corner, so edges are matched by position, rounded
  // to 1/10000, and not by vertex index.
  auto key = [](Vector3 p) {
    return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
  };
  std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      Vector3 a = mesh.vertices[mesh.indices[i + e]].position, b = mesh.vertices[mesh.indices[i + (e + 1) % 3]].position;
      ++edges[{key(a), key(b)}];
    }
  for (const auto& [edge, count] : edges) {
    auto reverse = edges.find({edge.second, edge.first});
    // A hole leaves an edge without its reverse; a flipped face repeats its neighbour's direction,
    // which gives a count of 2.
    if (count != 1 || reverse == edges.end() || reverse->second != 1) return false;
  }
  return true;
}

// Compares the normal at each triangle's first corner with the cross product of its sides. The
// 0.999 limit allows about 2.6 degrees, so shapes must be flat shaded: normals averaged round a
// 64-sided cylinder would be 2.8 degrees off.
bool NormalsMatchFaces(const Mesh& mesh) {
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex &a = mesh.vertices[mesh.indices[i]], &b = mesh.vertices[mesh.indices[i + 1]],
                 &c = mesh.vertices[mesh.indices[i + 2]];
    Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position).Normalized();
    if (Vector3::Dot(face, a.normal) < 0.999f || std::fabs(a.normal.Magnitude() - 1) > 1e-4f) return false;
  }
  return true;
}

TEST(MeshBuilder, SolidsAreClosedOutwardFacingAndOfTheRightVolume) {
  const Vector2 square[] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
  // Here x is the radius and y the height. The profile starts and ends on the axis, so turning it
  // leaves no opening.
  const Vector2 cone[] = {{0, 0}, {1, 0}, {0, 2}};
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    float volume, tolerance;
  };
  const float pi = Mathf::Pi;
  // The capsule's height of 3 includes both caps of radius 0.5, which leaves a cylinder 2 long
  // between them.
  const Case cases[] = {
      {"box", MeshBuilder::Box({2, 3, 4}), 24, 1e-3f},
      {"cylinder", MeshBuilder::Cylinder(1, 2, 64), 2 * pi, 0.01f},
      {"sphere", MeshBuilder::Sphere(1, 32, 64), 4.0f / 3 * pi, 0.02f},
      {"capsule", MeshBuilder::Capsule(0.5f, 3, 64), pi * 0.25f * 2 + 4.0f / 3 * pi * 0.125f, 0.02f},
      {"extruded square", MeshBuilder::Extrude(square, 2), 2, 1e-3f},
      {"lathed cone", MeshBuilder::Lathe(cone, 64), pi * 2 / 3, 0.01f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Closed(*c.mesh));
    EXPECT_TRUE(NormalsMatchFaces(*c.mesh));
    // The tolerance is a fraction of the volume, because flat facets cut inside a curve: an
    // inscribed 64-sided cylinder holds about 6.273 against 2 * pi, about 6.283.
    EXPECT_NEAR(SignedVolume(*c.mesh), c.volume, c.volume * c.tolerance);
  }
  Bounds b = MeshBuilder::Capsule(0.5f, 3, 12)->bounds();
  EXPECT_EQ(b.extents, (Vector3{0.5f, 1.5f, 0.5f}));
}

TEST(MeshBuilder, MergeKeepsPlacementTintAndWindingUnderMirroring) {
  auto box = MeshBuilder::Box({1, 1, 1});
  MeshBuilder::Part parts[] = {
      {box.get(), Matrix4x4::TRS({5, 0, 0}, Quaternion::Euler(0, 45, 0), {1, 2, 1}), Color::Red()},
      {box.get(), Matrix4x4::TRS({-5, 0, 0}, Quaternion::Identity(), {-1, 1, 1}), Color::Green()},  // mirrored
  };
  auto merged = MeshBuilder::Merge(parts);
  EXPECT_EQ(merged->triangleCount(), 2 * box->triangleCount());
  EXPECT_TRUE(NormalsMatchFaces(*merged));
  // The first box is stretched to a volume of 2. If the mirrored one kept its index order it would
  // count as -1, and the sum would be 1.
  EXPECT_NEAR(SignedVolume(*merged), 2 + 1, 1e-3f);
  EXPECT_EQ(merged->vertices.front().color, Color::Red());
  EXPECT_EQ(merged->vertices.back().color, Color::Green());
  EXPECT_NEAR(merged->bounds().Max().x, 5 + std::sqrt(0.5f), 1e-4f);  // the turned box's corner

  // Neighbouring triangles must split a shared edge at the same points, or Closed would find a
  // long edge facing two short ones.
  merged->Subdivide(0.3f);
  EXPECT_NEAR(SignedVolume(*merged), 3, 1e-3f);
  EXPECT_TRUE(Closed(*merged));
  const auto& v = merged->vertices;
  const auto& index = merged->indices;
  for (size_t i = 0; i + 2 < index.size(); i += 3)
    for (size_t e = 0; e < 3; ++e)
      ASSERT_LE(Vector3::Distance(v[index[i + e]].position, v[index[i + (e + 1) % 3]].position), 0.3f + 1e-4f);
  // Corners shared by neighbouring triangles are stored once.
  EXPECT_LT(v.size(), index.size() * 2 / 3);
}

TEST(CombineStaticMeshes, ARoomBecomesOneMeshPerMaterial) {
  World world;
  GameObject& room = world.CreateObject("Level_1");
  room.transform().SetPosition({10, 0, 0});
  auto wood = Material::Make("Wood", Color::White(), TexturePattern::WoodPlanks);
  auto tiles = Material::Make("Tiles", Color::White(), TexturePattern::Tiles);
  auto box = MeshBuilder::Box({1, 1, 1});
  // A grid of 6 by 5 touching boxes. Tiles take columns 0 and 3, wood takes 1, 2, 4 and 5, so wood
  // spans x from 10 + 1 - 0.5 to 10 + 5 + 0.5.
  for (int i = 0; i < 30; ++i) {
    GameObject& part = world.CreateObject("Part", &room);
    part.transform().SetLocalPosition({static_cast<float>(i % 6), 0, static_cast<float>(i / 6)});
    AddMesh(part, box, i % 3 ? wood : tiles);
  }
  EXPECT_EQ(CombineStaticMeshes(room), 2);
  std::vector<MeshRenderer*> enabled;
  for (MeshRenderer* r : room.GetComponentsInChildren<MeshRenderer>())
    if (r->enabled()) enabled.push_back(r);
  ASSERT_EQ(enabled.size(), 2u);
  // The order follows first use: part 0 is tiles, since 0 % 3 is 0.
  EXPECT_EQ(enabled[0]->material, tiles);
  EXPECT_EQ(enabled[1]->material, wood);
  // The merged geometry sits where the parts were, in world space too.
  Bounds b = enabled[1]->worldBounds();
  EXPECT_NEAR(b.Min().x, 10.5f, 1e-4f);  // the first box is tiles
  EXPECT_NEAR(b.Max().x, 15.5f, 1e-4f);
}

TEST(Textures, PatternsTileAndDifferFromEachOther) {
  const TexturePattern walls[] = {TexturePattern::WoodPlanks, TexturePattern::Brick,     TexturePattern::Tiles,
                                  TexturePattern::Concrete,   TexturePattern::Metal,     TexturePattern::ZombieSkin,
                                  TexturePattern::BurntSkin,  TexturePattern::Gold,      TexturePattern::Camouflage,
                                  TexturePattern::Carbon};
  std::vector<PixelImage> images;
  for (TexturePattern p : walls) {
    PixelImage image = GenerateTexture(p, 64);
    ASSERT_EQ(image.pixels.size(), 64u * 64 * 4);
    // Opposite edges meet without a seam: neighbouring texels across the wrap stay close.
    long across = 0, inside = 0;
    for (int y = 0; y < 64; ++y)
      for (int c = 0; c < 3; ++c) {
        across += std::abs(image.At(63, y)[c] - image.At(0, y)[c]);
        inside += std::abs(image.At(31, y)[c] - image.At(32, y)[c]);
      }
    // The fixed allowance averages 24 per channel, so a pattern with equal colours in columns 31
    // and 32 (inside = 0) may still differ by 4608 in total across the wrap.
    EXPECT_LE(across, inside * 3 + 64 * 3 * 24) << static_cast<int>(p);
    images.push_back(std::move(image));
  }
  for (size_t i = 0; i < images.size(); ++i)
    for (size_t j = i + 1; j < images.size(); ++j) EXPECT_NE(images[i].pixels, images[j].pixels);
  // The same seed gives the same texture: nothing depends on the run.
  EXPECT_EQ(GenerateTexture(TexturePattern::Brick, 32, 7).pixels, GenerateTexture(TexturePattern::Brick, 32, 7).pixels);
}

}  // namespace
