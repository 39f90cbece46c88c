#pragma once
// The house plan as read from its text file: materials, and per level the room,
// its openings, furniture, lamps, the yard and the named places.
//
// The file is a list of lines, one command each, words separated by spaces;
// '#' starts a comment. Lengths are metres, angles degrees. Positions inside a
// level are relative to the level's origin, with the room's floor centred on it
// (x east, z north, y up from the floor). A line that cannot be read is
// reported in `problems` and skipped.
//
//   material NAME PATTERN R G B [SCALE [ER EG EB]]
//   level N NAME ORIGIN_X ORIGIN_Z          starts a level; the lines below belong to it
//   room WIDTH DEPTH FLOOR WALL CEILING [TRIM]
//   door COST open|closed
//   spawn X Z FACING
//   opening SIDE OFFSET KIND [NUMBER]       SIDE n|s|e|w; OFFSET to the right looking out;
//                                           KIND window K | leveldoor N | passage B | gunshop | secret S
//   yard X0 Z0 X1 Z1                         dark ground outside the windows
//   spawner K X Z SIZE_X SIZE_Z [tutorial]
//   barrel K X Z | gastank K X Z
//   shop weapon|plank|skins X Z SIZE_X SIZE_Z
//   box NAME MATERIAL X Y Z SX SY SZ [FACING [TAG]]   solid furniture, Y = its bottom
//   deco NAME MATERIAL X Y Z SX SY SZ [FACING]        the same without a collider
//   cyl NAME MATERIAL X Y Z RADIUS HEIGHT [solid]
//   lamp X Y Z RANGE INTENSITY [flicker]
//   hole X0 Z0 X1 Z1                         broken floor over the cellar, a death volume below
//   tree X Z
//   marker NAME X Y Z                        an empty named place (tutorial targets)

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace content::house {

struct PlanMaterial {
  std::string name;
  platform::TexturePattern pattern = platform::TexturePattern::None;
  platform::Color color = platform::Color::White();
  float scale = 1.0f;
  platform::Color emissive = platform::Color::Black();
};

enum class OpeningKind { Window, LevelDoor, Passage, GunShop, Secret };

struct PlanOpening {
  char side = 'n';
  float offset = 0;
  OpeningKind kind = OpeningKind::Window;
  int number = 0;  // window K, level door N, passage target B, secret S
};

struct PlanProp {
  enum class Kind { Box, Deco, Cylinder };
  Kind kind = Kind::Box;
  std::string name;
  std::string material;
  platform::Vector3 position;  // bottom centre
  platform::Vector3 size;      // cylinder: radius in x, height in y
  float facing = 0;
  std::string tag;
  bool solid = true;
};

struct PlanRect {
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
};

struct PlanSpawner {
  int number = 0;
  float x = 0, z = 0, sizeX = 1, sizeZ = 1;
  bool tutorial = false;
};

struct PlanNumbered {
  int number = 0;
  float x = 0, z = 0;
};

struct PlanShop {
  std::string kind;  // weapon, plank, skins
  float x = 0, z = 0, sizeX = 1, sizeZ = 1;
};

struct PlanLamp {
  platform::Vector3 position;
  float range = 6;
  float intensity = 1;
  bool flicker = false;
};

struct PlanMarker {
  std::string name;
  platform::Vector3 position;
};

struct PlanLevel {
  int index = 0;
  std::string name;
  float originX = 0, originZ = 0;
  float width = 8, depth = 6, height = 3;
  std::string floor, wall, ceiling, trim;
  int cost = 0;
  bool open = false;
  bool hasSpawn = false;
  float spawnX = 0, spawnZ = 0, spawnFacing = 0;
  std::vector<PlanOpening> openings;
  std::vector<PlanRect> yards;
  std::vector<PlanSpawner> spawners;
  std::vector<PlanNumbered> barrels, gasTanks, trees;
  std::vector<PlanShop> shops;
  std::vector<PlanProp> props;
  std::vector<PlanLamp> lamps;
  std::vector<PlanRect> holes;
  std::vector<PlanMarker> markers;
};

struct HousePlan {
  std::vector<PlanMaterial> materials;
  std::vector<PlanLevel> levels;  // in file order
  std::vector<std::string> problems;
};

/// The highest level number a plan may give.
constexpr int MaxLevelNumber = 31;

HousePlan ParseHousePlan(std::string_view text);

}  // namespace content::house
