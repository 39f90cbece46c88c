/*
 * Turns a written house plan into game objects. BuildHouseFromPlan parses the text and hands it to
 * HouseBuilder, which makes the materials, then one root object per level, then the moon and fog.
 * Within a level, fixed scenery hangs under a "Structure" group whose meshes are combined at the
 * end, while triggers, doors, lights and explosives hang under the root and are found later by
 * their names. The builder keeps the level in progress in level_, root_ and structure_, which
 * BuildLevel sets before its helpers read them. Faults in the plan are gathered as text and logged
 * rather than stopping the build.
 */
#include "content/House.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "content/house/DoorBlocker.h"
#include "content/house/FlickerLight.h"
#include "content/house/HousePlan.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextMesh.h"

namespace content {

using namespace platform;
using house::OpeningKind;
using house::PlanLevel;
using house::PlanOpening;

namespace {

// Walls grow outward from the room's inner faces, so a room 8 wide measures 8.4 outside and the
// plan's width and depth stay the free space inside.
constexpr float WallThickness = 0.2f;
constexpr float DoorWidth = 1.0f, DoorHeight = 2.2f;
// Heights above the floor: the hole runs from 0.9 to 2.1, so it is 1.2 high, and the barricade's
// collider takes its size from the same constants.
constexpr float WindowWidth = 1.2f, WindowSill = 0.9f, WindowTop = 2.1f;
constexpr int TriggerLayer = 2;     // trigger volumes: casts never see them
constexpr int BlockerLayer = 16;    // barricade and door blockers: weapons and the navigation mesh skip them
constexpr float DoorOpenDegrees = -70.0f;
// The lamp over each window, outside: it shows what comes at the window and
// reaches only a few steps into the room, as light through the window would.
constexpr float YardLampRange = 4.5f;
constexpr float YardLampIntensity = 1.0f;


// A wall seen from inside the room: the origin lies on the inner face at the
// wall's middle, +z points out of the room, +x to the right looking out.
struct WallFrame {
  // In the level root's space, not the world's: the level's own origin is not part of it, so
  // results of At go to SetLocalPosition.
  Vector3 origin;
  Quaternion rotation;
  float length = 0;
  // In a room 8 deep, At(1, 0, 0.1) gives (1, 0, 4.1) on the north wall but (-1, 0, -4.1) on the
  // south one, because the south frame is turned by 180 degrees and its right-hand side is the
  // other way round. Negative z lies inside the room.
  Vector3 At(float x, float y, float z) const { return origin + rotation * Vector3{x, y, z}; }
};

// These names are a contract with the scene code, which looks objects up by them. For
// "Passage_1_2" it reads the number after the last underscore as the level to go to, so changing
// the pattern breaks the lookup.
std::string Key(const char* prefix, int a) { return prefix + std::to_string(a); }
std::string Key(const char* prefix, int a, int b) { return prefix + std::to_string(a) + "_" + std::to_string(b); }

// Builds one house into the House passed in. It holds references to the world, the plan and the
// result, so these three must outlive it.
class HouseBuilder {
 public:
  HouseBuilder(World& world, const house::HousePlan& plan, House& result) : world_(world), plan_(plan), house_(result) {}

  // Materials come first because Mat and SurfaceTag look them up by name while the levels are
  // built.
  void Build() {
    for (const auto& m : plan_.materials) {
      auto material = Material::Make(m.name, m.color, m.pattern);
      material->textureScale = m.scale;
      material->emissive = m.emissive;
      // A material that glows in any channel is drawn unlit, so its brightness does not depend on
      // the lamps around it.
      if (m.emissive.r + m.emissive.g + m.emissive.b > 0) material->lit = false;
      materials_[m.name] = std::move(material);
      patterns_[m.name] = m.pattern;
    }
    // Starting from -1 makes a plan without levels give an empty list and skip the loop below.
    int highest = -1;
    for (const PlanLevel& level : plan_.levels) highest = std::max(highest, level.index);
    // Sized once, before the loop, so that position i holds level i whatever the order in the
    // plan, and the references handed to BuildLevel stay valid.
    house_.levels.resize(static_cast<size_t>(highest + 1));
    for (int i = 0; i <= highest; ++i) {
      const PlanLevel* level = nullptr;
      // The search runs to the end, so if two entries share an index the later one is built.
      for (const PlanLevel& l : plan_.levels)
        if (l.index == i) level = &l;
      house_.levels[static_cast<size_t>(i)].index = i;
      if (!level) {
        // A gap in the numbering keeps its place in the list with just the index set, so the
        // levels after it do not shift.
        Problem("level " + std::to_string(i) + " is missing from the plan");
        continue;
      }
      BuildLevel(*level, house_.levels[static_cast<size_t>(i)]);
    }
    BuildSky();
  }

 private:
  void Problem(std::string line) { house_.problems.push_back(std::move(line)); }

  std::shared_ptr<Material> Mat(const std::string& name) {
    auto found = materials_.find(name);
    if (found != materials_.end()) return found->second;
    Problem("unknown material '" + name + "'");
    auto fallback = Material::Make(name, {0.6f, 0.6f, 0.6f});
    materials_[name] = fallback;
    return fallback;
  }

  // The surface tag of a static surface of this material, so impacts look right.
  std::string SurfaceTag(const std::string& material) const {
    // Names without a known pattern, including the grey fallback from Mat, end up as concrete.
    auto found = patterns_.find(material);
    TexturePattern pattern = found == patterns_.end() ? TexturePattern::None : found->second;
    switch (pattern) {
      case TexturePattern::WoodPlanks: return "Wood (Static)";
      case TexturePattern::Metal: return "Metal (Static)";
      default: return "Concrete (Static)";
    }
  }

  // The plan names surfaces in one lower-case word: "metal" is "Metal (Static)".
  static std::string StaticTag(const std::string& word) {
    // Only the first letter has to be lowered for the comparison. Anything that is not one of the
    // four words comes back unchanged, so a full tag such as "Dirt (Static)" can be passed as
    // well, and an empty-handed caller never gets here because Piece asks SurfaceTag instead.
    for (const char* surface : {"Wood", "Metal", "Concrete", "Dirt"}) {
      std::string name = surface;
      std::string lower = name;
      lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
      if (word == lower) return name + " (Static)";
    }
    return word;
  }

  // A box of static geometry under the room's structure group: mesh in its
  // real size (textures keep their scale) and, when solid, a collider.
  GameObject& Piece(const char* name, Vector3 centre, Vector3 size, Quaternion rotation, const std::string& material,
                    bool solid = true, std::string tag = {}) {
    // The parent is the structure group, so a Piece must not be something that moves or disappears
    // later. The size goes into the mesh and the collider while the scale stays at one.
    GameObject& o = world_.CreateObject(name, structure_);
    o.transform().SetLocalPosition(centre);
    o.transform().SetLocalRotation(rotation);
    AddMesh(o, MeshBuilder::Box(size), Mat(material));
    // Pieces that are not solid get neither collider nor tag: they are decoration that nothing can
    // bump into. For solid ones a given tag wins over the one derived from the material.
    if (solid) {
      o.AddComponent<BoxCollider>().size = size;
      o.SetTag(tag.empty() ? SurfaceTag(material) : StaticTag(tag));
    }
    return o;
  }

  GameObject& Trigger(const std::string& name, Vector3 position, Quaternion rotation, Vector3 size,
                      GameObject* parent = nullptr) {
    GameObject& o = world_.CreateObject(name, parent ? parent : root_);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(rotation);
    o.SetLayer(TriggerLayer);
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = size;
    // The position is a point on the floor, so the box is raised by half its height to stand on
    // it: a height of 2.2 covers 0 to 2.2 above the point.
    box.center = {0, size.y / 2, 0};
    return o;
  }

  // An empty object that carries a name and a pose, such as a spawn point with its facing.
  GameObject& Marker(const std::string& name, Vector3 position, Quaternion rotation = Quaternion::Identity()) {
    GameObject& o = world_.CreateObject(name, root_);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(rotation);
    return o;
  }

  // The north and south walls are longer by two thicknesses and fill the corners, while the east
  // and west walls fit between them. A room 8 wide and 6 deep gets walls of 8.4 and 6. Any letter
  // other than n, s or e is taken as west.
  WallFrame Frame(char side) const {
    const float w = level_->width, d = level_->depth, t = WallThickness;
    switch (side) {
      case 'n': return {{0, 0, d / 2}, Quaternion::Euler(0, 0, 0), w + 2 * t};
      case 's': return {{0, 0, -d / 2}, Quaternion::Euler(0, 180, 0), w + 2 * t};
      case 'e': return {{w / 2, 0, 0}, Quaternion::Euler(0, 90, 0), d};
      default: return {{-w / 2, 0, 0}, Quaternion::Euler(0, 270, 0), d};
    }
  }

  // Everything that is not a window uses the door's measures, secret rooms and gun shops included,
  // so the hole cut by BuildWall matches what BuildOpening puts into it.
  static float OpeningWidth(const PlanOpening& o) { return o.kind == OpeningKind::Window ? WindowWidth : DoorWidth; }
  static float OpeningBottom(const PlanOpening& o) { return o.kind == OpeningKind::Window ? WindowSill : 0.0f; }
  static float OpeningTop(const PlanOpening& o) { return o.kind == OpeningKind::Window ? WindowTop : DoorHeight; }

  // ---- the level --------------------------------------------------------------------------

  void BuildLevel(const PlanLevel& level, HouseLevel& out) {
    // From here on the helpers work on this level. Calling one before these pointers are set would
    // dereference null or build into the previous level.
    level_ = &level;
    GameObject& root = world_.CreateObject(Key("Level_", level.index));
    // The root alone carries the level's place in the world. What is built below it uses local
    // coordinates around the room's centre, so a level can be moved by changing its origin.
    root.transform().SetPosition({level.originX, 0, level.originZ});
    root.AddComponent<NavMeshSource>();
    root_ = &root;
    structure_ = &world_.CreateObject("Structure", &root);
    out.root = &root;
    out.name = level.name;
    out.cost = level.cost;
    // Level 0 is open whatever the plan says.
    out.openAtStart = level.open || level.index == 0;

    BuildShell();
    for (const PlanOpening& o : level.openings) BuildOpening(o, out);
    // Each yard slab is 0.2 thick and centred at -0.1, so its top lies at height 0, level with the
    // room's floor.
    for (const auto& yard : level.yards)
      Piece("Yard", {(yard.x0 + yard.x1) / 2, -0.1f, (yard.z0 + yard.z1) / 2}, {yard.x1 - yard.x0, 0.2f, yard.z1 - yard.z0},
            Quaternion::Identity(), "Dirt", true, "Dirt (Static)");
    for (const auto& tree : level.trees) BuildTree(tree.x, tree.z);
    for (const auto& prop : level.props) BuildProp(prop);
    for (const auto& lamp : level.lamps) BuildLamp(lamp.position, lamp.range, lamp.intensity, lamp.flicker);
    for (const auto& s : level.spawners) BuildSpawner(s, out);
    for (const auto& b : level.barrels) BuildBarrel(b.number, b.x, b.z);
    for (const auto& g : level.gasTanks) BuildGasTank(g.number, g.x, g.z);
    for (const auto& shop : level.shops) BuildShop(shop);
    for (const auto& m : level.markers) Marker(m.name, m.position);

    if (level.hasSpawn)
      Marker(Key("Player_Spawn_Level_", level.index), {level.spawnX, 0, level.spawnZ},
             Quaternion::Euler(0, level.spawnFacing, 0));
    else
      Problem("level " + std::to_string(level.index) + " has no spawn point");
    // Level 0 is exempt from these checks. For the others a failed check adds a line to the
    // problems and the level is kept as built.
    if (level.index > 0) {
      int windows = 0;
      bool gunShop = false, passage = false;
      for (const auto& o : level.openings) {
        windows += o.kind == OpeningKind::Window;
        gunShop |= o.kind == OpeningKind::GunShop;
        passage |= o.kind == OpeningKind::Passage;
      }
      if (windows < 2 || windows > 4)
        Problem("level " + std::to_string(level.index) + " has " + std::to_string(windows) + " windows, not 2 to 4");
      if (!gunShop) Problem("level " + std::to_string(level.index) + " has no gun shop");
      if (!passage) Problem("level " + std::to_string(level.index) + " has no passage");
    }
    // Comes last, when the level's pieces are all in the structure group; one added afterwards
    // would miss the combining. Doors, barrels and lights sit under the root instead, so they stay
    // separate objects that can turn, vanish or flicker.
    CombineStaticMeshes(*structure_);
  }

  // Floor (with the broken part cut out), ceiling and the four walls with their openings.
  void BuildShell() {
    const float w = level_->width, d = level_->depth, h = level_->height, t = WallThickness;
    // The outer bounds, so that floor and ceiling also run under and over the walls.
    const float x0 = -w / 2 - t, x1 = w / 2 + t, z0 = -d / 2 - t, z1 = d / 2 + t;
    // Takes two corners and drops strips of a centimetre or less, which is what remains when the
    // hole reaches the edge of the floor.
    auto floorRect = [&](float ax, float az, float bx, float bz) {
      if (bx - ax > 0.01f && bz - az > 0.01f)
        Piece("Floor", {(ax + bx) / 2, -0.1f, (az + bz) / 2}, {bx - ax, 0.2f, bz - az}, Quaternion::Identity(),
              level_->floor);
    };
    if (level_->holes.empty()) {
      floorRect(x0, z0, x1, z1);
    } else {
      // Four strips surround the hole: two at its sides over the full depth and two that fill in
      // before and behind it. With bounds of -4.2 to 4.2 by -3.2 to 3.2 and a hole from (1, -1) to
      // (3, 1), the side strips span x -4.2 to 1 and 3 to 4.2, and the others span z -3.2 to -1
      // and 1 to 3.2 between them.
      const auto& hole = level_->holes.front();
      if (level_->holes.size() > 1) Problem("level " + std::to_string(level_->index) + ": only one broken floor is built");
      floorRect(x0, z0, hole.x0, z1);
      floorRect(hole.x1, z0, x1, z1);
      floorRect(hole.x0, z0, hole.x1, hole.z0);
      floorRect(hole.x0, hole.z1, hole.x1, z1);
      BuildCellar(hole);
    }
    Piece("Ceiling", {0, h + 0.1f, 0}, {x1 - x0, 0.2f, z1 - z0}, Quaternion::Identity(), level_->ceiling);
    for (char side : {'n', 's', 'e', 'w'}) BuildWall(side);
  }

  // Cuts the wall from left to right: a full-height part up to each opening, then the parts below
  // and above it, and at the end the rest of the wall.
  void BuildWall(char side) {
    const WallFrame f = Frame(side);
    const float h = level_->height, t = WallThickness;
    std::vector<const PlanOpening*> openings;
    for (const PlanOpening& o : level_->openings)
      if (o.side == side) openings.push_back(&o);
    // The cursor below only moves to the right, so the openings must come in order of offset.
    // Pointers are sorted, which leaves the plan as it was.
    std::sort(openings.begin(), openings.end(), [](auto* a, auto* b) { return a->offset < b->offset; });

    // Takes a span along the wall and a span of height. Empty parts are skipped, such as the one
    // below a door, which would run from 0 to 0.
    auto wallPart = [&](float a, float b, float y0, float y1) {
      if (b - a < 0.01f || y1 - y0 < 0.01f) return;
      Piece("Wall", f.At((a + b) / 2, (y0 + y1) / 2, t / 2), {b - a, y1 - y0, t}, f.rotation, level_->wall);
      // The lower panel of the wall on the room side, in the room's trim colour.
      float panelTop = std::min(y1, 0.95f);
      // The panel ends at 0.95 or at the top of the part, whichever is lower: below a window it
      // covers 0 to 0.9, and above a door, where the part starts at 2.2, there is none. It stands
      // 2 cm proud of the inner face and has no collider.
      if (y0 < panelTop && level_->trim != level_->wall)
        Piece("Panel", f.At((a + b) / 2, (y0 + panelTop) / 2, -0.01f), {b - a, panelTop - y0, 0.02f}, f.rotation,
              level_->trim, false);
    };
    // The left end of the wall that has not been built yet.
    float cursor = -f.length / 2;
    for (const PlanOpening* o : openings) {
      float half = OpeningWidth(*o) / 2, a = o->offset - half, b = o->offset + half;
      // At least 5 cm of wall must remain on either side. On a wall 6 long, a door at offset 2.4
      // ends at 2.9 and passes, while one at 2.5 ends at 3.0 and is refused. The cursor then stays
      // put, so the wall is not cut there.
      if (a < cursor + 0.05f || b > f.length / 2 - 0.05f) {
        Problem("level " + std::to_string(level_->index) + ": an opening on side " + std::string(1, side) +
                " overlaps another or the corner");
        continue;
      }
      wallPart(cursor, a, 0, h);
      wallPart(a, b, 0, OpeningBottom(*o));
      wallPart(a, b, OpeningTop(*o), h);
      cursor = b;
    }
    wallPart(cursor, f.length / 2, 0, h);
    // Skirting and a cornice along the room side.
    if (side == 'n' || side == 's') {
      // Taking two thicknesses off the length of these longer walls gives back the room's inner
      // width, so the strip does not run into the corners.
      Piece("Cornice", f.At(0, h - 0.06f, -0.03f), {f.length - 2 * t, 0.12f, 0.06f}, f.rotation, level_->trim, false);
    }
  }

  // A small closed room behind an opening: a vestibule, an alcove, a secret room.
  void BuildAnnex(const WallFrame& f, float offset, float width, float depth, const std::string& wall = {}) {
    // Everything is measured outward from the inner face. The annex starts at the outer face of
    // the room's wall, which serves as its front. With a depth of 2.0 it is free from 0.2 to 2.2,
    // and the floor and ceiling run on to 2.4 to reach under and over the back wall.
    const float h = level_->height, t = WallThickness;
    const std::string& wallMaterial = wall.empty() ? level_->wall : wall;
    const float zBack = t + depth;
    Piece("Floor", f.At(offset, -0.1f, (t + zBack + t) / 2), {width + 2 * t, 0.2f, depth + t}, f.rotation, level_->floor);
    Piece("Ceiling", f.At(offset, h + 0.1f, (t + zBack + t) / 2), {width + 2 * t, 0.2f, depth + t}, f.rotation,
          level_->ceiling);
    Piece("Wall", f.At(offset - width / 2 - t / 2, h / 2, (t + zBack) / 2), {t, h, depth}, f.rotation, wallMaterial);
    Piece("Wall", f.At(offset + width / 2 + t / 2, h / 2, (t + zBack) / 2), {t, h, depth}, f.rotation, wallMaterial);
    Piece("Wall", f.At(offset, h / 2, zBack + t / 2), {width + 2 * t, h, t}, f.rotation, wallMaterial);
  }

  // The casing around a door or window opening, on the room side.
  void BuildCasing(const WallFrame& f, float offset, float width, float bottom, float top) {
    // The strips lie on the room side of the wall and are not solid, so they do not narrow the way
    // through.
    const float k = 0.08f;
    Piece("Casing", f.At(offset - width / 2 - k / 2, (bottom + top) / 2, -0.02f), {k, top - bottom + k, 0.04f},
          f.rotation, "Frame", false);
    Piece("Casing", f.At(offset + width / 2 + k / 2, (bottom + top) / 2, -0.02f), {k, top - bottom + k, 0.04f},
          f.rotation, "Frame", false);
    Piece("Casing", f.At(offset, top + k / 2, -0.02f), {width + 2 * k, k, 0.04f}, f.rotation, "Frame", false);
    // Doors start at the floor, so just the windows get a sill.
    if (bottom > 0)
      Piece("Sill", f.At(offset, bottom - 0.02f, 0.0f), {width + 0.2f, 0.05f, 0.28f}, f.rotation, "Frame", false);
  }

  // A hinged door: the named object turns about its hinge at the left edge of
  // the opening (looking out); its closed pose is the identity local rotation
  // and a turn of -70 degrees about y swings it out of the room.
  GameObject& BuildDoor(const std::string& name, const WallFrame& f, float offset, const std::string& material) {
    // The outer object takes the position and the wall's rotation, so the door inside it starts
    // from the identity and the same turn opens it on any wall. No collider is added here: the one
    // that shuts the way belongs to the blocker.
    GameObject& frame = world_.CreateObject(name + "_Frame", root_);
    frame.transform().SetLocalPosition(f.At(offset - DoorWidth / 2, 0, WallThickness / 2));
    frame.transform().SetLocalRotation(f.rotation);
    GameObject& door = world_.CreateObject(name, &frame);
    GameObject& leaf = world_.CreateObject("Leaf", &door);
    // Half a width away from the hinge, so that turning the door swings the leaf about its edge
    // instead of spinning it about its middle.
    leaf.transform().SetLocalPosition({DoorWidth / 2, DoorHeight / 2, 0});
    AddMesh(leaf, MeshBuilder::Box({DoorWidth - 0.03f, DoorHeight - 0.02f, 0.05f}), Mat(material));
    leaf.SetTag("Wood");
    GameObject& knob = world_.CreateObject("Knob", &leaf);
    // On the room side, 12 cm from the free edge: 0.38 from the leaf's middle and so 0.88 from the
    // hinge.
    knob.transform().SetLocalPosition({DoorWidth / 2 - 0.12f, -0.05f, -0.05f});
    AddMesh(knob, MeshBuilder::Sphere(0.035f, 3, 6), Mat("Brass"));
    return door;
  }

  // What stands in a door opening while the way is shut: renderer and collider
  // on the blocker layer; the collider follows the renderer.
  GameObject& BuildBlocker(const std::string& name, const WallFrame& f, float offset, std::shared_ptr<Mesh> mesh,
                           const std::string& material) {
    GameObject& blocker = world_.CreateObject(name, root_);
    // The meshes are modelled around their middle, hence half the door's height. The collider lies
    // from 0.02 to 0.12 inside the room, in front of the door leaf.
    blocker.transform().SetLocalPosition(f.At(offset, DoorHeight / 2, -0.07f));
    blocker.transform().SetLocalRotation(f.rotation);
    blocker.SetLayer(BlockerLayer);
    AddMesh(blocker, std::move(mesh), Mat(material));
    blocker.AddComponent<BoxCollider>().size = {DoorWidth, DoorHeight, 0.1f};
    blocker.AddComponent<DoorBlocker>();
    blocker.SetTag("Wood");
    return blocker;
  }

  // Boards nailed across a locked level door.
  static std::shared_ptr<Mesh> BoardsMesh() {
    auto board = MeshBuilder::Box({1.1f, 0.16f, 0.04f});
    // The parts point at the shared board without owning it, so the board has to live until Merge
    // has run.
    std::vector<MeshBuilder::Part> parts;
    const float heights[] = {-0.75f, 0.05f, 0.8f};
    for (float y : heights)
      parts.push_back({board.get(), Matrix4x4::TRS({0, y, 0}, Quaternion::Euler(0, 0, y * 9), {1, 1, 1}), Color::White()});
    // The two crossed boards lie 3 cm nearer the room than the level ones, so they pass in front
    // of them, and are stretched to 1.32 to span the slant.
    parts.push_back({board.get(), Matrix4x4::TRS({0, 0.4f, -0.03f}, Quaternion::Euler(0, 0, 52), {1.2f, 1, 1}),
                     Color{0.8f, 0.75f, 0.7f}});
    parts.push_back({board.get(), Matrix4x4::TRS({0, -0.4f, -0.03f}, Quaternion::Euler(0, 0, -50), {1.2f, 1, 1}),
                     Color{0.8f, 0.75f, 0.7f}});
    return MeshBuilder::Merge(parts);
  }

  // The steel shutter of a gun shop: a frame and bars.
  static std::shared_ptr<Mesh> GrilleMesh() {
    auto bar = MeshBuilder::Box({0.04f, DoorHeight, 0.04f});
    auto rail = MeshBuilder::Box({DoorWidth, 0.06f, 0.05f});
    std::vector<MeshBuilder::Part> parts;
    // Eight bars 12.5 cm apart run from -0.44 to 0.435, nearly the full width of the door.
    for (int i = 0; i < 8; ++i)
      parts.push_back({bar.get(), Matrix4x4::TRS({-0.44f + i * 0.125f, 0, 0}, Quaternion::Identity(), {1, 1, 1})});
    for (float y : {-1.05f, -0.3f, 0.4f, 1.07f})
      parts.push_back({rail.get(), Matrix4x4::TRS({0, y, 0}, Quaternion::Identity(), {1, 1, 1}), Color{1, 0.85f, 0.3f}});
    return MeshBuilder::Merge(parts);
  }

  // What o.number means depends on the kind: the window's number within the level, the level that
  // a door or passage leads to, or the number of the secret. A gun shop ignores it and is named
  // after its level.
  void BuildOpening(const PlanOpening& o, HouseLevel& out) {
    const WallFrame f = Frame(o.side);
    const int n = level_->index;
    const float t = WallThickness;
    switch (o.kind) {
      case OpeningKind::Window: {
        BuildCasing(f, o.offset, WindowWidth, WindowSill, WindowTop);
        // The place the player nails planks at, inside; its slots lie on the inner face.
        std::string placeName = Key("PlankPlace_", n, o.number);
        // The volume is 1.5 deep and centred 0.75 inside, so it reaches from the wall's inner face
        // into the room.
        GameObject& place = Trigger(placeName, f.At(o.offset, 0, -0.75f), f.rotation, {1.8f, 2.2f, 1.5f});
        const float slotHeights[] = {1.2f, 1.5f, 1.8f};
        const float slotTilts[] = {7, -5, 4};
        for (int k = 0; k < 3; ++k) {
          GameObject& slot = world_.CreateObject(Key("PlankSlot_", k), &place);
          // Relative to the place, which is 0.75 inside: 0.7 outward leaves the plank 5 cm before
          // the wall. The three heights lie between the sill at 0.9 and the top at 2.1.
          slot.transform().SetLocalPosition({0, slotHeights[k], 0.7f});
          slot.transform().SetLocalRotation(Quaternion::Euler(0, 0, slotTilts[k]));
        }
        // The blocker zombies see through the window: hit by their rays, not by weapons, not in the mesh.
        GameObject& blocker = world_.CreateObject(Key("Barricade_", n, o.number), root_);
        // Centred at 1.5 with a height of 1.2 and the wall's thickness, the box fills the window
        // hole exactly.
        blocker.transform().SetLocalPosition(f.At(o.offset, (WindowSill + WindowTop) / 2, t / 2));
        blocker.transform().SetLocalRotation(f.rotation);
        blocker.SetLayer(BlockerLayer);
        blocker.SetTag("Door");
        blocker.AddComponent<BoxCollider>().size = {WindowWidth, WindowTop - WindowSill, t};
        // Where zombies stand outside to tear the planks off.
        Trigger(Key("PlankZombie_", n, o.number), f.At(o.offset, 0, t + 0.9f), f.rotation, {2.0f, 2.2f, 1.6f});
        // A yard lamp on the outer wall above the window: what comes at the
        // window, and the yard before it, can be seen from inside.
        BuildLamp(f.At(o.offset, 2.75f, t + 0.25f), YardLampRange, YardLampIntensity, false);
        // Zombies climb through: the sill is a wall to the mesh.
        GameObject& link = world_.CreateObject(Key("WindowLink_", n, o.number), root_);
        link.transform().SetLocalPosition(f.At(o.offset, 0, t / 2));
        link.transform().SetLocalRotation(f.rotation);
        auto& crossing = link.AddComponent<NavMeshLink>();
        // The link sits in the middle of the wall, and each end lies 0.55 beyond a face so that it
        // lands on open floor. It starts 0.75 out from the inner face, in the yard, and ends 0.55
        // inside the room.
        crossing.startPoint = {0, 0, t / 2 + 0.55f};
        crossing.endPoint = {0, 0, -(t / 2 + 0.55f)};
        out.plankPlaces.push_back(placeName);
        break;
      }
      case OpeningKind::LevelDoor: {
        const int target = o.number;
        BuildCasing(f, o.offset, DoorWidth, 0, DoorHeight);
        BuildAnnex(f, o.offset, 1.3f, 2.0f);
        BuildDoor(Key("Door_Level_", target), f, o.offset, "Door");
        BuildBlocker(Key("Door_Level_Block_", target), f, o.offset, BoardsMesh(), "Boards");
        // The door to level 1 shows no price.
        if (target >= 2) {
          GameObject& sign = world_.CreateObject(Key("Cost_Level_", target), root_);
          sign.transform().SetLocalPosition(f.At(o.offset, 2.62f, -0.04f));
          sign.transform().SetLocalRotation(f.rotation);
          auto& text = sign.AddComponent<TextMesh>();
          // The price belongs to the level behind the door, not to the one being built.
          text.text = "$" + std::to_string(CostOf(target));
          text.color = {1.0f, 0.74f, 0.22f};
          text.characterSize = 0.2f;
        }
        // The two volumes lie on either side of the door. The offer is in the room, 0.2 to 1.6
        // before the wall; the passage is in the annex, 1.2 to 2.0 beyond the inner face, so the
        // blocker stands between the player and the passage.
        Trigger(Key("LevelShop_", target), f.At(o.offset, 0, -0.9f), f.rotation, {1.6f, 2.2f, 1.4f});
        Trigger(Key("Passage_", n, target), f.At(o.offset, 0, t + 1.4f), f.rotation, {1.1f, 2.2f, 0.8f});
        BuildLamp(f.At(o.offset, 2.7f, t + 1.0f), 3.0f, 0.6f, false);
        break;
      }
      case OpeningKind::Passage: {
        // The same annex and trigger as behind a level door, but with no door, blocker or price:
        // this way is open from the start.
        BuildCasing(f, o.offset, DoorWidth, 0, DoorHeight);
        BuildAnnex(f, o.offset, 1.3f, 2.0f);
        Trigger(Key("Passage_", n, o.number), f.At(o.offset, 0, t + 1.4f), f.rotation, {1.1f, 2.2f, 0.8f});
        BuildLamp(f.At(o.offset, 2.7f, t + 1.0f), 3.0f, 0.6f, false);
        break;
      }
      case OpeningKind::GunShop: {
        BuildCasing(f, o.offset, DoorWidth, 0, DoorHeight);
        const float width = 3.0f, depth = 2.4f;
        BuildAnnex(f, o.offset, width, depth);
        BuildDoor(Key("Door_GunShop_", n), f, o.offset, "Door");
        BuildBlocker(Key("Door_GunShop_Block_", n), f, o.offset, GrilleMesh(), "Grille");
        // Covers 0.6 to 2.4 beyond the inner face, so the player has to be past the shutter to
        // stand in it.
        Trigger(Key("WeaponShop_", n), f.At(o.offset, 0, t + 1.3f), f.rotation, {2.6f, 2.2f, 1.8f});
        // The gun rack on the back wall and the counter before it.
        const float back = t + depth;
        Piece("Rack", f.At(o.offset, 1.5f, back - 0.04f), {2.4f, 1.2f, 0.06f}, f.rotation, "Walnut", false);
        for (int k = 0; k < 5; ++k)
          Piece("Gun", f.At(o.offset - 0.9f + k * 0.45f, 1.5f, back - 0.1f), {0.08f, 0.9f, 0.06f},
                f.rotation * Quaternion::Euler(0, 0, 8), "Gunmetal", false);
        // The height is added outside At, which is the same thing because wall frames turn about
        // the vertical axis alone.
        Piece("Counter", f.At(o.offset + 0.9f, 0, back - 0.5f) + Vector3{0, 0.45f, 0}, {1.0f, 0.9f, 0.5f}, f.rotation,
              "Walnut", true, "Wood (Static)");
        BuildLamp(f.At(o.offset, 2.7f, t + 1.2f), 4.0f, 1.1f, false);
        break;
      }
      case OpeningKind::Secret: BuildSecret(o, f); break;
    }
  }

  // A level that is not in the plan costs 0, so a door leading to it would read "$0".
  int CostOf(int level) const {
    for (const PlanLevel& l : plan_.levels)
      if (l.index == level) return l.cost;
    return 0;
  }

  // A bookcase that swings open on its hinge, the lever beside it, and the
  // small room behind with its loot zone.
  void BuildSecret(const PlanOpening& o, const WallFrame& f) {
    const int s = o.number;
    const float t = WallThickness, room = 2.6f;
    BuildAnnex(f, o.offset, room, room, "SecretPlaster");
    // Built like a door's hinge, at the left edge of the opening, but the wall's rotation is on
    // the turning object itself. Code that swings it must therefore add its turn to this rotation
    // and not replace it.
    GameObject& hinge = world_.CreateObject(Key("SecretDoor_", s), root_);
    hinge.transform().SetLocalPosition(f.At(o.offset - DoorWidth / 2, 0, t / 2));
    hinge.transform().SetLocalRotation(f.rotation);
    // Kinematic, so code moves it and collisions or gravity do not; the bookcase's collider below
    // it moves along as part of this body.
    hinge.AddComponent<Rigidbody>().isKinematic = true;
    GameObject& bookcase = world_.CreateObject("Bookcase", &hinge);
    bookcase.transform().SetLocalPosition({DoorWidth / 2, DoorHeight / 2, -0.05f});
    bookcase.SetTag("Wood");
    // In the wall's terms the box spans -0.1 to 0.2: its back is flush with the outer face and its
    // front stands 10 cm into the room.
    bookcase.AddComponent<BoxCollider>().size = {DoorWidth - 0.02f, DoorHeight - 0.02f, 0.3f};
    AddMesh(bookcase, BookcaseMesh(static_cast<uint32_t>(s)), Mat("Bookcase"));

    GameObject& secret = Trigger(Key("Secret_", s), f.At(o.offset + 0.4f, 0, -0.8f), f.rotation, {2.4f, 2.2f, 1.4f});
    GameObject& lever = world_.CreateObject("Lever", &secret);
    // The trigger is shifted 0.4 to the right, so this puts the lever 1.15 from the middle of the
    // opening, clear of the bookcase's edge at 0.5 and just before the wall.
    lever.transform().SetLocalPosition({0.75f, 1.25f, 0.76f});
    AddMesh(lever, MeshBuilder::Box({0.14f, 0.26f, 0.04f}), Mat("Gunmetal"));
    GameObject& handle = world_.CreateObject("Handle", &lever);
    handle.transform().SetLocalPosition({0, 0, -0.03f});
    handle.transform().SetLocalRotation(Quaternion::Euler(-30, 0, 0));
    GameObject& grip = world_.CreateObject("Grip", &handle);
    // Raised by half its length, so the grip swings about its lower end when the handle turns.
    grip.transform().SetLocalPosition({0, 0.11f, 0});
    AddMesh(grip, MeshBuilder::Box({0.03f, 0.22f, 0.03f}), Mat("Brass"));

    GameObject& zone = world_.CreateObject(Key("LootZone_", s), root_);
    zone.transform().SetLocalPosition(f.At(o.offset, 1.0f, t + room / 2));
    zone.transform().SetLocalRotation(f.rotation);
    // The scale holds the zone's size: 2.6 - 0.8 makes a square of 1.8, which keeps 0.4 away from
    // each wall.
    zone.transform().SetLocalScale({room - 0.8f, 1, room - 0.8f});
    Piece("Chest", f.At(o.offset + 0.8f, 0.25f, t + room - 0.4f), {0.8f, 0.5f, 0.45f}, f.rotation, "Walnut", true,
          "Wood (Static)");
    // A steady bulb: what the room holds must be seen.
    BuildLamp(f.At(o.offset, 2.7f, t + room / 2), 4.5f, 3.6f, false);
  }

  // Shelves full of books, as one mesh: the books carry their own colours.
  static std::shared_ptr<Mesh> BookcaseMesh(uint32_t seed) {
    // A unit box, so a part's scale is directly its size in metres. As in BoardsMesh, the parts
    // point at it until the merge.
    auto box = MeshBuilder::Box({1, 1, 1});
    std::vector<MeshBuilder::Part> parts;
    auto add = [&](Vector3 c, Vector3 s, Color tint) {
      parts.push_back({box.get(), Matrix4x4::TRS(c, Quaternion::Identity(), s), tint});
    };
    const Color wood{0.42f, 0.26f, 0.16f};
    add({0, 0, 0.1f}, {0.98f, 2.18f, 0.1f}, wood);
    add({-0.47f, 0, -0.05f}, {0.04f, 2.18f, 0.3f}, wood);
    add({0.47f, 0, -0.05f}, {0.04f, 2.18f, 0.3f}, wood);
    const Color bookColours[] = {{0.45f, 0.08f, 0.08f}, {0.15f, 0.22f, 0.35f}, {0.5f, 0.42f, 0.2f},
                                 {0.18f, 0.3f, 0.18f},  {0.35f, 0.2f, 0.3f},   {0.6f, 0.55f, 0.45f}};
    // The books follow from the seed alone, so a given secret has the same shelves in each run.
    // Unsigned arithmetic wraps on overflow, which this relies on.
    uint32_t r = seed * 2654435761U + 7;
    for (int shelf = 0; shelf < 5; ++shelf) {
      float y = -1.05f + shelf * 0.5f;
      add({0, y, -0.05f}, {0.92f, 0.03f, 0.3f}, wood);
      float x = -0.43f;
      while (x < 0.4f) {
        r = r * 1664525U + 1013904223U;
        // Widths run from 0.04 to 0.088 and heights from 0.26 to 0.41, which fits below the next
        // shelf 0.5 higher up.
        float width = 0.04f + static_cast<float>((r >> 8) % 5) * 0.012f;
        float height = 0.26f + static_cast<float>((r >> 16) % 7) * 0.025f;
        // A book that would reach into the side board ends the row, leaving a small gap at the
        // right.
        if (x + width > 0.43f) break;
        add({x + width / 2, y + 0.015f + height / 2, -0.06f}, {width - 0.005f, height, 0.22f},
            bookColours[(r >> 4) % 6]);
        x += width;
      }
    }
    return MeshBuilder::Merge(parts);
  }

  void BuildCellar(const house::PlanRect& hole) {
    // The pit's floor has its top at -3. The walls stand outside the hole's outline and reach up
    // to -0.1, halfway into the floor slab, so no gap shows between the two.
    const float depth = 3.0f, t = WallThickness;
    const float cx = (hole.x0 + hole.x1) / 2, cz = (hole.z0 + hole.z1) / 2;
    const float sx = hole.x1 - hole.x0, sz = hole.z1 - hole.z0;
    Piece("CellarFloor", {cx, -depth - 0.1f, cz}, {sx + 2 * t, 0.2f, sz + 2 * t}, Quaternion::Identity(), "Dirt", true,
          "Dirt (Static)");
    Piece("CellarWall", {hole.x0 - t / 2, -depth / 2 - 0.1f, cz}, {t, depth, sz}, Quaternion::Identity(), "Concrete");
    Piece("CellarWall", {hole.x1 + t / 2, -depth / 2 - 0.1f, cz}, {t, depth, sz}, Quaternion::Identity(), "Concrete");
    Piece("CellarWall", {cx, -depth / 2 - 0.1f, hole.z0 - t / 2}, {sx + 2 * t, depth, t}, Quaternion::Identity(),
          "Concrete");
    Piece("CellarWall", {cx, -depth / 2 - 0.1f, hole.z1 + t / 2}, {sx + 2 * t, depth, t}, Quaternion::Identity(),
          "Concrete");
    // Splintered board ends hanging over the edge.
    for (int k = 0; k < 4; ++k) {
      // The middles of four equal shares: for a hole from 1 to 3 these are 1.25, 1.75, 2.25 and
      // 2.75.
      float x = hole.x0 + (k + 0.5f) * sx / 4;
      Piece("Splinter", {x, -0.08f, hole.z0 + 0.12f}, {sx / 5, 0.04f, 0.3f}, Quaternion::Euler(12 + k * 5, k * 7, 0),
            level_->floor, false);
    }
    // Covers -3.0 to -1.4, so it is met by falling into the pit and not by standing at its edge.
    // The scene recognises it by the start of its name.
    GameObject& volume = Trigger(Key("DeathVolume_", level_->index), {cx, -depth, cz}, Quaternion::Identity(),
                                 {sx, 1.6f, sz});
    (void)volume;
  }

  void BuildProp(const house::PlanProp& p) {
    Quaternion rotation = Quaternion::Euler(0, p.facing, 0);
    // For a cylinder size.x is the radius, so the collider is twice as wide; the facing and size.z
    // play no part. In both shapes the plan gives the point on the floor, and half the height is
    // added.
    if (p.kind == house::PlanProp::Kind::Cylinder) {
      GameObject& o = world_.CreateObject(p.name.c_str(), structure_);
      o.transform().SetLocalPosition(p.position + Vector3{0, p.size.y / 2, 0});
      AddMesh(o, MeshBuilder::Cylinder(p.size.x, p.size.y, 10), Mat(p.material));
      if (p.solid) {
        o.AddComponent<BoxCollider>().size = {p.size.x * 2, p.size.y, p.size.x * 2};
        o.SetTag(SurfaceTag(p.material));
      }
      return;
    }
    // Here the kind decides whether the prop is solid, while p.solid counts for cylinders alone.
    Piece(p.name.c_str(), p.position + Vector3{0, p.size.y / 2, 0}, p.size, rotation, p.material,
          p.kind == house::PlanProp::Kind::Box, p.tag);
  }

  void BuildLamp(Vector3 at, float range, float intensity, bool flicker) {
    const float h = level_->height;
    // In a room 3 high, a lamp at 2.7 gets just the shade, and one at 2.8 or above gets the cord
    // to the ceiling as well.
    if (at.y < h - 0.2f) {
      // A standing or wall lamp: only the bulb and its shade.
      Piece("Shade", at + Vector3{0, 0.12f, 0}, {0.3f, 0.18f, 0.3f}, Quaternion::Identity(), "Lampshade", false);
    } else {
      Piece("Cord", {at.x, (at.y + h) / 2 + 0.05f, at.z}, {0.015f, h - at.y, 0.015f}, Quaternion::Identity(), "Gunmetal",
            false);
      Piece("Shade", at + Vector3{0, 0.08f, 0}, {0.34f, 0.1f, 0.34f}, Quaternion::Identity(), "Lampshade", false);
    }
    // The visible bulb is fixed scenery and is combined with the rest, while the light is an
    // object of its own under the root, 10 cm lower.
    GameObject& bulb = world_.CreateObject("Bulb", structure_);
    bulb.transform().SetLocalPosition(at);
    AddMesh(bulb, MeshBuilder::Sphere(0.06f, 3, 6), Mat("Bulb"));

    GameObject& lamp = world_.CreateObject(flicker ? "FlickeringLamp" : "Lamp", root_);
    lamp.transform().SetLocalPosition(at - Vector3{0, 0.1f, 0});
    auto& light = lamp.AddComponent<Light>();
    light.type = LightType::Point;
    light.color = {1.0f, 0.78f, 0.5f};
    light.intensity = intensity;
    light.range = range;
    // Without shadows the walls do not hold the light back, so the range is what limits how far it
    // spills into the next space.
    light.shadows = false;
    if (flicker) {
      auto& f = lamp.AddComponent<FlickerLight>();
      f.baseIntensity = intensity;
      // The counter runs on through the whole house, so no two lamps share a seed: the first gets
      // 7919, the second 15838.
      f.seed = static_cast<uint32_t>(++lampSeed_ * 7919);
    }
  }

  void BuildTree(float x, float z) {
    // Shape and turn come from the position, so a tree looks the same in each run. At (10, 2) r is
    // 344 + 3 = 347, which gives a height of 4 + 2 = 6 and a turn of 77 degrees.
    uint32_t r = static_cast<uint32_t>(std::abs(x * 31 + z * 17)) + 3;
    float height = 4.0f + static_cast<float>(r % 3);
    Piece("Trunk", {x, height / 2, z}, {0.28f, height, 0.28f}, Quaternion::Euler(0, static_cast<float>(r % 90), 3),
          "Bark", false);
    for (int k = 0; k < 3; ++k) {
      // Higher branches are shorter and steeper. On a trunk of 6 they start at 3.3, 4.08 and 4.86,
      // lean 55, 45 and 35 degrees from upright and are 1.5, 1.2 and 0.9 long.
      float y = height * (0.55f + 0.13f * k), angle = static_cast<float>((r * (k + 3)) % 360);
      Quaternion branch = Quaternion::Euler(0, angle, 0) * Quaternion::Euler(0, 0, 55 - k * 10.0f);
      Piece("Branch", Vector3{x, y, z} + branch * Vector3{0, 0.7f, 0}, {0.1f, 1.5f - k * 0.3f, 0.1f}, branch, "Bark",
            false);
    }
  }

  void BuildSpawner(const house::PlanSpawner& s, HouseLevel& out) {
    std::string name = Key("Spawner_", level_->index, s.number);
    GameObject& o = world_.CreateObject(name, root_);
    o.transform().SetLocalPosition({s.x, 0.5f, s.z});
    // The horizontal scale is the spawn area (a zombie appears within it).
    o.transform().SetLocalScale({s.sizeX, 1, s.sizeZ});
    o.SetTag("EnemySpawner");
    o.SetLayer(TriggerLayer);
    // The box keeps its default size and is stretched by the scale above, so the two cannot drift
    // apart. As a trigger it does not stand in anyone's way.
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    out.spawners.push_back(name);
    // Tutorial spawners are listed twice: with their level and in the list for the whole house.
    if (s.tutorial) house_.tutorialSpawners.push_back(name);
  }

  void BuildBarrel(int number, float x, float z) {
    // Placed under the root and not in the structure, so each barrel stays an object of its own
    // that the scene can arm after the house is built.
    GameObject& o = world_.CreateObject(Key("Barrel_", level_->index, number), root_);
    o.transform().SetLocalPosition({x, 0.45f, z});
    o.SetTag("ExplosiveBarrel");
    AddMesh(o, MeshBuilder::Cylinder(0.3f, 0.9f, 12), Mat("BarrelRed"));
    GameObject& rims = world_.CreateObject("Rims", &o);
    AddMesh(rims, RimsMesh(), Mat("Gunmetal"));
    o.AddComponent<BoxCollider>().size = {0.6f, 0.9f, 0.6f};
  }

  static std::shared_ptr<Mesh> RimsMesh() {
    // One centimetre wider than the barrel, so the rims stand out from its side.
    auto rim = MeshBuilder::Cylinder(0.31f, 0.05f, 12);
    std::vector<MeshBuilder::Part> parts;
    for (float y : {-0.42f, -0.15f, 0.15f, 0.42f})
      parts.push_back({rim.get(), Matrix4x4::TRS({0, y, 0}, Quaternion::Identity(), {1, 1, 1})});
    return MeshBuilder::Merge(parts);
  }

  void BuildGasTank(int number, float x, float z) {
    GameObject& o = world_.CreateObject(Key("GasTank_", level_->index, number), root_);
    o.transform().SetLocalPosition({x, 0.5f, z});
    o.SetTag("GasTank");
    // The collider below is a box as wide as the capsule's diameter, 0.34, and does not cover the
    // valve on top.
    AddMesh(o, MeshBuilder::Capsule(0.17f, 1.0f, 10), Mat("TankYellow"));
    GameObject& valve = world_.CreateObject("Valve", &o);
    valve.transform().SetLocalPosition({0, 0.55f, 0});
    AddMesh(valve, MeshBuilder::Cylinder(0.05f, 0.12f, 6), Mat("Brass"));
    o.AddComponent<BoxCollider>().size = {0.34f, 1.0f, 0.34f};
  }

  void BuildShop(const house::PlanShop& shop) {
    // Any kind other than "skins" and "plank" becomes a weapon shop, under the same name that a
    // gun shop opening gives its trigger in this level.
    std::string name = shop.kind == "skins"   ? std::string("SkinsShop")
                       : shop.kind == "plank" ? Key("PlankShop_", level_->index)
                                              : Key("WeaponShop_", level_->index);
    Trigger(name, {shop.x, 0, shop.z}, Quaternion::Identity(), {shop.sizeX, 2.2f, shop.sizeZ});
  }

  // The moon over the yard and the fog that swallows it.
  void BuildSky() {
    // Has no level as parent, so it keeps shining when a level is switched off.
    GameObject& moon = world_.CreateObject("Moon");
    moon.transform().SetEulerAngles({38, -35, 0});
    auto& light = moon.AddComponent<Light>();
    light.type = LightType::Directional;
    light.color = {0.55f, 0.62f, 0.85f};
    light.intensity = 0.32f;
    // Without a render system the fog and ambient light are skipped. The scene uses the same
    // NightMist for the camera's background, so distant things fade into the sky without a visible
    // edge.
    if (auto* renderer = world_.GetSystem<RenderSystem>()) {
      renderer->settings().fog = true;
      renderer->settings().fogColor = NightMist;
      renderer->settings().ambient = {0.11f, 0.1f, 0.11f, 1};
    }
  }

  World& world_;
  const house::HousePlan& plan_;
  House& house_;
  std::map<std::string, std::shared_ptr<Material>> materials_;
  // Kept beside the materials so that SurfaceTag can tell wood and metal from the rest.
  std::map<std::string, TexturePattern> patterns_;
  // Points into the plan and, like the two pointers below, is replaced at the start of each level.
  const PlanLevel* level_ = nullptr;
  GameObject* root_ = nullptr;
  GameObject* structure_ = nullptr;
  int lampSeed_ = 0;
};

}  // namespace

House BuildHouseFromPlan(World& world, std::string_view planText) {
  House house;
  house::HousePlan plan = house::ParseHousePlan(planText);
  // The parser's findings go in first and the builder adds its own to the same list, so the log
  // shows them in that order. The house is returned even when there are problems, and the plan
  // itself is gone after this call.
  house.problems = plan.problems;
  HouseBuilder(world, plan, house).Build();
  for (const std::string& problem : house.problems) Log::Warn(problem);
  return house;
}

House BuildHouse(World& world) {
  auto text = BuiltInResources::Find("house.txt");
  if (!text) {
    Log::Error("the built-in house plan is missing");
    // An empty house: loops over its levels do nothing, and the failure shows in the log but not
    // in the problems list.
    return {};
  }
  return BuildHouseFromPlan(world, *text);
}

}  // namespace content
