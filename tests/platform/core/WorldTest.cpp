/*
 * Runs a whole World frame by frame and compares what its components and systems report with the
 * exact order expected. The callbacks append lines to a shared journal, which the fixture points
 * at its own list while a test runs, so a typical test builds a scene, clears the list, runs a
 * frame and compares. Tests of finds, references and scene loads mostly look at the world's
 * answers instead. Scene order and the chosen frame times decide many of the expected values.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/World.h"

using namespace platform;

namespace {

// Points at the running test's list without owning it. Between tests it is null and Note drops the
// line, so a callback that runs then has nothing to write into.
std::vector<std::string>* journal = nullptr;
void Note(const std::string& line) {
  if (journal) journal->push_back(line);
}

class Recorder : public Component {
  SKORRIN_COMPONENT(Recorder)
 public:
  // Read when a callback runs. On an active object AddComponent runs OnCreate and OnEnable before
  // the caller can set a label, so those two lines say "r". A template's copy already carries its
  // label at that point, as in "z.Create".
  std::string label = "r";
  void OnCreate() override { Note(label + ".Create"); }
  void OnEnable() override { Note(label + ".Enable"); }
  void OnStart() override { Note(label + ".Start"); }
  void OnFixedUpdate() override { Note(label + ".Fixed"); }
  void OnUpdate() override { Note(label + ".Update"); }
  void OnLateUpdate() override { Note(label + ".Late"); }
  void OnDisable() override { Note(label + ".Disable"); }
  void OnDestroy() override { Note(label + ".Destroy"); }
};

class StepSystem : public EngineSystem {
 public:
  void OnInput() override { Note("input"); }
  void OnPointerEvents() override { Note("pointer"); }
  void OnPhysicsStep(float) override { Note("physics"); }
  void OnNavigation() override { Note("navigation"); }
  void OnAnimation() override { Note("animation"); }
  void OnDraw() override { Note("draw"); }
  void OnEndFrame() override { Note("endframe"); }
};

// Activates another object in its OnUpdate, in the middle of the frame.
class Activator : public Component {
  SKORRIN_COMPONENT(Activator)
 public:
  Ref<GameObject> target;
  void OnUpdate() override {
    if (GameObject* t = target.Get(); t && !t->activeSelf()) {
      Note("activate");
      t->SetActive(true);
    }
  }
};

// world is declared after lines, so it is destroyed first, and by then TearDown has cleared
// journal. Callbacks that run during its destruction are therefore not recorded.
struct WorldTest : ::testing::Test {
  std::vector<std::string> lines;
  World world;
  void SetUp() override { journal = &lines; }
  void TearDown() override { journal = nullptr; }
  void Frame(double dt = 0.02) { world.RunFrame(dt); }
};

}  // namespace

// B stands after A in the scene, so when A's Activator switches it on during the update pass, B is
// still ahead and gets its Update in that same pass. Create and Enable run inside SetActive, Start
// just before the Update. B has no Fixed line because the physics step was already over.
TEST_F(WorldTest, FrameRunsItsStepsInOrderAndStartsLateActivatedComponentsBeforeTheirFirstCall) {
  world.AddSystem(std::make_unique<StepSystem>());
  GameObject& a = world.CreateObject("A");
  a.AddComponent<Recorder>().label = "a";  // created at once (object active, no build scope)
  GameObject& b = world.CreateObject("B");
  b.SetActive(false);
  b.AddComponent<Recorder>().label = "b";
  a.AddComponent<Activator>().target = Ref<GameObject>(b);
  lines.clear();

  Frame(0.02);  // exactly one physics step
  const std::vector<std::string> expected = {
      "input",    "a.Start",  "pointer", "a.Fixed",   "physics", "a.Update", "activate", "b.Create",
      "b.Enable", "b.Start",  "b.Update", "navigation", "animation", "a.Late", "b.Late", "draw", "endframe"};
  EXPECT_EQ(lines, expected);

  lines.clear();
  Frame(0.01);  // half a step: no physics this frame
  const std::vector<std::string> second = {"input",  "pointer",    "a.Update",  "b.Update", "navigation",
                                           "animation", "a.Late", "b.Late", "draw",     "endframe"};
  EXPECT_EQ(lines, second);
}

// Adding a component to an inactive object runs no callback, so the list is still empty after the
// setup. Activation finishes Create and Enable for the parent before it goes on to the child.
// Hidden is switched off itself, so activating the parent gives no "h" line.
TEST_F(WorldTest, InactiveObjectIsCreatedAtFirstActivationBeforeSetActiveReturns) {
  GameObject& parent = world.CreateObject("Parent");
  parent.SetActive(false);
  parent.AddComponent<Recorder>().label = "p";
  GameObject& child = world.CreateObject("Child", &parent);
  child.AddComponent<Recorder>().label = "c";
  GameObject& hidden = world.CreateObject("Hidden", &parent);
  hidden.SetActive(false);
  hidden.AddComponent<Recorder>().label = "h";
  EXPECT_TRUE(lines.empty());
  EXPECT_NE(parent.GetComponent<Recorder>(), nullptr);  // exists and can be found while inactive

  parent.SetActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"p.Create", "p.Enable", "c.Create", "c.Enable"}));

  lines.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(lines, (std::vector<std::string>{"p.Disable", "c.Disable", "p.Enable", "c.Enable"}));
}

namespace {
class Spawner : public Component {
  SKORRIN_COMPONENT(Spawner)
 public:
  Ref<GameObject> prefab;
  bool done = false;
  void OnUpdate() override {
    if (done) return;
    done = true;
    Note("spawn");
    Instantiate(*prefab.Get());
  }
};
}  // namespace

// The template's own recorder stays silent, so the list begins with "spawn". The copy is made
// inside the update pass and gets no Update in that frame, but has to be started before Late. The
// first 0.01 gives no physics step; the second brings the total to 0.02 and one Fixed line.
TEST_F(WorldTest, CopyMadeDuringUpdateStartsBeforeItsFirstLateOrPhysicsCall) {
  GameObject& prefab = world.CreateTemplate("Zombie");
  prefab.AddComponent<Recorder>().label = "z";
  GameObject& spawner = world.CreateObject("Spawner");
  spawner.AddComponent<Spawner>().prefab = Ref<GameObject>(prefab);
  Frame(0.01);
  EXPECT_EQ(lines, (std::vector<std::string>{"spawn", "z.Create", "z.Enable", "z.Start", "z.Late"}));
  lines.clear();
  Frame(0.01);  // accumulates to one physics step
  EXPECT_EQ(lines, (std::vector<std::string>{"z.Fixed", "z.Update", "z.Late"}));
  EXPECT_NE(world.Find("Zombie (copy)"), nullptr);
  EXPECT_EQ(world.Find("Zombie"), nullptr) << "templates are not scene objects";
}

// Destroy marks the object at once and frees it during the next frame. In between, finds skip it
// and IsNullOrMarked is already true; after the frame the handles to the object and to its
// component read null.
TEST_F(WorldTest, MarkedObjectIsNotFoundAndItsRefsReadNullAfterTheFrame) {
  GameObject& door = world.CreateObject("Door");
  Recorder& recorder = door.AddComponent<Recorder>();
  Ref<GameObject> object(door);
  Ref<Recorder> component(recorder);
  world.Destroy(door);
  EXPECT_EQ(world.Find("Door"), nullptr);
  EXPECT_TRUE(object.IsNullOrMarked());
  lines.clear();
  Frame();
  EXPECT_EQ(lines, (std::vector<std::string>{"r.Disable", "r.Destroy"})) << "a marked object gets no Update";
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);

  // The freed slots are reused by new objects; the old handles stay null.
  for (int i = 0; i < 8; ++i) world.CreateObject("Filler").AddComponent<Recorder>();
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
}

// The delay of 0.5 is 30 frames of 1/60. After 29 of them about 0.483 has passed and the object
// must still exist. The ten frames at time scale 0 add nothing, and the one after them completes
// the 0.5.
TEST_F(WorldTest, DelayedDestroyCountsScaledTimeAlsoWhileInactive) {
  GameObject& decal = world.CreateObject("Decal");
  Ref<GameObject> ref(decal);
  world.Destroy(decal, 0.5);
  decal.SetActive(false);
  for (int i = 0; i < 29; ++i) Frame(1.0 / 60);
  EXPECT_TRUE(ref);
  Time::SetTimeScale(0);
  for (int i = 0; i < 10; ++i) Frame(1.0 / 60);
  EXPECT_TRUE(ref);
  Time::SetTimeScale(1);
  Frame(1.0 / 60);
  EXPECT_FALSE(ref);
}

// 1.0 / 60 has no exact binary form, yet the time is compared exactly, so a rounding error that
// built up over the frames would fail the test. The expected count of 60 also needs a clock that
// starts from zero for this world.
TEST_F(WorldTest, SixtyFramesOfOneSixtiethAreExactlyOneSecond) {
  for (int i = 0; i < 60; ++i) Frame(1.0 / 60);
  EXPECT_EQ(Time::timeTicks(), Time::TicksPerSecond);
  EXPECT_EQ(Time::time(), 1.0);
  EXPECT_EQ(Time::frameCount(), 60);
}

namespace {
class Holder : public Component {
  SKORRIN_COMPONENT(Holder)
 public:
  Ref<GameObject> head;
  Ref<Recorder> ownRecorder;
  Ref<GameObject> outside;
  std::vector<Ref<GameObject>> parts;
};
}  // namespace

// A reference is redirected by what it points at: Head belongs to the template, so the copy must
// point at its own Head, while Player lies outside and stays the same object. The vector mixes
// both cases, so parts[0] changes and parts[1] doesn't.
TEST_F(WorldTest, InstantiatePointsReferencesIntoTheCopyAndKeepsOutsideOnes) {
  GameObject& outside = world.CreateObject("Player");
  GameObject& prefab = world.CreateTemplate("Zombie");
  GameObject& head = world.CreateObject("Head", &prefab);
  EXPECT_TRUE(head.isTemplate());
  Recorder& recorder = prefab.AddComponent<Recorder>();
  Holder& holder = prefab.AddComponent<Holder>();
  holder.head = Ref<GameObject>(head);
  holder.ownRecorder = Ref<Recorder>(recorder);
  holder.outside = Ref<GameObject>(outside);
  holder.parts = {Ref<GameObject>(head), Ref<GameObject>(outside)};

  GameObject& copy = world.Instantiate(prefab, Vector3{1, 2, 3}, Quaternion::Euler(0, 90, 0));
  Holder* copied = copy.GetComponent<Holder>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copy.name(), "Zombie (copy)");
  EXPECT_EQ(copied->head.Get(), copy.transform().Find("Head") ? &copy.transform().Find("Head")->gameObject() : nullptr);
  EXPECT_NE(copied->head.Get(), &head);
  EXPECT_EQ(copied->ownRecorder.Get(), copy.GetComponent<Recorder>());
  EXPECT_EQ(copied->outside.Get(), &outside);
  EXPECT_EQ(copied->parts[0].Get(), copied->head.Get());
  EXPECT_EQ(copied->parts[1].Get(), &outside);
  EXPECT_EQ(copy.transform().position(), (Vector3{1, 2, 3}));
  EXPECT_EQ(holder.head.Get(), &head) << "the template keeps its own references";
}

// door2 gets its Recorder first, yet the find by type must return door1's, because results follow
// the scene and not the order in which components were added.
TEST_F(WorldTest, FindsInSceneOrderByNamePathTagAndType) {
  GameObject& hall = world.CreateObject("Hall");
  GameObject& door1 = world.CreateObject("Door", &hall);
  door1.SetTag("Door");
  world.CreateObject("Sign", &door1);
  GameObject& level = world.CreateObject("Level1");
  GameObject& door2 = world.CreateObject("Door", &level);
  door2.SetTag("Door");
  door2.AddComponent<Recorder>();
  door1.AddComponent<Recorder>();
  EXPECT_EQ(world.Find("Door"), &door1);
  EXPECT_EQ(world.Find("Level1/Door"), &door2);
  EXPECT_EQ(world.Find("Hall/Door/Sign")->name(), "Sign");
  EXPECT_EQ(world.FindNth("Door", 1), &door2);
  EXPECT_EQ(world.FindObjectsWithTag("Door"), (std::vector<GameObject*>{&door1, &door2}));
  EXPECT_EQ(world.FindObjectOfType<Recorder>(), door1.GetComponent<Recorder>());
  door1.SetActive(false);
  EXPECT_EQ(world.Find("Door"), &door2);
  EXPECT_EQ(world.Find("Hall/Door/Sign"), nullptr);
  EXPECT_EQ(world.FindIncludingInactive("Hall/Door/Sign")->name(), "Sign");
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
}

namespace {
// Kept across loads as a single copy: later copies remove themselves.
class Keeper : public Component {
  SKORRIN_COMPONENT(Keeper)
 public:
  // Shared by all copies and outliving the scenes, which is how a later copy sees that one exists.
  // The test resets it at its start and end so that no handle passes from one test to another.
  static inline Ref<Keeper> instance;
  void OnCreate() override {
    if (instance) {
      Note("duplicate removed");
      Destroy(gameObject());
      // Without this return the duplicate would take over instance and ask to be kept, although it
      // is already marked for removal.
      return;
    }
    instance = Ref<Keeper>(*this);
    KeepAcrossLoads(gameObject());
  }
};

class FindsOnCreate : public Component {
  SKORRIN_COMPONENT(FindsOnCreate)
 public:
  void OnCreate() override {
    Note(Find("OldThing") ? "old still there" : "old gone");
    Note(Find("LaterThing") ? "later found" : "later missing");
  }
};
}  // namespace

// LoadScene queues the change, and ApplyPendingLoad or the next frame carries it out. OldThing is
// gone before the new components get OnCreate, and OnCreate waits until the builder has made its
// objects, so LaterThing is found although it is made after Manager. Menu's Settings stays, and
// Game's removes itself.
TEST_F(WorldTest, SceneLoadKeepsKeptObjectsAndBuildsTheNewSceneAfterTheOldIsGone) {
  Keeper::instance.Reset();
  world.RegisterScene("Menu", [](World& w) {
    w.CreateObject("Settings").AddComponent<Keeper>();
    w.CreateObject("OldThing");
  });
  world.RegisterScene("Game", [](World& w) {
    w.CreateObject("Settings").AddComponent<Keeper>();
    w.CreateObject("Manager").AddComponent<FindsOnCreate>();
    w.CreateObject("LaterThing");
  });
  ASSERT_TRUE(world.LoadScene("Menu"));
  world.ApplyPendingLoad();
  Ref<Keeper> first = Keeper::instance;
  Ref<GameObject> old(world.Find("OldThing"));
  lines.clear();
  world.LoadScene("Game");
  Frame();
  EXPECT_EQ(world.currentScene(), "Game");
  EXPECT_FALSE(old);
  EXPECT_TRUE(first);
  EXPECT_EQ(lines, (std::vector<std::string>{"duplicate removed", "old gone", "later found"}));
  Frame();
  EXPECT_EQ(world.FindObjectsOfType<Keeper>().size(), 1u);
  EXPECT_FALSE(world.LoadScene("Nowhere"));
  Keeper::instance.Reset();
}

// Each load builds its scene's templates again: the old scene's go with it, a kept one stays.
TEST_F(WorldTest, ASceneLoadFreesTheOldScenesTemplates) {
  static std::vector<Ref<GameObject>> made;
  made.clear();
  world.RegisterScene("Level", [](World& w) { made.emplace_back(&w.CreateTemplate("Bullet")); });
  world.LoadScene("Level");
  world.ApplyPendingLoad();
  Ref<GameObject> kept(&world.CreateTemplate("Kept"));
  world.KeepAcrossLoads(*kept);
  for (int load = 0; load < 3; ++load) {
    world.LoadScene("Level");
    world.ApplyPendingLoad();
  }
  // One load before the loop and three inside it. Each load frees the template of the one before,
  // so made[0] to made[2] read null and made[3] is alive.
  ASSERT_EQ(made.size(), 4u);
  for (size_t i = 0; i + 1 < made.size(); ++i) EXPECT_FALSE(made[i]) << "the template of load " << i;
  EXPECT_TRUE(made.back()) << "the current scene's template";
  EXPECT_TRUE(kept) << "a template kept across loads stays";
  made.clear();
}

// Asks for a background load of scene "B" from its first update.
class AsyncLoader : public Component {
  SKORRIN_COMPONENT(AsyncLoader)
 public:
  static inline std::shared_ptr<SceneLoadOperation> operation;
  bool asked = false;
  void OnUpdate() override {
    if (!asked) operation = gameObject().world().LoadSceneAsync("B");
    asked = true;
  }
};

TEST_F(WorldTest, BackgroundLoadCompletesAtTheNextFrameWhileTheOldSceneRuns) {
  world.RegisterScene("A", [](World& w) { w.CreateObject("InA").AddComponent<AsyncLoader>(); });
  world.RegisterScene("B", [](World& w) { w.CreateObject("InB"); });
  world.LoadScene("A");
  world.ApplyPendingLoad();
  Frame();
  auto operation = AsyncLoader::operation;
  AsyncLoader::operation.reset();
  ASSERT_TRUE(operation);
  EXPECT_FALSE(operation->isDone);
  EXPECT_NE(world.Find("InA"), nullptr);
  Frame();
  EXPECT_TRUE(operation->isDone);
  EXPECT_EQ(world.Find("InA"), nullptr);
  EXPECT_NE(world.Find("InB"), nullptr);
}

namespace {

// Waits in a sequence for its own scene's background load to finish.
class LoadWaiter : public Component {
  SKORRIN_COMPONENT(LoadWaiter)
 public:
  static inline int resumed = 0;
  void OnStart() override { StartSequence(Wait(gameObject().world().LoadSceneAsync("Next"))); }
  // Static and given the operation by value: the sequence holds its own share of it and uses
  // nothing of the LoadWaiter, which is removed while the wait is still on.
  static Sequence Wait(std::shared_ptr<SceneLoadOperation> operation) {
    // A named awaiter: the compiler destroys temporaries of a co_await
    // expression twice when the sequence is destroyed while suspended in it.
    Until done([operation] { return operation->isDone; });
    co_await done;
    ++resumed;
  }
};

}  // namespace

// The load that the sequence waits for also removes the object that owns the sequence. That has to
// end the suspended sequence and not resume it, which shows as no running sequence and resumed at
// 0. The frames left after the swap would expose a late resume.
TEST_F(WorldTest, ASequenceWaitingOnTheLoadThatRemovesItsOwnerEndsCleanly) {
  world.RegisterScene("First", [](World& w) { w.CreateObject("Waiter").AddComponent<LoadWaiter>(); });
  world.RegisterScene("Next", [](World& w) { w.CreateObject("Arrived"); });
  world.LoadScene("First");
  world.ApplyPendingLoad();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world.currentScene(), "Next");
  EXPECT_NE(world.Find("Arrived"), nullptr);
  EXPECT_EQ(world.runningSequenceCount(), 0u);
  EXPECT_EQ(LoadWaiter::resumed, 0);  // its owner was gone before the wait could end
}

namespace {
class Base : public Component {
  SKORRIN_COMPONENT(Base)
};
class Derived : public Base {
  SKORRIN_COMPONENT(Derived)
};

// What a find by type must return: the scene walk, filtered as finds filter.
template <class T> std::vector<T*> WalkedOfType(const World& world) {
  std::vector<T*> out;
  world.VisitScene([&](GameObject& o) {
    if (!o.activeInHierarchy()) return true;
    // Components are taken in the order they sit on the object, and dynamic_cast accepts
    // subclasses, so a Derived also counts as a Base. The list sets both the content and the order
    // that a find must match.
    for (const auto& c : o.components())
      if (!c->IsMarked() && c->enabled())
        if (auto* typed = dynamic_cast<T*>(c.get())) out.push_back(typed);
    return true;
  });
  return out;
}

// Enables a disabled neighbour during its update.
class Enabler : public Component {
  SKORRIN_COMPONENT(Enabler)
 public:
  Ref<Recorder> target;
  void OnUpdate() override {
    if (Recorder* r = target.Get(); r && !r->enabled()) r->SetEnabled(true);
  }
};
}  // namespace

TEST_F(WorldTest, FindsByTypeKeepSceneOrderThroughEveryChangeOfTheScene) {
  GameObject& a = world.CreateObject("A");
  GameObject& b = world.CreateObject("B");
  GameObject& c = world.CreateObject("C", &a);
  a.AddComponent<Base>();
  b.AddComponent<Derived>();
  GameObject& prefab = world.CreateTemplate("Prefab");
  prefab.AddComponent<Derived>();
  world.CreateObject("Inner", &prefab).AddComponent<Base>();

  // The changes build on one another in one world, and the finds run after each, so a find that
  // kept an outdated result would differ from the walk. Their order matters: b is not used again
  // after the frame that frees it.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"first query", [] {}},
      {"a component on a later-made child of the first root", [&] { c.AddComponent<Derived>(); }},
      {"a root moved under another", [&] { b.transform().SetParent(&c.transform()); }},
      {"a copy under the first root", [&] { world.Instantiate(prefab, &a); }},
      {"a disabled component", [&] { a.GetComponent<Base>()->SetEnabled(false); }},
      {"an inactive subtree", [&] { c.SetActive(false); }},
      {"reactivated and re-enabled", [&] {
         c.SetActive(true);
         a.GetComponent<Base>()->SetEnabled(true);
       }},
      {"a destroyed object, before and after the frame", [&] { world.Destroy(b); }},
      {"freed", [&] { Frame(); }},
      {"a component added to a marked object", [&] {
         GameObject& doomed = world.CreateObject("Doomed");
         world.Destroy(doomed);
         doomed.AddComponent<Derived>();
       }},
      {"freed again", [&] { Frame(); }},
      {"a new root made inside a build", [&] {
         world.BeginBuild();
         world.CreateObject("Built").AddComponent<Base>();
         world.EndBuild();
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_EQ(world.FindObjectsOfType<Base>(), WalkedOfType<Base>(world)) << what;
    EXPECT_EQ(world.FindObjectsOfType<Derived>(), WalkedOfType<Derived>(world)) << what;
    std::vector<Base*> walked = WalkedOfType<Base>(world);
    EXPECT_EQ(world.FindObjectOfType<Base>(), walked.empty() ? nullptr : walked.front()) << what;
  }
  // The two at the start, c's and the copy's two make 5. Destroying b leaves 4, and Built brings
  // it back to 5. The template's own components are not in the scene, and Doomed's never counted.
  EXPECT_EQ(world.FindObjectsOfType<Base>().size(), 5u);  // a, c, the copy's two, Built
  EXPECT_EQ(world.FindObjectsOfTypeIncludingInactive<Derived>().size(), 2u);  // c's and the copy's
}

// The Enabler sits on A, which comes before B, so the pass has not yet reached the recorder when
// it is turned on. Its Start and Update therefore follow in the same frame.
TEST_F(WorldTest, ComponentEnabledDuringAPassIsCalledLaterInThatPassAndNotAfterItIsDisabled) {
  GameObject& a = world.CreateObject("A");
  Enabler& enabler = a.AddComponent<Enabler>();
  GameObject& b = world.CreateObject("B");
  Recorder& recorder = b.AddComponent<Recorder>();
  recorder.label = "b";
  enabler.target = Ref<Recorder>(recorder);
  recorder.SetEnabled(false);
  lines.clear();
  Frame(0.01);
  EXPECT_EQ(lines, (std::vector<std::string>{"b.Enable", "b.Start", "b.Update", "b.Late"}));
  lines.clear();
  // Without this the Enabler would switch the recorder back on in the next frame.
  enabler.SetEnabled(false);
  recorder.SetEnabled(false);
  Frame(0.01);
  Frame(0.01);
  EXPECT_EQ(lines, (std::vector<std::string>{"b.Disable"}));
}

// A system looked up before it exists is found once it is added.
TEST_F(WorldTest, ASystemAddedAfterALookUpIsFound) {
  // This miss must not be remembered: the same query has to succeed once a system has been added.
  EXPECT_EQ(world.GetSystem<StepSystem>(), nullptr);
  auto added = std::make_unique<StepSystem>();
  StepSystem* system = added.get();
  world.AddSystem(std::move(added));
  EXPECT_EQ(world.GetSystem<StepSystem>(), system);
  world.AddSystem(std::make_unique<StepSystem>());
  EXPECT_EQ(world.GetSystem<StepSystem>(), system) << "the first one added";
}

// The frame's passes and the finds by type follow the scene order however it
// changed since the last frame: roots made (and filled) at the end, objects
// and components freed, objects and components added in the middle, a move.
TEST_F(WorldTest, PassesAndFindsFollowTheSceneOrderAcrossItsChanges) {
  int next = 0;
  auto add = [&](GameObject& o) -> Recorder& {
    Recorder& r = o.AddComponent<Recorder>();
    r.label = std::to_string(next++);
    return r;
  };
  // Leaves out marked components because a frame frees them. EXPECT_EQ evaluates updates() and
  // sceneOrder() in no fixed order, so this list has to be the same before and after that frame.
  auto sceneOrder = [&] {
    std::vector<std::string> out;
    world.VisitScene([&](GameObject& o) {
      if (!o.activeInHierarchy()) return true;
      for (const auto& c : o.components())
        if (auto* r = dynamic_cast<Recorder*>(c.get()); r && !r->IsMarked()) out.push_back(r->label);
      return true;
    });
    return out;
  };
  auto updates = [&] {
    lines.clear();
    Frame(0.01);
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (line.ends_with(".Update")) out.push_back(line.substr(0, line.size() - 7));
    return out;
  };
  auto found = [&] {
    std::vector<std::string> out;
    for (Recorder* r : world.FindObjectsOfType<Recorder>()) out.push_back(r->label);
    return out;
  };
  GameObject& prefab = world.CreateTemplate("Shot");
  prefab.AddComponent<Recorder>().label = "shot";
  std::vector<GameObject*> old;
  for (int i = 0; i < 4; ++i) {
    old.push_back(&world.CreateObject("Old"));
    add(*old.back());
    add(world.CreateObject("OldChild", old.back()));
  }
  EXPECT_EQ(updates(), sceneOrder());

  // Each change starts from the scene that the one before it left, so their order matters. After
  // the second change old[1] points at a freed object, and the later changes use only old[0] and
  // old[3].
  const std::vector<std::function<void()>> changes = {
      [&] {  // roots made at the end, one filled after another came
        GameObject& a = world.Instantiate(prefab);
        GameObject& b = world.CreateObject("New");
        add(b);
        add(world.CreateObject("NewChild", &a));
        // The old objects hold labels 0 to 7, New has 8 and NewChild 9, so this one is 10. It must
        // still come before 8 in the lists, because a stands before New.
        add(a);
      },
      [&] {  // freed: an old object, a new one, a component, while a root is made
        world.Destroy(*old[1]);
        // Read before the new copy is made below, while the last root is still New from the first
        // change.
        world.Destroy(*world.roots().back());
        world.Destroy(*old[2]->GetComponent<Recorder>());
        world.Instantiate(prefab);
      },
      [&] { add(*old[0]); },                                   // a component on an old object
      [&] { add(*world.roots().back()); },                     // and on the last root, made before
      [&] { add(world.CreateObject("Middle", old[3])); },      // an object in the middle
      [&] { old[0]->transform().SetParent(&old[3]->transform()); },  // a move
      [&] {  // made, found, then freed within one frame
        GameObject& c = world.Instantiate(prefab);
        // This find runs before the Destroy, so a result it stored would still contain the
        // recorder of c. The checks in the loop must no longer list it.
        EXPECT_EQ(found(), sceneOrder());
        world.Destroy(c);
      },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    EXPECT_EQ(found(), sceneOrder()) << "change " << i;
    EXPECT_EQ(updates(), sceneOrder()) << "change " << i;
    EXPECT_EQ(updates(), sceneOrder()) << "the frame after change " << i;
  }
}
