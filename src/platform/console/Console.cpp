/*
 * Runs scripts of text commands against a world. Execute has Parse split the whole text into
 * commands, then Run looks up each first word in commands_ and hands the rest to its handler.
 * Conditions live in a second table, expectations_, shared by `expect`, `until` and `repeat`.
 * Paths such as OBJECT:COMPONENT.field go through ResolveReceiver and then ResolveField, which
 * walks the reflected types. Commands let time pass through host_.runFrames, and quitRequested_
 * ends the loops over commands, frames and rounds.
 */
#include "platform/console/Console.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/store/PrefStore.h"

namespace platform {

namespace {

// Puts one space between words whatever the script had: `echo a   b` prints "a b", while quoted
// text keeps its spacing. A `from` past the end gives empty text.
std::string Join(const Console::Args& words, size_t from) {
  std::string out;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) out += ' ';
    out += words[i];
  }
  return out;
}

// `enabled` of every component, whether or not its class reflects it.
const FieldInfo& ComponentEnabledField() {
  // Leaves `access` unset, so ResolveField treats it as a property read and written through text.
  // The casts need the owner pointer to have been stored from a Component*, as ResolveReceiver
  // does.
  static const FieldInfo field = [] {
    FieldInfo f;
    f.name = "enabled";
    f.getText = [](void* self) { return std::string(static_cast<Component*>(self)->enabled() ? "true" : "false"); };
    f.setText = [](void* self, std::string_view text) -> std::optional<std::string> {
      auto value = ParseBool(text);
      if (!value) return "not a bool: " + std::string(text);
      static_cast<Component*>(self)->SetEnabled(*value);
      return std::nullopt;
    };
    return f;
  }();
  return field;
}

// Gives at least one part and keeps empty ones: "a..b" gives "a", "" and "b". The parts are views
// into `path`, so its text must outlive them.
std::vector<std::string_view> SplitDots(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    parts.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

}  // namespace

std::optional<bool> CompareValues(std::string_view left, std::string_view op, std::string_view right) {
  auto a = ParseDouble(left);
  auto b = ParseDouble(right);
  // Numbers are compared as numbers when both sides parse, so "2" == "2.0" holds and "10" > "9"
  // too. Otherwise only == and != are known, on the exact text; any other operator gives nullopt,
  // meaning the two cannot be compared.
  if (a && b) {
    if (op == "==") return *a == *b;
    if (op == "!=") return *a != *b;
    if (op == "<") return *a < *b;
    if (op == "<=") return *a <= *b;
    if (op == ">") return *a > *b;
    if (op == ">=") return *a >= *b;
    return std::nullopt;
  }
  if (op == "==") return left == right;
  if (op == "!=") return left != right;
  return std::nullopt;
}

Console::Console(Host host) : host_(std::move(host)) {
  // Looked up anew at each use, so it follows scene changes; the tag goes before the name. This
  // and many handlers capture `this`, so a copied or moved Console would keep calling into the
  // first one.
  RegisterObjectName("player", [this]() -> GameObject* {
    if (!host_.world) return nullptr;
    if (GameObject* tagged = host_.world->FindWithTag("Player")) return tagged;
    return host_.world->Find("Player");
  });
  RegisterFoundationCommands();
}

void Console::Register(std::string name, std::string usage, std::string help, Handler handler) {
  // The key is copied first because `name` is moved away in the next statement. Registering a name
  // again replaces the earlier command.
  std::string key = name;
  commands_[key] = CommandInfo{std::move(name), std::move(usage), std::move(help), std::move(handler)};
}

void Console::RegisterExpectation(std::string name, std::string usage, Handler handler) {
  std::string key = name;
  expectations_[key] = CommandInfo{std::move(name), std::move(usage), "", std::move(handler)};
}

void Console::RegisterObjectName(std::string name, std::function<GameObject*()> resolve) {
  objectNames_[std::move(name)] = std::move(resolve);
}

// --- parsing -----------------------------------------------------------------------------

Console::Parsed Console::Parse(std::string_view text) {
  // One pass over the text: `echo "a b"; frames 2 # note` gives {echo, a b} and {frames, 2}. On an
  // error the commands read so far stay in the result, so check `error` before using them.
  Parsed parsed;
  Args words;
  std::string word;
  bool inWord = false;
  bool comment = false;
  auto endWord = [&] {
    // Tests inWord rather than the word's length so that "" counts as an empty argument. The clear
    // below gives the moved-from string a known state again.
    if (inWord) words.push_back(std::move(word));
    word.clear();
    inWord = false;
  };
  auto endCommand = [&] {
    endWord();
    // Commands without words are dropped, so blank lines and doubled semicolons do nothing.
    if (!words.empty()) parsed.commands.push_back(std::move(words));
    words.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A comment lasts to the end of the line; a semicolon inside it does not start a new command.
    if (comment) {
      if (c == '\n') {
        comment = false;
        endCommand();
      }
      continue;
    }
    // Quotes may sit inside a word: ab"c d"e is the single word `abc de`. Between them,
    // semicolons, # and line breaks are plain text.
    if (c == '"') {
      inWord = true;
      ++i;
      bool closed = false;
      for (; i < text.size(); ++i) {
        char q = text[i];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          if (i + 1 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) {
            parsed.error = "bad escape in quoted text";
            return parsed;
          }
          q = text[++i];
        }
        word += q;
      }
      if (!closed) {
        parsed.error = "unterminated quote";
        return parsed;
      }
      continue;
    }
    // Only a # at the start of a word opens a comment, which leaves names such as zombie#2 whole
    // for ResolveObject.
    if (c == '#' && !inWord) {
      comment = true;
      continue;
    }
    if (c == ';' || c == '\n') {
      endCommand();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      endWord();
      continue;
    }
    inWord = true;
    word += c;
  }
  // Ends a last command that has no line break after it.
  endCommand();
  return parsed;
}

bool Console::Execute(std::string_view text, const std::function<void(const std::string&)>& print) {
  // The whole text is parsed before anything runs, so a syntax error in the last line means that
  // not even the first command is run.
  Parsed parsed = Parse(text);
  if (!parsed.error.empty()) {
    print("error: " + parsed.error);
    return false;
  }
  bool allOk = true;
  // Execute can be nested, since `repeat` calls it from within a command. The outer printer is put
  // back at the end so that later Print calls reach it.
  const auto* outer = print_;
  print_ = &print;
  for (const Args& words : parsed.commands) {
    // Commands after `quit` are skipped without counting as failures.
    if (quitRequested_) break;
    CommandResult result = Run(words);
    // A failed command does not stop the ones after it; it only makes the whole call return false.
    allOk = allOk && result.ok;
    print(result.text);
  }
  print_ = outer;
  return allOk;
}

void Console::Print(const std::string& line) const {
  // Does nothing outside Execute, when no printer is set.
  if (print_ && *print_) (*print_)(line);
}

CommandResult Console::Run(const Args& words) {
  if (words.empty()) return CommandResult::Ok();
  auto it = commands_.find(words[0]);
  if (it == commands_.end()) return CommandResult::Error("unknown command " + words[0] + " (try help)");
  return it->second.handler(Args(words.begin() + 1, words.end()));
}

// --- objects and fields ----------------------------------------------------------------

GameObject* Console::ResolveObject(std::string_view name, bool includeInactive) const {
  if (!host_.world || name.empty()) return nullptr;
  // Registered names come before scene objects and end the search even when they resolve to null.
  if (auto special = objectNames_.find(name); special != objectNames_.end()) return special->second();
  World& world = *host_.world;
  // NAME#INDEX picks one of several objects with the same name. The last # counts: "a#b#2" asks
  // for index 2 of "a#b". With a leading #, or no number of at least 0 after it, the whole text is
  // taken as a plain name.
  if (size_t hash = name.rfind('#'); hash != std::string_view::npos && hash > 0) {
    if (auto index = ParseInt(name.substr(hash + 1)); index && *index >= 0)
      return world.FindNth(name.substr(0, hash), static_cast<int>(*index));
  }
  if (GameObject* found = world.Find(name)) return found;
  return includeInactive ? world.FindIncludingInactive(name) : nullptr;
}

Console::Receiver Console::ResolveReceiver(std::string_view receiverText, std::string& error) const {
  if (!host_.world) {
    error = "no world";
    return {};
  }
  std::string_view objectName;
  std::string_view typeName = receiverText;
  GameObject* object = nullptr;
  // With a colon only the named object is searched, inactive ones included; without one the type
  // is looked for in the whole scene.
  if (size_t colon = receiverText.find(':'); colon != std::string_view::npos) {
    objectName = receiverText.substr(0, colon);
    typeName = receiverText.substr(colon + 1);
    object = ResolveObject(objectName, true);
    if (!object) {
      error = "no object " + std::string(objectName);
      return {};
    }
  }
  if (typeName.empty()) {
    error = "no component named";
    return {};
  }
  if (object) {
    // These two are matched by name before the component list, and only when an object is named.
    if (typeName == "GameObject") return {object, &TypeInfoOf<GameObject>()};
    if (typeName == "Transform") return {&object->transform(), &TypeInfoOf<Transform>()};
    // IsA lets the name of a base type match. The component's own type is returned, so fields of
    // the derived class can be reached as well.
    for (const auto& c : object->components())
      if (!c->IsMarked() && c->Type().IsA(typeName)) return {c.get(), &c->Type()};
    error = std::string(objectName) + " has no " + std::string(typeName);
    return {};
  }
  // The first component of that type in scene order; active objects first.
  Component* found = nullptr;
  // Remembers the first match on an inactive object in case no active object has one. Only the
  // object's state counts, not the component's own `enabled`.
  Component* inactive = nullptr;
  host_.world->VisitScene([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (c->IsMarked() || !c->Type().IsA(typeName)) continue;
      if (o.activeInHierarchy()) {
        found = c.get();
        return false;
      }
      if (!inactive) inactive = c.get();
    }
    return true;
  });
  if (!found) found = inactive;
  if (!found) {
    error = "no component " + std::string(typeName);
    return {};
  }
  return {found, &found->Type()};
}

Console::Resolved Console::ResolveField(std::string_view path) const {
  Resolved out;
  // The receiver receiverText ends at the first dot after the optional "OBJECT:" part,
  // whose name may itself hold dots only inside the object part.
  size_t colon = path.find(':');
  // Looks for the dot after the colon, so object names may hold dots: "v1.2:Health.value" splits
  // into "v1.2:Health" and "value". A path ending in its first such dot is refused below.
  size_t dot = path.find('.', colon == std::string_view::npos ? 0 : colon + 1);
  if (dot == std::string_view::npos || dot + 1 >= path.size()) {
    out.error = "expected COMPONENT.field in " + std::string(path);
    return out;
  }
  Receiver receiver = ResolveReceiver(path.substr(0, dot), out.error);
  if (!receiver.self) return out;
  std::vector<std::string_view> keys = SplitDots(path.substr(dot + 1));

  const bool isComponent = receiver.type != &TypeInfoOf<GameObject>() && receiver.type != &TypeInfoOf<Transform>();
  // The place reached so far, as address and type. For "Player:Transform.position.x" it starts at
  // the transform, and the keys `position` and `x` each move it one step on.
  ValueRef current{receiver.self, receiver.type};
  for (size_t i = 0; i < keys.size(); ++i) {
    std::string_view key = keys[i];
    const bool last = i + 1 == keys.size();
    const FieldInfo* field = nullptr;
    // Only class types carry a field table; other values, such as vectors, are entered through
    // Member below.
    if (auto* info = dynamic_cast<const TypeInfo*>(current.type)) {
      field = info->FindField(key);
      if (!field && i == 0 && isComponent && key == "enabled") field = &ComponentEnabledField();
    }
    // A field without `access` has no address, only text functions, so the path has to end at it.
    if (field && !field->access) {
      if (!last) {
        out.error = std::string(key) + " has no members";
        return out;
      }
      out.target = Target{{}, field, current.pointer};
      return out;
    }
    std::optional<ValueRef> next = current.type->Member(current.pointer, key);
    if (!next) {
      out.error = "no field " + std::string(key) + " in " + current.type->Name();
      return out;
    }
    current = *next;
  }
  // Each key led to a value in memory, so the target is that place and its type reads and writes
  // it.
  out.target = Target{current, nullptr, nullptr};
  return out;
}

std::optional<std::string> Console::ReadField(std::string_view path, std::string& error) const {
  Resolved resolved = ResolveField(path);
  if (!resolved.target) {
    error = resolved.error;
    return std::nullopt;
  }
  const Target& t = *resolved.target;
  if (t.property) return t.property->getText(t.owner);
  return t.value.type->Format(t.value.pointer);
}

CommandResult Console::Expect(const Args& condition) {
  // The condition must hold at least one word; `until` and `repeat` make sure of that before they
  // get here.
  auto it = expectations_.find(condition[0]);
  if (it == expectations_.end()) return CommandResult::Error("cannot expect " + condition[0]);
  return it->second.handler(Args(condition.begin() + 1, condition.end()));
}

std::optional<double> Console::ParseTimeout(std::string_view word) {
  // "120s" gives 120. A word such as "s", "5" or "0s" is no limit and stays part of the condition.
  if (word.size() < 2 || word.back() != 's') return std::nullopt;
  auto seconds = ParseDouble(word.substr(0, word.size() - 1));
  if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 1e7) return std::nullopt;
  return seconds;
}

CommandResult Console::RunUntil(const Args& condition, double limitSeconds) {
  if (expectations_.find(condition[0]) == expectations_.end())
    return CommandResult::Error("cannot expect " + condition[0]);
  if (host_.frameTicks <= 0) return CommandResult::Error("no frame time");
  // Rounds up to whole frames so that the wait is never shorter than asked: 100 ticks with frames
  // of 30 give (100 + 29) / 30 = 4 frames.
  const int64_t limitFrames = (Time::SecondsToTicks(limitSeconds) + host_.frameTicks - 1) / host_.frameTicks;
  // Checked before the first frame, so a condition that already holds costs no time.
  CommandResult check = Expect(condition);
  for (int64_t frame = 0; !check.ok && frame < limitFrames && !quitRequested_; ++frame) {
    // An error (a malformed condition, a missing object) is not worth waiting on,
    // unless the object may yet appear.
    if (StartsWith(check.text, "error: ") && condition[0] != "get") return check;
    if (host_.runFrames) host_.runFrames(1);
    check = Expect(condition);
  }
  if (check.ok) return check;
  return CommandResult{false, check.text + " (waited " + FormatDouble(limitSeconds) + " s)"};
}

// --- the foundation commands -------------------------------------------------------------

void Console::RegisterFoundationCommands() {
  Register("help", "[COMMAND]", "lists the commands", [this](const Args& a) {
    if (!a.empty()) {
      auto it = commands_.find(a[0]);
      if (it == commands_.end()) return CommandResult::Error("unknown command " + a[0]);
      return CommandResult::Ok(it->second.name + " " + it->second.usage + " - " + it->second.help);
    }
    std::string out;
    for (const auto& [name, info] : commands_) {
      if (!out.empty()) out += '\n';
      out += name;
      if (!info.usage.empty()) out += " " + info.usage;
      out += " - " + info.help;
    }
    return CommandResult::Ok(out);
  });

  Register("echo", "TEXT", "prints TEXT", [](const Args& a) { return CommandResult::Ok(Join(a, 0)); });

  Register("frames", "N", "runs N frames", [this](const Args& a) {
    auto n = a.size() == 1 ? ParseInt(a[0]) : std::nullopt;
    if (!n || *n < 0) return CommandResult::Error("usage: frames N");
    if (host_.runFrames) host_.runFrames(*n);
    return CommandResult::Ok();
  });

  Register("wait", "SECONDS", "runs frames for SECONDS of frame time, whatever the time scale", [this](const Args& a) {
    auto seconds = a.size() == 1 ? ParseDouble(a[0]) : std::nullopt;
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 1e7)
      return CommandResult::Error("usage: wait SECONDS");
    if (host_.frameTicks <= 0) return CommandResult::Error("no frame time");
    int64_t ticks = Time::SecondsToTicks(*seconds);
    // Rounded up as in RunUntil; `wait 0` runs no frame.
    int64_t frames = (ticks + host_.frameTicks - 1) / host_.frameTicks;
    if (host_.runFrames) host_.runFrames(frames);
    return CommandResult::Ok();
  });

  Register("load", "SCENE", "loads a scene the way the game does and runs one frame", [this](const Args& a) {
    if (a.size() != 1) return CommandResult::Error("usage: load SCENE");
    if (!host_.world || !host_.world->HasScene(a[0])) return CommandResult::Error("no scene " + a[0]);
    // Comes after the check that the scene exists, so a mistyped name does not use up the one call
    // of beforeFirstLoad.
    if (!loadedOnce_) {
      loadedOnce_ = true;
      if (host_.beforeFirstLoad) host_.beforeFirstLoad(a[0]);
    }
    // The new scene is built now, between frames, so the one frame run is
    // the new scene's first: its components have started when `load` returns.
    host_.world->LoadScene(a[0]);
    host_.world->ApplyPendingLoad();
    if (host_.runFrames) host_.runFrames(1);
    return CommandResult::Ok();
  });

  Register("scene", "", "the name of the current scene", [this](const Args&) {
    std::string name = host_.world ? host_.world->currentScene() : std::string();
    return CommandResult::Ok(name.empty() ? "none" : name);
  });

  Register("timescale", "X", "sets the time scale", [](const Args& a) {
    auto x = a.size() == 1 ? ParseDouble(a[0]) : std::nullopt;
    if (!x || !std::isfinite(*x) || *x < 0 || *x > 100) return CommandResult::Error("usage: timescale X (0..100)");
    Time::SetTimeScale(static_cast<float>(*x));
    return CommandResult::Ok();
  });

  Register("seed", "N", "reseeds the random generator", [](const Args& a) {
    auto n = a.size() == 1 ? ParseInt(a[0]) : std::nullopt;
    if (!n) return CommandResult::Error("usage: seed N");
    // Negative seeds are accepted and wrap: -1 becomes the largest 64-bit value.
    Random::Seed(static_cast<uint64_t>(*n));
    return CommandResult::Ok();
  });

  Register("pref", "get KEY | set KEY int|text VALUE | dump", "reads and writes stored values", [](const Args& a) {
    PrefStore& store = PrefStore::Current();
    if (a.size() == 2 && a[0] == "get") {
      // Goes through Dump because its entries hold the value as text whichever type was stored. A
      // missing key is an answer here, not a failure.
      for (const PrefEntry& e : store.Dump())
        if (e.key == a[1]) return CommandResult::Ok(e.value);
      return CommandResult::Ok("missing");
    }
    if (a.size() >= 3 && a[0] == "set") {
      if (a[2] == "int" && a.size() == 4) {
        auto v = ParseInt(a[3]);
        // Checked before narrowing, since the cast to 32 bits would otherwise change the number
        // without notice.
        if (!v || *v < INT32_MIN || *v > INT32_MAX) return CommandResult::Error("not a 32-bit integer: " + a[3]);
        store.SetInt(a[1], static_cast<int32_t>(*v));
        return CommandResult::Ok();
      }
      if (a[2] == "text") {
        // With no VALUE this stores an empty text.
        store.SetString(a[1], Join(a, 3));
        return CommandResult::Ok();
      }
    }
    if (a.size() == 1 && a[0] == "dump") {
      std::string out;
      for (const PrefEntry& e : store.Dump()) {
        if (!out.empty()) out += '\n';
        out += e.key + (e.type == PrefType::Int ? " int " : " text ") + e.value;
      }
      return CommandResult::Ok(out);
    }
    return CommandResult::Error("usage: pref get KEY | pref set KEY int|text VALUE | pref dump");
  });

  Register("find", "NAME", "active, inactive or missing (inactive objects count too)", [this](const Args& a) {
    if (a.size() != 1) return CommandResult::Error("usage: find NAME");
    GameObject* o = ResolveObject(a[0], true);
    return CommandResult::Ok(!o ? "missing" : o->activeInHierarchy() ? "active" : "inactive");
  });

  Register("get", "[OBJECT:]COMPONENT.field", "reads a registered field", [this](const Args& a) {
    if (a.size() != 1) return CommandResult::Error("usage: get [OBJECT:]COMPONENT.field");
    std::string error;
    auto value = ReadField(a[0], error);
    return value ? CommandResult::Ok(*value) : CommandResult::Error(error);
  });

  Register("set", "[OBJECT:]COMPONENT.field VALUE", "writes a registered field", [this](const Args& a) {
    if (a.size() < 2) return CommandResult::Error("usage: set [OBJECT:]COMPONENT.field VALUE");
    Resolved resolved = ResolveField(a[0]);
    if (!resolved.target) return CommandResult::Error(resolved.error);
    const Target& t = *resolved.target;
    // A value may span several words: `set X.position 1 2 3` hands "1 2 3" to the type's parser.
    std::string text = Join(a, 1);
    std::optional<std::string> error;
    if (t.property) {
      if (!t.property->setText) return CommandResult::Error(t.property->name + " is read-only");
      error = t.property->setText(t.owner, text);
    } else {
      error = t.value.type->Parse(t.value.pointer, text);
    }
    return error ? CommandResult::Error(*error) : CommandResult::Ok();
  });

  Register("call", "[OBJECT:]COMPONENT.Operation [ARGS]", "calls a registered operation", [this](const Args& a) {
    if (a.empty()) return CommandResult::Error("usage: call [OBJECT:]COMPONENT.Operation [ARGS]");
    std::string_view path = a[0];
    // The operation follows the last dot. If that dot lies before the colon it belongs to the
    // object's name, as in "v1.2:Health", and no operation was given.
    size_t dot = path.rfind('.');
    size_t colon = path.find(':');
    if (dot == std::string_view::npos || (colon != std::string_view::npos && dot < colon))
      return CommandResult::Error("expected COMPONENT.Operation");
    std::string error;
    Receiver receiver = ResolveReceiver(path.substr(0, dot), error);
    if (!receiver.self) return CommandResult::Error(error);
    std::string_view opName = path.substr(dot + 1);
    const OperationInfo* op = receiver.type->FindOperation(opName);
    if (!op) return CommandResult::Error("no operation " + std::string(opName) + " on " + receiver.type->name);
    Args args(a.begin() + 1, a.end());
    // Checked up front so that `invoke` receives exactly as many arguments as the operation
    // declares.
    if (args.size() != op->arity)
      return CommandResult::Error(op->name + " takes " + std::to_string(op->arity) + " arguments, got " +
                                  std::to_string(args.size()));
    OperationResult result = op->invoke(receiver.self, args);
    return result.ok ? CommandResult::Ok(result.text) : CommandResult::Error(result.text);
  });

  Register("expect", "pref|get|active|inactive|missing|scene ...", "checks a condition", [this](const Args& a) {
    if (a.empty()) return CommandResult::Error("usage: expect WHAT ...");
    auto it = expectations_.find(a[0]);
    if (it == expectations_.end()) return CommandResult::Error("cannot expect " + a[0]);
    return it->second.handler(Args(a.begin() + 1, a.end()));
  });

  // Captured by value in the handlers below, because they are called long after this function has
  // returned. A comparison that does not hold is a Fail; one that cannot be made is an Error,
  // which `until` does not wait on, except for `get`.
  auto compare = [](const std::string& got, const std::string& op, const std::string& want) {
    auto holds = CompareValues(got, op, want);
    if (!holds) return CommandResult::Error("cannot compare with " + op + ": " + got + " and " + want);
    if (*holds) return CommandResult::Ok();
    return CommandResult::Fail(op == "==" ? want : op + " " + want, got);
  };

  RegisterExpectation("pref", "KEY OP VALUE", [compare](const Args& a) {
    if (a.size() < 3) return CommandResult::Error("usage: expect pref KEY OP VALUE");
    const std::string& op = a[1];
    std::string want = Join(a, 2);
    PrefStore& store = PrefStore::Current();
    bool exists = store.Exists(a[0]);
    if (want == "missing") {
      if (op != "==" && op != "!=") return CommandResult::Error("missing takes == or !=");
      // True when the wish matches the store: for an absent key == gives true != false, which
      // holds; for a present key != gives false != true, which holds too.
      bool holds = (op == "==") != exists;
      if (holds) return CommandResult::Ok();
      return CommandResult::Fail(op == "==" ? "missing" : "a value", exists ? "a value" : "missing");
    }
    // A Fail rather than an Error, so `until` goes on waiting for the key to be written.
    if (!exists) return CommandResult::Fail(op + " " + want, "missing");
    std::string got;
    for (const PrefEntry& e : store.Dump())
      if (e.key == a[0]) got = e.value;
    return compare(got, op, want);
  });

  RegisterExpectation("get", "PATH OP VALUE", [this, compare](const Args& a) {
    if (a.size() < 3) return CommandResult::Error("usage: expect get PATH OP VALUE");
    std::string error;
    auto got = ReadField(a[0], error);
    if (!got) return CommandResult::Error(error);
    return compare(*got, a[1], Join(a, 2));
  });

  // Builds one handler for each wanted state; `want` is copied into it. Inactive objects are found
  // too, so `missing` holds only when there is no such object at all.
  auto state = [this](const std::string& want) {
    return [this, want](const Args& a) {
      if (a.size() != 1) return CommandResult::Error("usage: expect " + want + " NAME");
      GameObject* o = ResolveObject(a[0], true);
      std::string got = !o ? "missing" : o->activeInHierarchy() ? "active" : "inactive";
      return got == want ? CommandResult::Ok() : CommandResult::Fail(want, got);
    };
  };
  RegisterExpectation("active", "NAME", state("active"));
  RegisterExpectation("inactive", "NAME", state("inactive"));
  RegisterExpectation("missing", "NAME", state("missing"));

  RegisterExpectation("scene", "NAME", [this](const Args& a) {
    if (a.size() != 1) return CommandResult::Error("usage: expect scene NAME");
    std::string got = host_.world ? host_.world->currentScene() : std::string();
    // Lets a script write `expect scene none` while no scene is loaded.
    if (got.empty()) got = "none";
    return got == a[0] ? CommandResult::Ok() : CommandResult::Fail(a[0], got);
  });

  // Scripts wait for what they mean, not for a number of seconds tuned to one
  // spawn order: `until pref CurrentWave == 2 120s`.
  Register("until", "WHAT ... [SECONDSs]",
           "runs frames until an expect condition holds; fails after the limit (default 60 s of frame time)",
           [this](const Args& a) {
             Args condition = a;
             double limit = 60;
             // A last word that reads as a limit is always taken as one. To wait for a value such
             // as 5s, add a limit after it: `until pref K == 5s 60s`.
             if (auto timeout = condition.empty() ? std::nullopt : ParseTimeout(condition.back())) {
               limit = *timeout;
               condition.pop_back();
             }
             if (condition.empty()) return CommandResult::Error("usage: until WHAT ... [SECONDSs]");
             return RunUntil(condition, limit);
           });

  // `repeat 30 "try aim_at nearest-zombie head; fire 0.2" until pref CurrentWave == 2`
  Register("repeat", "N \"COMMANDS\" [until WHAT ...]",
           "runs COMMANDS up to N times, or until an expect condition holds after a round",
           [this](const Args& a) {
             auto rounds = a.size() >= 2 ? ParseInt(a[0]) : std::nullopt;
             // Exactly two words, or `until` followed by at least one more; `repeat 3 "x" until`
             // is refused.
             const bool bounded = a.size() == 2 || (a.size() > 3 && a[2] == "until");
             if (!rounds || *rounds < 0 || *rounds > 1000000 || !bounded)
               return CommandResult::Error("usage: repeat N \"COMMANDS\" [until WHAT ...]");
             // The min keeps the iterator within the list: with two words it is the end, and the
             // condition is empty.
             const Args condition(a.begin() + std::min<size_t>(a.size(), 3), a.end());
             for (int64_t round = 0; round < *rounds && !quitRequested_; ++round) {
               // Tested before each round, so no round runs once the condition holds. The check
               // after the loop covers the last round.
               if (!condition.empty() && Expect(condition).ok) return CommandResult::Ok();
               // One failed command ends the repeat after its round; put `try` before commands
               // that may fail. Output goes to the printer now in use.
               if (!Execute(a[1], print_ ? *print_ : std::function<void(const std::string&)>{}))
                 return CommandResult::Error("repeat: round " + std::to_string(round + 1) + " failed");
             }
             if (condition.empty()) return CommandResult::Ok();
             CommandResult check = Expect(condition);
             if (check.ok) return CommandResult::Ok();
             return CommandResult{false, check.text + " (after " + a[0] + " rounds)"};
           });

  // A step a script may take that is allowed to fail: `try aim_at nearest-zombie head`
  // between waves, when no zombie may be left. The failure is printed, not counted.
  Register("try", "COMMAND [ARGS]", "runs a command; its failure is printed but does not fail the script",
           [this](const Args& a) {
             if (a.empty()) return CommandResult::Error("usage: try COMMAND [ARGS]");
             // Runs the remaining words as one command, already split, without parsing them again.
             CommandResult result = Run(a);
             if (result.ok) return result;
             return CommandResult::Ok("tried: " + result.text);
           });

  Register("quit", "", "ends the run", [this](const Args&) {
    // Set even when the host has no quit function, so the rest of the script is skipped either
    // way.
    quitRequested_ = true;
    if (host_.quit) host_.quit();
    return CommandResult::Ok();
  });
}

}  // namespace platform
