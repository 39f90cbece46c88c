#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/PlayWorld.h"
#include "content/house/HousePlan.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/kit/FirstPersonController.h"

// Walking the house with the move keys, as a player does: through every
// doorway (entered off-centre, so the capsule meets the jamb), along the walls
// into every corner of the rooms and of the gun-shop alcoves, and out again.
// While W is held the player never stands still for more than 0.2 s.

namespace {

using game::GameplayManager;
using platform::GameObject;
using platform::Vector3;
namespace Prefs = platform::Prefs;

constexpr float Radius = 0.4f;       // the player's capsule
constexpr float StillWindow = 0.2f;  // seconds
constexpr float StillDistance = 0.02f;

struct Route {
  std::string name;
  std::vector<Vector3> points;  // the first is where the walk starts
};

// A doorway in a wall: the middle of its inner face, the way out and the right hand looking out.
struct Doorway {
  std::string name;
  Vector3 centre, out, right;
};

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

// The doorways of level `index`: its hinged doors, and the passages (kept
// together under "Passages") of the openings that have no door.
std::vector<Doorway> DoorwaysOf(const GameObject& level, const GameObject& passages, int index) {
  std::vector<Doorway> found;
  std::vector<const GameObject*> stack{&level};
  for (const platform::Transform* child : passages.transform().children()) {
    const std::string& name = child->gameObject().name();
    const std::string prefix = "Passage_" + std::to_string(index) + "_";
    if (name.rfind(prefix, 0) != 0) continue;
    const bool hasDoor = level.transform().Find("Door_Level_" + name.substr(prefix.size()) + "_Frame") != nullptr;
    if (!hasDoor) stack.push_back(&child->gameObject());
  }
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    const std::string& name = o->name();
    if (name.rfind("Passage_", 0) != 0)
      for (const platform::Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
    const platform::Transform& t = o->transform();
    const Vector3 out = Flat(t.forward()).Normalized(), right = Flat(t.right()).Normalized();
    // A hinged door's frame stands at its hinge, half the wall in; a passage's
    // trigger 1.6 m out from the inner face.
    if ((name.rfind("Door_GunShop_", 0) == 0 || name.rfind("Door_Level_", 0) == 0) && name.ends_with("_Frame"))
      found.push_back({name, Flat(t.position()) + right * 0.5f - out * 0.1f, out, right});
    else if (name.rfind("Passage_", 0) == 0)
      found.push_back({name, Flat(t.position()) - out * 1.6f, out, right});
  }
  return found;
}

// The floor a piece of furniture takes, widened by the capsule: where the
// player's centre cannot go (a corner filled by a counter is no corner to walk).
struct Footprint {
  float x0, z0, x1, z1;
  bool Contains(Vector3 p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }
};

std::vector<Footprint> FurnitureOf(const content::house::PlanLevel& plan, Vector3 origin) {
  std::vector<Footprint> found;
  auto add = [&](float x, float z, float halfX, float halfZ) {
    found.push_back({origin.x + x - halfX - Radius, origin.z + z - halfZ - Radius, origin.x + x + halfX + Radius,
                     origin.z + z + halfZ + Radius});
  };
  for (const auto& p : plan.props) {
    if (!p.solid || p.kind == content::house::PlanProp::Kind::Deco) continue;
    if (p.kind == content::house::PlanProp::Kind::Cylinder) {
      add(p.position.x, p.position.z, p.size.x, p.size.x);
      continue;
    }
    // A turned box: the square around its turned corners.
    const float a = p.facing / 57.2958f, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    add(p.position.x, p.position.z, (p.size.x * c + p.size.z * s) / 2, (p.size.x * s + p.size.z * c) / 2);
  }
  for (const auto& b : plan.barrels) add(b.x, b.z, 0.3f, 0.3f);
  for (const auto& g : plan.gasTanks) add(g.x, g.z, 0.3f, 0.3f);
  return found;
}

bool CrossesFurniture(const std::vector<Vector3>& points, const std::vector<Footprint>& furniture) {
  for (size_t i = 1; i < points.size(); ++i)
    for (float t = 0; t <= 1; t += 0.02f) {
      const Vector3 p = points[i - 1] + (points[i] - points[i - 1]) * t;
      for (const Footprint& f : furniture)
        if (f.Contains(p)) return true;
    }
  return false;
}

std::vector<Route> RoutesOf(const content::house::PlanLevel& plan, const GameObject& level,
                            const GameObject& passages) {
  std::vector<Route> routes;
  for (const Doorway& d : DoorwaysOf(level, passages, plan.index)) {
    const bool alcove = d.name.rfind("Door_GunShop_", 0) == 0;
    for (float side : {-1.0f, 1.0f}) {
      // In off-centre by 0.3 m (the opening leaves 0.1 m each side of the capsule), then back.
      Route r{d.name + (side < 0 ? " from the left" : " from the right"), {}};
      const Vector3 inside = d.centre - d.out * 1.4f + d.right * (0.3f * side);
      r.points.push_back(inside);
      r.points.push_back(d.centre + d.out * (alcove ? 0.9f : 0.55f));
      if (alcove) {
        // The alcove (3 m wide, 2.4 m deep behind the wall): its two front
        // corners along the wall with the door, a back corner, and out.
        const float front = 0.2f + Radius - 0.1f, back = 2.6f - Radius + 0.1f, lateral = 1.5f - Radius + 0.1f;
        r.points.push_back(d.centre + d.out * front + d.right * (lateral * side));
        r.points.push_back(d.centre + d.out * front - d.right * (lateral * side));
        if (side > 0) r.points.push_back(d.centre + d.out * back - d.right * lateral);
        r.points.push_back(d.centre + d.out * 0.9f);
      }
      r.points.push_back(d.centre - d.out * 1.4f - d.right * (0.3f * side));
      routes.push_back(std::move(r));
    }
  }
  // The room's corners, reached along each of their two walls (aimed a little
  // into them, so the capsule slides all the way), where no furniture fills them.
  // Doorways are walked whatever stands before them: furniture there is a fault.
  const Vector3 origin = Flat(level.transform().position());
  const std::vector<Footprint> furniture = FurnitureOf(plan, origin);
  const float hx = plan.width / 2, hz = plan.depth / 2;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      const Vector3 corner = origin + Vector3{sx * (hx - Radius + 0.1f), 0, sz * (hz - Radius + 0.1f)};
      Route r{plan.name + " corner " + (sx < 0 ? "west" : "east") + (sz < 0 ? "-south" : "-north"), {}};
      r.points.push_back(origin + Vector3{sx * (hx - 1.6f), 0, sz * (hz - Radius - 0.05f)});
      r.points.push_back(corner);
      r.points.push_back(origin + Vector3{sx * (hx - Radius - 0.05f), 0, sz * (hz - 1.6f)});
      if (!CrossesFurniture(r.points, furniture)) routes.push_back(std::move(r));
    }
  return routes;
}

class WalkingTest : public ::testing::Test {
 protected:
  static void Resumed() {
    Prefs::SetInt(game::PrefKeys::NeedTutorial, 0);
    Prefs::SetInt(game::PrefKeys::CurrentWave, 1);
    for (int i = 1; i <= 4; ++i) Prefs::SetInt(game::PrefKeys::OpenLevel(i), 1);
  }
  testing_support::PlayWorld play_{Resumed};
  GameObject& player_ = *play_.world().Find("Player");
  platform::FirstPersonCameraLook& look_ = *play_.world().Find("PlayerCamera")->GetComponent<platform::FirstPersonCameraLook>();

  // Walks the route holding W, turning towards each point; the failure, or "".
  std::string Walk(const Route& route, double dt) {
    player_.transform().SetPosition(route.points.front());
    play_.Frames(10);
    // The distance walked in each frame: standing still is walking less than
    // 2 cm in 0.2 s (a turn at a point walks back over the way, and counts).
    std::vector<float> steps;
    const int window = static_cast<int>(std::lround(StillWindow / dt));
    std::string failure;
    play_.Key(SDL_SCANCODE_W, true);
    for (size_t i = 1; i < route.points.size() && failure.empty(); ++i) {
      const Vector3 target = route.points[i];
      const float distance = (Flat(player_.transform().position()) - target).Magnitude();
      const int limit = static_cast<int>((distance / 2 + 1.5f) / dt);
      bool reached = false;
      for (int f = 0; f < limit && !reached && failure.empty(); ++f) {
        const Vector3 at = Flat(player_.transform().position());
        const Vector3 way = target - at;
        // Within reach of a point in a corner the capsule cannot centre on.
        if (way.Magnitude() < 0.2f) {
          reached = true;
          break;
        }
        look_.LookAt(way.Normalized());
        const Vector3 before = player_.transform().position();
        play_.Frame(dt);
        steps.push_back((player_.transform().position() - before).Magnitude());
        float walked = 0;
        for (size_t k = steps.size() - std::min(steps.size(), static_cast<size_t>(window)); k < steps.size(); ++k)
          walked += steps[k];
        if (steps.size() >= static_cast<size_t>(window) && walked < StillDistance)
          failure = "stands still at " + Describe(player_.transform().position()) + " on the way to point " +
                    std::to_string(i) + " " + Describe(target);
      }
      if (!reached && failure.empty())
        failure = "never reaches point " + std::to_string(i) + " " + Describe(target) + ", stopped at " +
                  Describe(player_.transform().position());
    }
    play_.Key(SDL_SCANCODE_W, false);
    play_.Frames(2);
    return failure;
  }
  static std::string Describe(Vector3 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    return text;
  }
};

TEST_F(WalkingTest, EveryDoorwayAndCornerIsWalkedWithoutStandingStill) {
  ASSERT_TRUE(play_.sdl());
  auto text = platform::BuiltInResources::Find("house.txt");
  ASSERT_TRUE(text);
  const content::house::HousePlan plan = content::house::ParseHousePlan(*text);
  GameplayManager& manager = *GameplayManager::instantiate.Get();
  int walked = 0;
  for (const content::house::PlanLevel& level : plan.levels) {
    // In the level with its doors open: the gun-shop door swings open as the first countdown starts.
    // No wave: its start would shut the gun-shop door.
    manager.SwitchLevel(level.index);
    play_.Frames(2);
    manager.StopGame();
    manager.OpenDoor(0);
    play_.Frames(150);
    GameObject* root = play_.world().Find("Level_" + std::to_string(level.index));
    ASSERT_NE(root, nullptr);
    for (const Route& route : RoutesOf(level, *root, *play_.world().Find("Passages"))) {
      for (double dt : {1.0 / 60, 1.0 / 12}) EXPECT_EQ(Walk(route, dt), "") << route.name << " at " << 1 / dt << " frames a second";
      ++walked;
    }
  }
  // 12 doorways from both sides (four doors in the hall, a passage and a gun
  // shop in each fighting room), and the corners left free.
  EXPECT_GE(walked, 2 * 12 + 10);
}

}  // namespace
