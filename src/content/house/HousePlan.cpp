/*
 * Turns the text of a house plan into a HousePlan, one command per line. ParseHousePlan cuts each
 * line into Words, whose first word picks the branch that reads the rest in order; material and
 * level lines add to the plan itself, and the other commands fill the level given last. Errors
 * don't stop the parse: a failed read marks the line's Words, a bad value sets its problem, and
 * each faulty line leaves one numbered entry in plan.problems, so callers should look there before
 * using the result.
 */
#include "content/house/HousePlan.h"

#include <optional>

#include "platform/core/Strings.h"

namespace content::house {

using platform::Color;
using platform::TexturePattern;
using platform::Vector3;

namespace {

// Matching is exact and case-sensitive; nullopt lets the caller tell an unknown name from the
// valid name "none".
std::optional<TexturePattern> PatternNamed(std::string_view name) {
  static const std::pair<const char*, TexturePattern> names[] = {
      {"none", TexturePattern::None},       {"planks", TexturePattern::WoodPlanks},
      {"brick", TexturePattern::Brick},     {"tiles", TexturePattern::Tiles},
      {"concrete", TexturePattern::Concrete}, {"metal", TexturePattern::Metal},
      {"glow", TexturePattern::Glow},
  };
  for (const auto& [text, pattern] : names)
    if (name == text) return pattern;
  return std::nullopt;
}

// One line split into words, read left to right; a failed read spoils the line.
class Words {
 public:
  // Holds views into the line, not copies, so the parsed text must outlive this object. Runs of
  // spaces give empty parts, which are dropped.
  explicit Words(std::string_view line) {
    for (std::string_view part : platform::Split(line, ' ')) {
      part = platform::Trim(part);
      if (!part.empty()) words_.push_back(part);
    }
  }
  bool empty() const { return words_.empty(); }
  size_t left() const { return next_ < words_.size() ? words_.size() - next_ : 0; }
  bool ok() const { return ok_; }

  std::string Text() {
    if (next_ >= words_.size()) return Fail(std::string());
    return std::string(words_[next_++]);
  }
  // A word that isn't a number is used up all the same and yields 0, so a branch can read to its
  // end and test ok() once.
  float Number() {
    if (next_ >= words_.size()) return Fail(0.0f);
    auto value = platform::ParseDouble(words_[next_++]);
    return value ? static_cast<float>(*value) : Fail(0.0f);
  }
  int Integer() {
    if (next_ >= words_.size()) return Fail(0);
    auto value = platform::ParseInt(words_[next_++]);
    return value ? static_cast<int>(*value) : Fail(0);
  }
  // The fallback stands only for an absent word; an unreadable one still fails the line.
  float NumberOr(float fallback) { return left() ? Number() : fallback; }
  std::string TextOr(std::string fallback) { return left() ? Text() : fallback; }

 private:
  template <class T> T Fail(T value) {
    ok_ = false;
    return value;
  }
  std::vector<std::string_view> words_;
  size_t next_ = 0;
  bool ok_ = true;
};

// Separate declarators fix the reading order as x, y, z; function arguments could be evaluated in
// any order.
Vector3 ReadVector(Words& w) {
  float x = w.Number(), y = w.Number(), z = w.Number();
  return {x, y, z};
}

}  // namespace

HousePlan ParseHousePlan(std::string_view text) {
  HousePlan plan;
  // Points into plan.levels, whose growth can move its elements, so it is set again after each
  // push_back.
  PlanLevel* level = nullptr;
  int lineNumber = 0;
  for (std::string_view raw : platform::Split(text, '\n')) {
    ++lineNumber;
    if (size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    Words w(platform::Trim(raw));
    if (w.empty()) continue;
    std::string command = w.Text();
    std::string problem;
    static const char* const levelCommands[] = {"room", "door", "spawn", "opening", "yard", "hole",
                                                 "spawner", "barrel", "gastank", "tree", "shop", "box",
                                                 "deco", "cyl", "lamp", "marker"};
    // Sets problem as well as answering, which is why its branch below is empty. A new level
    // command needs an entry in levelCommands and a branch of its own; without the entry it is
    // reported as unknown.
    auto needLevel = [&] {
      bool known = false;
      for (const char* c : levelCommands) known |= command == c;
      if (!known) problem = "unknown command '" + command + "'";
      else if (!level) problem = "'" + command + "' before any level";
      return known && level != nullptr;
    };

    if (command == "material") {
      PlanMaterial m;
      m.name = w.Text();
      std::string patternName = w.Text();
      auto pattern = PatternNamed(patternName);
      if (!pattern) problem = "unknown pattern '" + patternName + "'";
      m.pattern = pattern.value_or(TexturePattern::None);
      // Braces guarantee left-to-right evaluation, so the three reads land in order.
      m.color = {w.Number(), w.Number(), w.Number()};
      m.scale = w.NumberOr(1.0f);
      // One further word commits the line to all three emissive values; a scale must come before
      // them.
      if (w.left()) m.emissive = {w.Number(), w.Number(), w.Number()};
      if (w.ok() && problem.empty()) plan.materials.push_back(m);
    } else if (command == "level") {
      PlanLevel l;
      l.index = w.Integer();
      l.name = w.Text();
      l.originX = w.Number();
      l.originZ = w.Number();
      if (w.ok()) {
        for (const PlanLevel& other : plan.levels)
          if (other.index == l.index) problem = "level " + std::to_string(l.index) + " given twice";
        if (l.index < 0) problem = "negative level number";
        // The builder makes every level up to the highest number.
        if (l.index > MaxLevelNumber) problem = "level number above " + std::to_string(MaxLevelNumber);
      }
      // A rejected level leaves the pointer where it was, so the lines after it go to the previous
      // level, or are reported if there is none.
      if (w.ok() && problem.empty()) {
        plan.levels.push_back(l);
        level = &plan.levels.back();
      }
    } else if (!needLevel()) {
      // reported below
    } else if (command == "room") {
      // These values are written straight into the level, so a second room line replaces the first
      // and a faulty one still leaves its readings behind.
      level->width = w.Number();
      level->depth = w.Number();
      level->floor = w.Text();
      level->wall = w.Text();
      level->ceiling = w.Text();
      level->trim = w.TextOr(level->wall);
      if (w.ok() && (level->width < 2 || level->depth < 2)) problem = "room smaller than 2 x 2 m";
    } else if (command == "door") {
      level->cost = w.Integer();
      std::string state = w.Text();
      if (state != "open" && state != "closed") problem = "door state must be open or closed";
      level->open = state == "open";
    } else if (command == "spawn") {
      level->spawnX = w.Number();
      level->spawnZ = w.Number();
      level->spawnFacing = w.Number();
      // A later faulty spawn line clears the flag again.
      level->hasSpawn = w.ok();
    } else if (command == "opening") {
      PlanOpening o;
      std::string side = w.Text();
      if (side.size() != 1 || std::string_view("nsew").find(side[0]) == std::string_view::npos)
        problem = "side must be n, s, e or w";
      else
        o.side = side[0];
      o.offset = w.Number();
      std::string kind = w.Text();
      // A gun shop takes no number; a number after it would count as extra words.
      if (kind == "window") o.kind = OpeningKind::Window, o.number = w.Integer();
      else if (kind == "leveldoor") o.kind = OpeningKind::LevelDoor, o.number = w.Integer();
      else if (kind == "passage") o.kind = OpeningKind::Passage, o.number = w.Integer();
      else if (kind == "gunshop") o.kind = OpeningKind::GunShop;
      else if (kind == "secret") o.kind = OpeningKind::Secret, o.number = w.Integer();
      else if (problem.empty()) problem = "unknown opening '" + kind + "'";
      if (w.ok() && problem.empty()) level->openings.push_back(o);
    } else if (command == "yard" || command == "hole") {
      // Missing values read as 0 and can make the rectangle look empty, in which case that is the
      // problem reported.
      PlanRect r{w.Number(), w.Number(), w.Number(), w.Number()};
      if (r.x1 <= r.x0 || r.z1 <= r.z0) problem = "empty rectangle";
      if (w.ok() && problem.empty()) (command == "yard" ? level->yards : level->holes).push_back(r);
    } else if (command == "spawner") {
      PlanSpawner s;
      s.number = w.Integer();
      s.x = w.Number();
      s.z = w.Number();
      s.sizeX = w.Number();
      s.sizeZ = w.Number();
      s.tutorial = w.TextOr("") == "tutorial";
      if (w.ok()) level->spawners.push_back(s);
    } else if (command == "barrel" || command == "gastank" || command == "tree") {
      PlanNumbered n;
      // Trees carry no number, so their first word is already x.
      if (command != "tree") n.number = w.Integer();
      n.x = w.Number();
      n.z = w.Number();
      if (w.ok()) (command == "barrel" ? level->barrels : command == "gastank" ? level->gasTanks : level->trees).push_back(n);
    } else if (command == "shop") {
      PlanShop s;
      s.kind = w.Text();
      if (s.kind != "weapon" && s.kind != "plank" && s.kind != "skins") problem = "unknown shop '" + s.kind + "'";
      s.x = w.Number();
      s.z = w.Number();
      s.sizeX = w.Number();
      s.sizeZ = w.Number();
      if (w.ok() && problem.empty()) level->shops.push_back(s);
    } else if (command == "box" || command == "deco") {
      PlanProp p;
      p.kind = command == "box" ? PlanProp::Kind::Box : PlanProp::Kind::Deco;
      p.solid = command == "box";
      p.name = w.Text();
      p.material = w.Text();
      p.position = ReadVector(w);
      p.size = ReadVector(w);
      p.facing = w.NumberOr(0);
      p.tag = w.TextOr("");
      if (w.ok()) level->props.push_back(p);
    } else if (command == "cyl") {
      PlanProp p;
      p.kind = PlanProp::Kind::Cylinder;
      p.name = w.Text();
      p.material = w.Text();
      p.position = ReadVector(w);
      p.size = {w.Number(), w.Number(), 0};
      p.solid = w.TextOr("") == "solid";
      if (w.ok()) level->props.push_back(p);
    } else if (command == "lamp") {
      PlanLamp l;
      l.position = ReadVector(w);
      l.range = w.Number();
      l.intensity = w.Number();
      l.flicker = w.TextOr("") == "flicker";
      if (w.ok()) level->lamps.push_back(l);
    } else if (command == "marker") {
      PlanMarker m;
      m.name = w.Text();
      m.position = ReadVector(w);
      if (w.ok()) level->markers.push_back(m);
    }

    // The more exact message from a branch wins over these general ones. Extra words are found
    // only after the branch has stored its element, so that element stays in the plan.
    if (problem.empty() && !w.ok()) problem = "missing or unreadable values";
    if (problem.empty() && w.left()) problem = "extra words";
    if (!problem.empty()) plan.problems.push_back("house plan line " + std::to_string(lineNumber) + ": " + problem);
  }
  return plan;
}

}  // namespace content::house
