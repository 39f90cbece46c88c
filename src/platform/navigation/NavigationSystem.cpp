// Navigation on Recast (building the mesh), Detour (queries) and DetourCrowd
// (moving agents). One tile covers the whole scene: a house and its yard fit
// well inside Detour's limits at our cell size.

#include "platform/navigation/NavigationSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Guard.h"

namespace platform {

namespace {

constexpr int BlockerLayer = 16;
constexpr unsigned short WalkFlag = 1;
// Links (a window climbed through) carry this too, so a walker can leave them out.
constexpr unsigned short LinkFlag = 2;
constexpr int MaxPathPolys = 256;
// Search boxes for the nearest mesh point, from close to far (half sizes).
constexpr float NearExtents[3] = {2.0f, 4.0f, 2.0f};
// The far box is the limit for snapping a point to the mesh: more than 25 m away sideways or 50 m
// up or down, Nearest finds nothing and the request fails.
constexpr float FarExtents[3] = {25.0f, 50.0f, 25.0f};

// Recast and Detour objects must go back through their own free functions, not delete. The
// overloads let one deleter type serve them all, so every early return in BuildMesh releases what
// it had allocated.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T> using Owned = std::unique_ptr<T, RecastDeleter>;

void ToFloats(Vector3 v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 FromFloats(const float* v) { return {v[0], v[1], v[2]}; }

std::span<const BakedNavMesh>& BakedTable() {
  static std::span<const BakedNavMesh> table;
  return table;
}

}  // namespace

struct NavigationSystem::Impl {
  NavMeshBuildSettings settings;
  Owned<dtNavMesh> mesh;
  Owned<dtNavMeshQuery> query;
  Owned<dtCrowd> crowd;
  dtQueryFilter filter;
  dtQueryFilter walkerFilter;  // the ground without links
  int polygons = 0;
  bool dirty = true;     // a scene changed since the last build
  bool loading = false;  // between a scene's unloading and the end of the next one's build
  World* world = nullptr;
  std::vector<float> linkEnds;  // x, y, z of both ends of every link of the current mesh

  struct AgentEntry {
    uint32_t id = 0;
    Ref<NavMeshAgent> ref;
    int crowdIndex = -1;
    uint64_t version = 0;  // transform version last written
    Vector3 placed;        // the world position the agent last gave its object
    bool hasTarget = false;
    // The mesh point the path was planned to, not the raw point asked for. It outlives a rebuild
    // or a teleport so that the path can be requested again.
    Vector3 target;
    // The parameters the crowd was last given. Update compares them with the agent's fields and
    // calls the crowd only when one differs.
    float appliedSpeed = -1, appliedAcceleration = -1, appliedRadius = -1, appliedHeight = -1;
    bool appliedStop = false;
    bool appliedArriving = false;
    int64_t remainingStep = -1;  // the step `remaining` was computed for
    // The last straight-path length measured for this agent and what it was
    // measured from: the frame's request and the navigation step after it
    // usually ask the same.
    struct {
      // Zero never equals the system's build counter, which starts at 1 and only rises, so a fresh
      // entry cannot match by accident.
      uint64_t meshBuild = 0;
      float start[3] = {}, end[3] = {};
      std::vector<dtPolyRef> path;
      float length = 0;
    } lastLength;
  };
  std::unordered_map<uint32_t, AgentEntry> agents;
  uint32_t nextId = 1;
  int64_t step = 0;
  uint64_t meshBuild = 1;  // counts builds, so answers about an older mesh are not reused
  bool fromBake = false;      // the current mesh came from the baked table
  NavMeshBake* bakeOut = nullptr;  // set while Bake builds: the build's key and bytes go here

  Impl() {
    filter.setIncludeFlags(0xFFFF);
    filter.setExcludeFlags(0);
    walkerFilter.setIncludeFlags(WalkFlag);
    walkerFilter.setExcludeFlags(LinkFlag);
  }

  // --- the build --------------------------------------------------------------------

  struct Geometry {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<float> linkVertices;  // start and end per link
    // These arrays run in parallel, one entry per link, in the same order as the groups of six
    // floats in linkVertices. Detour reads them by a common index, so a link must be added to all
    // of them or to none.
    std::vector<float> linkRadii;
    std::vector<unsigned char> linkDirections, linkAreas;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned int> linkIds;
  };

  static bool IsStaticGeometry(const Collider& c) {
    if (!c.enabled() || c.isTrigger || c.IsMarked()) return false;
    // A character controller is itself a Collider here. Without this test, characters standing in
    // the level at build time would be baked into the mesh as obstacles.
    if (dynamic_cast<const CharacterController*>(&c)) return false;
    if (c.gameObject().layer() == BlockerLayer) return false;
    return c.attachedRigidbody() == nullptr;
  }

  void CollectTree(GameObject& root, Geometry& g) {
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->IsMarked()) continue;
      for (const auto& component : o->components()) {
        if (auto* collider = dynamic_cast<Collider*>(component.get()); collider && IsStaticGeometry(*collider))
          collider->AppendWorldTriangles(g.vertices, g.triangles);
        if (auto* link = dynamic_cast<NavMeshLink*>(component.get()); link && link->enabled() && !link->IsMarked()) {
          Vector3 a = o->transform().TransformPoint(link->startPoint), b = o->transform().TransformPoint(link->endPoint);
          if (!a.IsFinite() || !b.IsFinite()) continue;
          g.linkVertices.insert(g.linkVertices.end(), {a.x, a.y, a.z, b.x, b.y, b.z});
          g.linkRadii.push_back(std::max(0.2f, link->width * 0.5f));
          g.linkDirections.push_back(link->bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
          g.linkAreas.push_back(RC_WALKABLE_AREA);
          g.linkFlags.push_back(WalkFlag | LinkFlag);
          g.linkIds.push_back(static_cast<unsigned int>(g.linkIds.size()));
        }
      }
      for (Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    }
  }

  Geometry Collect() {
    Geometry g;
    if (!world) return g;
    std::vector<GameObject*> sources;
    world->VisitScene([&](GameObject& o) {
      if (o.GetComponent<NavMeshSource>()) sources.push_back(&o);
      return true;
    });
    if (sources.empty()) {
      for (GameObject* root : world->roots()) CollectTree(*root, g);
    } else {
      // A source inside another source's tree is already covered.
      for (GameObject* s : sources) {
        bool nested = false;
        // Compares every source with every other. Walking a nested source again would add its
        // triangles and links a second time.
        for (GameObject* other : sources)
          if (other != s && s->transform().IsChildOf(other->transform())) nested = true;
        if (!nested) CollectTree(*s, g);
      }
    }
    return g;
  }

  bool BuildMesh() {
    lastNearest.valid = false;
    ++meshBuild;
    crowd.reset();
    query.reset();
    mesh.reset();
    polygons = 0;
    fromBake = false;
    dirty = false;
    Geometry g = Collect();
    linkEnds = g.linkVertices;
    if (g.triangles.empty()) return false;
    const NavMeshBuildSettings& s = settings;

    std::vector<float> verts;
    verts.reserve(g.vertices.size() * 3);
    for (Vector3 v : g.vertices) verts.insert(verts.end(), {v.x, v.y, v.z});
    const int nverts = int(g.vertices.size());
    const int ntris = int(g.triangles.size() / 3);
    // Our surfaces come in either winding; every triangle faces up for Recast, so
    // any flat enough face is ground. The undersides this adds are then too low
    // for an agent or lie on ground that is there anyway.
    std::vector<int> tris = g.triangles;
    for (int i = 0; i < ntris; ++i) {
      const float* a = &verts[size_t(tris[size_t(3 * i)]) * 3];
      const float* b = &verts[size_t(tris[size_t(3 * i + 1)]) * 3];
      const float* c = &verts[size_t(tris[size_t(3 * i + 2)]) * 3];
      float e0[3], e1[3], n[3];
      rcVsub(e0, b, a);
      rcVsub(e1, c, a);
      rcVcross(n, e0, e1);
      if (n[1] < 0) std::swap(tris[size_t(3 * i + 1)], tris[size_t(3 * i + 2)]);
    }

    // A mesh baked at build time from the same inputs is taken as it is.
    const uint64_t key = InputKey(verts, tris, g);
    if (bakeOut) bakeOut->key = key;
    if (!bakeOut) {
      for (const BakedNavMesh& baked : BakedTable())
        if (baked.key == key && baked.size >= sizeof(dtMeshHeader) && baked.size <= size_t(INT32_MAX))
          return Adopt(baked.data, int(baked.size), true);
    }

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = int(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = int(4.0f / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // A stray surface far away (or at an infinite place) would ask for a grid
    // beyond any memory: refuse the mesh instead.
    constexpr double MaxGridSide = 1 << 15, MaxGridCells = 1 << 24;
    const double cellsX = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs;
    const double cellsZ = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
    if (!(cellsX <= MaxGridSide && cellsZ <= MaxGridSide && (cellsX + 1) * (cellsZ + 1) <= MaxGridCells))
      return Fail("the walkable surfaces spread over too large an area");
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    Owned<rcHeightfield> heightfield(rcAllocHeightfield());
    if (!heightfield || !rcCreateHeightfield(&ctx, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
      return Fail("could not allocate the height field");
    std::vector<unsigned char> areas(size_t(ntris), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *heightfield, cfg.walkableClimb))
      return Fail("could not rasterise the level");
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *heightfield);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *heightfield);

    Owned<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *compact))
      return Fail("could not compact the height field");
    heightfield.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return Fail("could not erode the walkable area");
    if (!rcBuildDistanceField(&ctx, *compact)) return Fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return Fail("could not build regions");

    Owned<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
      return Fail("could not trace contours");
    Owned<rcPolyMesh> poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) return Fail("could not build polygons");
    Owned<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
      return Fail("could not build the detail mesh");
    if (poly->npolys == 0) return false;
    if (poly->nverts >= 0xFFFF) return Fail("the level has too many mesh vertices for one tile");
    for (int i = 0; i < poly->npolys; ++i)
      poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? WalkFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    const int links = int(g.linkRadii.size());
    if (links > 0) {
      params.offMeshConVerts = g.linkVertices.data();
      params.offMeshConRad = g.linkRadii.data();
      params.offMeshConDir = g.linkDirections.data();
      params.offMeshConAreas = g.linkAreas.data();
      params.offMeshConFlags = g.linkFlags.data();
      params.offMeshConUserID = g.linkIds.data();
      params.offMeshConCount = links;
    }
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Fail("could not create the mesh data");
    if (bakeOut) bakeOut->bytes.assign(data, data + dataSize);
    const bool adopted = Adopt(data, dataSize, false);
    dtFree(data);
    return adopted;
  }

  // Starts the mesh, its queries and the crowd on a copy of the tile data.
  bool Adopt(const unsigned char* source, int dataSize, bool baked) {
    auto* data = static_cast<unsigned char*>(dtAlloc(size_t(dataSize), DT_ALLOC_PERM));
    if (!data) return Fail("could not allocate the mesh data");
    std::memcpy(data, source, size_t(dataSize));
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
    mesh.reset(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
      dtFree(data);
      mesh.reset();
      return Fail("could not initialise the mesh");
    }
    const NavMeshBuildSettings& s = settings;
    query.reset(dtAllocNavMeshQuery());
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) {
      query.reset();
      mesh.reset();
      return Fail("could not initialise mesh queries");
    }
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(std::max(1, s.maxAgents), std::max(s.agentRadius * 4, 2.0f), mesh.get())) {
      crowd.reset();
      return Fail("could not initialise the crowd");
    }
    // Medium-quality velocity sampling: enough to keep agents apart in a doorway.
    dtObstacleAvoidanceParams avoidance;
    std::memcpy(&avoidance, crowd->getObstacleAvoidanceParams(0), sizeof(avoidance));
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(0, &avoidance);
    polygons = header->polyCount - header->offMeshConCount;
    fromBake = baked;
    return true;
  }

  // Everything the build reads, hashed (FNV-1a): equal keys give equal meshes.
  uint64_t InputKey(const std::vector<float>& verts, const std::vector<int>& tris, const Geometry& g) const {
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const void* bytes, size_t size) {
      const auto* b = static_cast<const unsigned char*>(bytes);
      for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto mixAll = [&mix](const auto& v) {
      const size_t n = v.size();
      mix(&n, sizeof(n));
      if (n) mix(v.data(), n * sizeof(v[0]));
    };
    const NavMeshBuildSettings& s = settings;
    const float dims[] = {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope,
                          s.minRegionArea};
    constexpr uint32_t Format = 1;  // bumped when the build's steps change
    mix(&Format, sizeof(Format));
    mix(dims, sizeof(dims));
    mixAll(verts);
    mixAll(tris);
    mixAll(g.linkVertices);
    mixAll(g.linkRadii);
    mixAll(g.linkDirections);
    mixAll(g.linkAreas);
    mixAll(g.linkFlags);
    mixAll(g.linkIds);
    return h;
  }

  // Always returns false, so a build step can log and leave in one statement.
  static bool Fail(const char* what) {
    Log::Warn("navigation mesh: ", what);
    return false;
  }

  void EnsureMesh() {
    if (dirty) BuildMesh();
  }

  // --- queries ------------------------------------------------------------------------

  // The last nearest-point search: a crowd chasing one player asks for the same
  // point once per agent each frame. The search depends only on the mesh and the
  // point, so an exact repeat takes the stored answer.
  struct NearestAnswer {
    bool valid = false;
    Vector3 point;
    bool found = false;
    dtPolyRef ref = 0;
    float nearest[3] = {};
  } lastNearest;

  // Compares bits, not values: a NaN matches itself, and 0 does not match -0. The second case
  // costs only one more search.
  static bool SameBits(Vector3 a, Vector3 b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

  // Finds the polygon and point nearest to `p`, trying the small box before the large one so that
  // the common case stays cheap. On a miss it returns false with a zero `ref`, and `out` must not
  // be used.
  bool Nearest(Vector3 p, dtPolyRef& ref, float* out) {
    if (!query) return false;
    if (lastNearest.valid && SameBits(lastNearest.point, p)) {
      ref = lastNearest.ref;
      if (lastNearest.found) dtVcopy(out, lastNearest.nearest);
      return lastNearest.found;
    }
    float pos[3];
    ToFloats(p, pos);
    bool found = false;
    for (const float* extents : {NearExtents, FarExtents}) {
      // Cleared for each box because findNearestPoly reports success with a zero reference when
      // the box is empty; that is why `ref` is tested as well as the status.
      ref = 0;
      if (dtStatusSucceed(query->findNearestPoly(pos, extents, &filter, &ref, out)) && ref) {
        found = true;
        break;
      }
    }
    // Misses are stored too, so many agents asking for the same unreachable point do not each
    // search the large box.
    lastNearest.valid = true;
    lastNearest.point = p;
    lastNearest.found = found;
    lastNearest.ref = found ? ref : 0;
    if (found) dtVcopy(lastNearest.nearest, out);
    return found;
  }

  // Length of the straight path through `path` from `start` to `end`.
  float StraightLength(const float* start, const float* end, const dtPolyRef* path, int count) {
    float corners[MaxPathPolys * 3];
    int ncorners = 0;
    // Without a usable corridor the straight-line distance stands in, so callers always receive a
    // length that is not negative.
    if (count <= 0 || dtStatusFailed(query->findStraightPath(start, end, path, count, corners, nullptr, nullptr,
                                                               &ncorners, MaxPathPolys)))
      return dtVdist(start, end);
    // Adds up the distances from corner to corner. Detour's first corner is the start itself and
    // adds 0: corners (0,0,0), (3,0,0), (3,0,4) give 0 + 3 + 4 = 7.
    float length = 0;
    const float* previous = start;
    for (int i = 0; i < ncorners; ++i) {
      length += dtVdist(previous, &corners[i * 3]);
      previous = &corners[i * 3];
    }
    return length;
  }

  // StraightLength for an agent's corridor, answered again when asked from the
  // same points along the same polygons on the same mesh.
  float AgentStraightLength(AgentEntry& entry, const float* start, const float* end, const dtPolyRef* path, int count) {
    auto& last = entry.lastLength;
    // The cheap tests come first, and the polygon lists are compared byte for byte only once their
    // sizes are known to match. The build counter is needed because a new mesh can hand out the
    // same references for different ground.
    if (last.meshBuild == meshBuild && count >= 0 && last.path.size() == static_cast<size_t>(count) &&
        std::memcmp(last.start, start, sizeof last.start) == 0 && std::memcmp(last.end, end, sizeof last.end) == 0 &&
        (count == 0 || std::memcmp(last.path.data(), path, sizeof(dtPolyRef) * static_cast<size_t>(count)) == 0))
      return last.length;
    const float length = StraightLength(start, end, path, count);
    last.meshBuild = meshBuild;
    std::memcpy(last.start, start, sizeof last.start);
    std::memcpy(last.end, end, sizeof last.end);
    // A negative count is stored as an empty path, keeping the end pointer from falling before the
    // start.
    last.path.assign(path, path + std::max(count, 0));
    last.length = length;
    return length;
  }

  // Plans a full path; `end` is moved to where the path actually ends.
  float PlanLength(dtPolyRef startRef, const float* start, dtPolyRef endRef, float* end) {
    dtPolyRef path[MaxPathPolys];
    int count = 0;
    // Only a failed or empty search gives -1. A path that stops short of the target still counts
    // as a success and is dealt with below.
    if (dtStatusFailed(query->findPath(startRef, endRef, start, end, &filter, path, &count, MaxPathPolys)) || count == 0)
      return -1;
    if (path[count - 1] != endRef) {
      // Unreachable: the path ends at the closest point it could reach.
      float closest[3];
      if (dtStatusSucceed(query->closestPointOnPoly(path[count - 1], end, closest, nullptr))) dtVcopy(end, closest);
    }
    return StraightLength(start, end, path, count);
  }

  // --- agents ---------------------------------------------------------------------------

  dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent, bool stopped, bool arriving = false) const {
    dtCrowdAgentParams p{};
    p.radius = std::max(0.05f, agent.radius);
    p.height = std::max(0.1f, agent.height);
    p.maxAcceleration = std::max(0.0f, agent.acceleration);
    p.maxSpeed = stopped ? 0.0f : std::max(0.0f, agent.speed);
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Avoidance keeps an agent a radius off the mesh edge as well, which would
    // stall it short of a goal near a wall; the last metre is walked straight
    // (the crowd still pushes overlapping agents apart).
    if (!arriving) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    // The crowd's push apart reaches some 4 m and is a speed of its own: at a
    // fixed 2 m/s it outweighs the walk of a slow agent, and two zombies that
    // come along a wall from either side to the same window stop for good
    // where the push meets their walk. Kept below the agent's own speed, it
    // spaces agents without ever holding one in place.
    p.separationWeight = std::min(2.0f, 0.5f * p.maxSpeed);
    return p;
  }

  // Moves an agent by removing it from the crowd and adding it again at the nearest mesh point.
  // The new crowd agent has no target, so callers clear entry.hasTarget or request the path
  // afresh. On failure the entry stays registered with index -1, and the agent counts as off the
  // mesh.
  bool Place(AgentEntry& entry, NavMeshAgent& agent, Vector3 position) {
    if (entry.crowdIndex >= 0) crowd->removeAgent(entry.crowdIndex);
    entry.crowdIndex = -1;
    agent.onMesh_ = false;
    dtPolyRef ref;
    float nearest[3];
    if (!crowd || !Nearest(position, ref, nearest)) return false;
    dtCrowdAgentParams params = ParamsFor(agent, agent.isStopped_);
    // The parameters above were made without the arriving flag, and this record has to agree with
    // what the crowd received.
    entry.appliedArriving = false;
    entry.crowdIndex = crowd->addAgent(nearest, &params);
    // addAgent returns -1 when all slots are taken. The warning is given once, as each further
    // agent would repeat it.
    if (entry.crowdIndex < 0) {
      if (Log::Once("navigation-crowd-full")) Log::Warn("navigation: the crowd is full; raise maxAgents");
      return false;
    }
    entry.appliedSpeed = agent.speed;
    entry.appliedAcceleration = agent.acceleration;
    entry.appliedRadius = agent.radius;
    entry.appliedHeight = agent.height;
    entry.appliedStop = agent.isStopped_;
    agent.onMesh_ = true;
    agent.nextPosition_ = FromFloats(nearest);
    agent.velocity_ = Vector3::Zero();
    if (agent.updatePosition) agent.transform().SetPosition(agent.nextPosition_);
    // Read back after the write above, so that Update does not mistake the system's own move for a
    // teleport and place the agent again.
    entry.version = agent.transform().version();
    entry.placed = agent.transform().position();
    return true;
  }

  AgentEntry* Find(const NavMeshAgent& agent) {
    // A copy made by Instantiate carries its original's handle: check the owner too.
    auto it = agents.find(agent.navigationHandle);
    return it == agents.end() || it->second.ref.Get() != &agent ? nullptr : &it->second;
  }

  // Plans a path to the mesh point nearest to `target`, either by sliding the end of the present
  // corridor or by a new search. The crowd must exist and the entry must have been placed. The
  // agent's path fields are written only at the end, so a failed request leaves hasPath_ and
  // remaining_ as they were.
  bool Request(AgentEntry& entry, NavMeshAgent& agent, Vector3 target) {
    dtPolyRef endRef;
    float end[3];
    if (!Nearest(target, endRef, end)) return false;
    const dtCrowdAgent* ag = crowd->getAgent(entry.crowdIndex);
    if (!ag || !ag->active) return false;
    dtPolyRef startRef = ag->corridor.getFirstPoly();
    float start[3];
    dtVcopy(start, ag->npos);
    // A corridor without a first polygon gives the search nowhere to start, so the agent's
    // position is looked up on the mesh instead.
    if (!startRef && !Nearest(FromFloats(ag->npos), startRef, start)) return false;

    // A target that moved within the same polygon as before keeps the corridor:
    // chasing a moving player costs no new search.
    float length = -1;
    if (entry.hasTarget && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getLastPoly() == endRef &&
        ag->corridor.getPathCount() > 0) {
      dtCrowdAgent* editable = crowd->getEditableAgent(entry.crowdIndex);
      if (editable->corridor.moveTargetPosition(end, query.get(), &filter)) {
        // The crowd plans again from targetPos when a corridor becomes invalid. Left at its old
        // value, it would lead the agent back to where the target used to be.
        dtVcopy(editable->targetPos, editable->corridor.getTarget());
        length = AgentStraightLength(entry, start, editable->corridor.getTarget(), editable->corridor.getPath(),
                                     editable->corridor.getPathCount());
      }
    }
    // Still negative when the shortcut did not apply or did not succeed; both cases fall through
    // to a full search.
    if (length < 0) {
      length = PlanLength(startRef, start, endRef, end);
      if (length < 0) return false;
      if (!crowd->requestMoveTarget(entry.crowdIndex, endRef, end)) return false;
    }
    entry.hasTarget = true;
    entry.target = FromFloats(end);
    agent.hasPath_ = true;
    agent.remaining_ = length;
    // Stamps the length as current, so Remaining returns it unchanged until the next update moves
    // the agent.
    entry.remainingStep = step;
    return true;
  }

  float Remaining(AgentEntry& entry, const NavMeshAgent& agent) {
    if (!entry.hasTarget || entry.crowdIndex < 0 || !crowd) return 0;
    if (entry.remainingStep == step) return agent.remaining_;
    const dtCrowdAgent* ag = crowd->getAgent(entry.crowdIndex);
    // Until the crowd has its corridor, the length planned at SetDestination stands.
    if (!ag || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0)
      return agent.remaining_;
    float target[3];
    ToFloats(entry.target, target);
    // In the middle of a link the agent is not on its corridor's polygons, so the straight
    // distance to the target is used.
    if (ag->state == DT_CROWDAGENT_STATE_OFFMESH) {
      agent.remaining_ = dtVdist(ag->npos, target);
    } else {
      agent.remaining_ =
          AgentStraightLength(entry, ag->npos, target, ag->corridor.getPath(), ag->corridor.getPathCount());
    }
    entry.remainingStep = step;
    return agent.remaining_;
  }

  void Drop(AgentEntry& entry, NavMeshAgent* agent) {
    // Only the target goes; the agent keeps its place in the crowd and is still steered around by
    // others.
    if (crowd && entry.crowdIndex >= 0) crowd->resetMoveTarget(entry.crowdIndex);
    entry.hasTarget = false;
    if (agent) {
      agent->hasPath_ = false;
      agent->remaining_ = 0;
    }
  }

  // Puts every agent back after a build.
  void Reseat() {
    for (auto& [id, entry] : agents) {
      // The old index belongs to the destroyed crowd. Cleared before Place, which would otherwise
      // remove whichever agent has that slot in the new one.
      entry.crowdIndex = -1;
      NavMeshAgent* agent = entry.ref.Get();
      if (!agent) continue;
      bool hadTarget = entry.hasTarget;
      // Cleared first and set again only by a successful Request, so an agent that finds no place
      // or no path does not keep a target the crowd knows nothing of.
      entry.hasTarget = false;
      agent->hasPath_ = false;
      if (Place(entry, *agent, agent->transform().position()) && hadTarget) Request(entry, *agent, entry.target);
    }
  }

  // Slower than this, an agent would take minutes over a link.
  static constexpr float CrossingSpeed = 0.1f;

  bool NearLinkWhileHeld(int index) const {
    const dtCrowdAgent* ag = crowd->getAgent(index);
    if (!ag || !ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING || ag->params.maxSpeed >= CrossingSpeed) return false;
    // Agents without a target, or driven by a plain velocity, follow no corridor and so cannot
    // enter a link.
    if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_VELOCITY) return false;
    // The crowd's trigger distance is 2.25 radii; a margin covers this step's move.
    const float reach = ag->params.radius * 2.25f + 0.25f;
    // Steps through the ends one by one, not link by link, so both ends are tested whatever the
    // link's direction.
    for (size_t i = 0; i + 2 < linkEnds.size(); i += 3) {
      const float dx = ag->npos[0] - linkEnds[i], dz = ag->npos[2] - linkEnds[i + 2];
      // Sideways distance and height are tested apart, so a link on the floor above or below does
      // not count as near.
      if (dx * dx + dz * dz < reach * reach && std::fabs(ag->npos[1] - linkEnds[i + 1]) < ag->params.height) return true;
    }
    return false;
  }

  // Works in three passes: push changes of the agents and their objects into the crowd, advance
  // the crowd, then copy the results back. With a `dt` of 0 the first and last still run, but
  // nobody walks or turns.
  void Update(float dt) {
    if (!crowd) return;
    ++step;
    // Collected first and erased after the loop, because erasing an entry during the range-for
    // would invalidate its iterator.
    std::vector<uint32_t> gone;
    for (auto& [id, entry] : agents) {
      NavMeshAgent* agent = entry.ref.Get();
      if (!agent || agent->IsMarked()) {
        gone.push_back(id);
        continue;
      }
      if (entry.crowdIndex < 0) continue;
      // A position given by someone else teleports the agent; a turn (a zombie
      // facing a window) or a position written back unchanged does not.
      if (agent->updatePosition && agent->transform().version() != entry.version &&
          !SameBits(agent->transform().position(), entry.placed)) {
        // Saved because Place starts the agent without a target; the walk to the old goal then
        // continues from the new position.
        bool hadTarget = entry.hasTarget;
        Vector3 target = entry.target;
        entry.hasTarget = false;
        if (Place(entry, *agent, agent->transform().position()) && hadTarget) Request(entry, *agent, target);
        // Placing can fail, and no crowd call below may use an index of -1.
        if (entry.crowdIndex < 0) continue;
      }
      bool stop = agent->isStopped_;
      // Decided afresh each update, so an agent held at its stopping distance sets off again when
      // the target moves away. With a distance of 1.5, a remaining length of 1.4 holds it and 2.0
      // releases it.
      if (!stop && agent->stoppingDistance > 0 && entry.hasTarget && Remaining(entry, *agent) <= agent->stoppingDistance)
        stop = true;
      // Four radii, but at least a metre: a radius of 0.3 switches avoidance off in the last 1.2
      // m.
      const bool arriving = entry.hasTarget && Remaining(entry, *agent) < std::max(1.0f, agent->radius * 4);
      if (stop != entry.appliedStop || arriving != entry.appliedArriving || agent->speed != entry.appliedSpeed ||
          agent->acceleration != entry.appliedAcceleration || agent->radius != entry.appliedRadius ||
          agent->height != entry.appliedHeight) {
        dtCrowdAgentParams params = ParamsFor(*agent, stop, arriving);
        crowd->updateAgentParameters(entry.crowdIndex, &params);
        entry.appliedStop = stop;
        entry.appliedArriving = arriving;
        entry.appliedSpeed = agent->speed;
        entry.appliedAcceleration = agent->acceleration;
        entry.appliedRadius = agent->radius;
        entry.appliedHeight = agent->height;
      }
      if (stop) {
        // Held agents stand at once instead of coasting.
        dtCrowdAgent* ag = crowd->getEditableAgent(entry.crowdIndex);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
      }
    }
    for (uint32_t id : gone) {
      if (agents[id].crowdIndex >= 0) crowd->removeAgent(agents[id].crowdIndex);
      agents.erase(id);
    }
    // The crowd starts a link's crossing as soon as an agent on a path through
    // it stands near its start, and times the crossing by the agent's speed of
    // that moment: an agent held there at no speed (a zombie at the planks of
    // a window) would start a crossing that never ends and stand glued to the
    // spot for good. Such an agent sits this update out of its path.
    std::vector<std::pair<int, unsigned char>> heldAtLinks;
    if (dt > 0)
      for (auto& [id, entry] : agents)
        if (entry.crowdIndex >= 0 && NearLinkWhileHeld(entry.crowdIndex)) {
          dtCrowdAgent* ag = crowd->getEditableAgent(entry.crowdIndex);
          // The real target state is remembered and restored after the update. Only the state is
          // changed, so the corridor is still there when the agent is released.
          heldAtLinks.emplace_back(entry.crowdIndex, ag->targetState);
          ag->targetState = DT_CROWDAGENT_TARGET_NONE;
        }
    if (dt > 0) crowd->update(dt, nullptr);
    for (const auto& [index, state] : heldAtLinks)
      if (dtCrowdAgent* ag = crowd->getEditableAgent(index); ag && ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        ag->targetState = state;
    for (auto& [id, entry] : agents) {
      NavMeshAgent* agent = entry.ref.Get();
      if (!agent || entry.crowdIndex < 0) continue;
      const dtCrowdAgent* ag = crowd->getAgent(entry.crowdIndex);
      if (!ag || !ag->active) continue;
      agent->nextPosition_ = FromFloats(ag->npos);
      agent->velocity_ = FromFloats(ag->vel);
      // The crowd may still push a held agent apart from others; its reported velocity stays zero,
      // which also keeps it from turning.
      if (entry.appliedStop) agent->velocity_ = Vector3::Zero();
      Transform& t = agent->transform();
      if (agent->updatePosition) t.SetPosition(agent->nextPosition_);
      entry.placed = t.position();
      // The vertical part is dropped so that agents stay upright on slopes. The limit of 0.01 is a
      // squared speed, so below 0.1 m/s the agent keeps its facing instead of following a
      // direction that is mostly noise.
      Vector3 flat{agent->velocity_.x, 0, agent->velocity_.z};
      if (agent->updateRotation && flat.SqrMagnitude() > 0.01f && dt > 0) {
        Quaternion goal = Quaternion::LookRotation(flat);
        // Limits the turn by elapsed time: 360 degrees per second over 0.02 s allows 7.2 degrees.
        t.SetRotation(Quaternion::RotateTowards(t.rotation(), goal, agent->angularSpeed * dt));
      }
      // Taken after both the position and the rotation were written, so neither looks like an
      // outside change at the next update.
      entry.version = t.version();
    }
  }
};

// --- the system -----------------------------------------------------------------------------

NavigationSystem::NavigationSystem() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to destroy it.
NavigationSystem::~NavigationSystem() = default;

NavigationSystem& NavigationSystem::Of(World& world) {
  if (NavigationSystem* system = world.GetSystem<NavigationSystem>()) return *system;
  auto added = std::make_unique<NavigationSystem>();
  // The reference stays good after the move below, since moving a unique_ptr hands over the
  // pointer and leaves the object where it is.
  NavigationSystem& system = *added;
  system.impl_->world = &world;
  world.AddSystem(std::move(added));
  return system;
}

NavigationSystem* NavigationSystem::Find(World& world) { return world.GetSystem<NavigationSystem>(); }

// Edits through this reference take effect at the next build; nothing here starts one.
NavMeshBuildSettings& NavigationSystem::settings() { return impl_->settings; }
bool NavigationSystem::HasMesh() const { return impl_->mesh != nullptr; }
int NavigationSystem::polygonCount() const { return impl_->polygons; }

bool NavigationSystem::fromBake() const { return impl_->fromBake; }

bool NavigationSystem::Bake(NavMeshBake& out) {
  out = {};
  impl_->bakeOut = &out;
  bool built = impl_->BuildMesh();
  impl_->bakeOut = nullptr;
  impl_->Reseat();
  return built && !out.bytes.empty();
}

bool NavigationSystem::Build() {
  bool built = impl_->BuildMesh();
  // Runs even after a failed build, since every crowd index refers to the crowd just destroyed.
  // Without a new crowd the agents are left off the mesh.
  impl_->Reseat();
  return built;
}

void NavigationSystem::OnSceneUnloaded() {
  impl_->dirty = true;
  // Agents enabled from now on are only registered; placing them would tie them to the scene that
  // is going away.
  impl_->loading = true;
}

void NavigationSystem::OnSceneLoaded() {
  impl_->loading = false;
  // Also places the agents that Add left waiting while the scene loaded.
  Build();
}

void NavigationSystem::OnNavigation() { Update(Time::deltaTime()); }

void NavigationSystem::Update(float seconds) {
  // Dirty starts out true, so the first update builds a mesh even if no scene event came before
  // it.
  if (impl_->dirty) Build();
  impl_->Update(seconds);
}

void NavigationSystem::Add(NavMeshAgent& agent) {
  Impl& m = *impl_;
  // Adding a registered agent again changes nothing. Find also checks the owner, so an
  // instantiated copy with its original's handle passes on and gets an entry of its own.
  if (m.Find(agent)) return;
  Impl::AgentEntry entry;
  entry.id = m.nextId++;
  entry.ref = Ref<NavMeshAgent>(agent);
  agent.navigationHandle = entry.id;
  // Place has to change the entry held in the map, not the local one it was copied from.
  auto& stored = m.agents[entry.id] = entry;
  if (m.loading) return;  // placed when the scene's mesh is built
  if (m.dirty) {
    Build();  // places this agent with the others
    return;
  }
  m.Place(stored, agent, agent.transform().position());
}

void NavigationSystem::Remove(NavMeshAgent& agent) {
  Impl& m = *impl_;
  auto it = m.agents.find(agent.navigationHandle);
  agent.navigationHandle = 0;
  agent.onMesh_ = false;
  agent.velocity_ = Vector3::Zero();
  // A copy may carry its original's handle. Without the owner check, disabling the copy would take
  // the original out of the crowd.
  if (it == m.agents.end() || it->second.ref.Get() != &agent) return;
  if (m.crowd && it->second.crowdIndex >= 0) m.crowd->removeAgent(it->second.crowdIndex);
  m.agents.erase(it);
}

bool NavigationSystem::SetDestination(NavMeshAgent& agent, Vector3 target) {
  Impl& m = *impl_;
  Impl::AgentEntry* entry = m.Find(agent);
  // An agent that is registered but not placed, for instance while a scene loads, is refused here,
  // before Request uses the crowd.
  if (!entry || entry->crowdIndex < 0 || !m.crowd) return false;
  return m.Request(*entry, agent, target);
}

void NavigationSystem::ResetPath(NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (Impl::AgentEntry* entry = m.Find(agent)) m.Drop(*entry, &agent);
  agent.hasPath_ = false;
  agent.remaining_ = 0;
}

bool NavigationSystem::Warp(NavMeshAgent& agent, Vector3 position) {
  Impl& m = *impl_;
  Impl::AgentEntry* entry = m.Find(agent);
  if (!entry) return false;
  // Done before placing, while the old crowd index is still valid; the path led from the old
  // position and has no meaning at the new one.
  m.Drop(*entry, &agent);
  return m.Place(*entry, agent, position);
}

float NavigationSystem::RemainingDistance(const NavMeshAgent& agent) {
  Impl& m = *impl_;
  Impl::AgentEntry* entry = m.Find(agent);
  return entry ? m.Remaining(*entry, agent) : 0;
}

bool NavigationSystem::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
  Impl& m = *impl_;
  // Cleared first, so each failure below leaves `hit` reading false.
  hit = {};
  m.EnsureMesh();
  // Written as a negated comparison so that NaN is refused along with zero and negative distances.
  if (!m.query || !source.IsFinite() || !(maxDistance > 0)) return false;
  float pos[3], extents[3] = {maxDistance, maxDistance, maxDistance}, nearest[3];
  ToFloats(source, pos);
  dtPolyRef ref = 0;
  if (dtStatusFailed(m.query->findNearestPoly(pos, extents, &m.filter, &ref, nearest)) || !ref) return false;
  Vector3 p = FromFloats(nearest);
  float distance = Vector3::Distance(p, source);
  // The search covers a box, whose corners lie farther away than its sides. With a maximum of 1, a
  // point offset by 0.9 in both x and z is inside the box but about 1.27 away, and is rejected.
  if (distance > maxDistance) return false;
  hit = {p, distance, true};
  return true;
}

std::vector<Vector3> NavigationSystem::WalkingRoute(Vector3 from, Vector3 to) {
  Impl& m = *impl_;
  m.EnsureMesh();
  std::vector<Vector3> route;
  dtPolyRef a, b;
  float start[3], end[3];
  if (!m.Nearest(from, a, start) || !m.Nearest(to, b, end)) return route;
  dtPolyRef path[MaxPathPolys];
  int count = 0;
  if (dtStatusFailed(m.query->findPath(a, b, start, end, &m.walkerFilter, path, &count, MaxPathPolys)) || count == 0)
    return route;
  if (path[count - 1] != b) {
    float closest[3];
    if (dtStatusSucceed(m.query->closestPointOnPoly(path[count - 1], end, closest, nullptr))) dtVcopy(end, closest);
  }
  float corners[MaxPathPolys * 3];
  int ncorners = 0;
  if (dtStatusFailed(m.query->findStraightPath(start, end, path, count, corners, nullptr, nullptr, &ncorners, MaxPathPolys)))
    return route;
  for (int i = 0; i < ncorners; ++i) route.push_back(FromFloats(&corners[i * 3]));
  return route;
}

float NavigationSystem::PathLength(Vector3 from, Vector3 to) {
  Impl& m = *impl_;
  m.EnsureMesh();
  dtPolyRef a, b;
  float start[3], end[3];
  // Both ends are moved to the mesh first, so the result leaves out the distance from the given
  // points to the mesh.
  if (!m.Nearest(from, a, start) || !m.Nearest(to, b, end)) return -1;
  return m.PlanLength(a, start, b, end);
}

// --- the facade -----------------------------------------------------------------------------

void NavMeshLink::Reflect(Reflector<NavMeshLink>& r) {
  r.Field("startPoint", &NavMeshLink::startPoint)
      .Field("endPoint", &NavMeshLink::endPoint)
      .Field("bidirectional", &NavMeshLink::bidirectional)
      .Field("width", &NavMeshLink::width);
}

namespace NavMesh {

void UseBaked(std::span<const BakedNavMesh> table) { BakedTable() = table; }

namespace {
// Creates the world's system on first use. Without a current world it returns null, which the
// functions below turn into false or -1.
NavigationSystem* Current() { return World::HasCurrent() ? &NavigationSystem::Of(World::Current()) : nullptr; }
}  // namespace

bool Build() {
  NavigationSystem* s = Current();
  return s && s->Build();
}

bool HasMesh() {
  NavigationSystem* s = Current();
  // Reports the present state and never starts a build, unlike SamplePosition and PathLength,
  // which first build a mesh that is out of date.
  return s && s->HasMesh();
}

bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
  // A call refused here returns before the system clears `hit`, so the caller's old contents
  // remain; go by the return value.
  if (!guard::Accept("NavMesh.SamplePosition", source, maxDistance)) return false;
  NavigationSystem* s = Current();
  return s && s->SamplePosition(source, hit, maxDistance);
}

float PathLength(Vector3 from, Vector3 to) {
  if (!guard::Accept("NavMesh.PathLength", from, to)) return -1;
  NavigationSystem* s = Current();
  return s ? s->PathLength(from, to) : -1;
}

}  // namespace NavMesh
}  // namespace platform
