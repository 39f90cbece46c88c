/*
 * Drives the interface system as a running game would, then checks where widgets land and which
 * handlers are called. The fixture puts a UiSystem and an InputSystem into a world with one
 * canvas. Tests add widgets to it, then either call Layout and read the resulting areas, or feed
 * touches and keys and run frames so that buttons and dropdowns react. Fed input is read back only
 * after a RunFrame. Input is static state shared by the whole process, so the fixture resets it
 * before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console/Console.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/kit/KeyboardButtons.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiConsole.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct UiTest : ::testing::Test {
  World world;
  // Borrowed: after SetUp the world owns the system, so this pointer is good only while the world
  // lives.
  UiSystem* ui = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    Input::Reset();
    auto system = std::make_unique<UiSystem>();
    // Taken before the move below, which leaves the local unique_ptr null.
    ui = system.get();
    // At this size one canvas unit is one pixel, so touch positions and widget areas can be
    // compared directly.
    ui->SetScreenSize(1920, 1080);
    world.AddSystem(std::move(system));
    world.AddSystem(std::make_unique<InputSystem>());
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UiRect>();
  }
  void TearDown() override { Input::Reset(); }

  // The anchors keep their default, the parent's centre, so position is an offset from there: {0,
  // 300} directly on the canvas is the screen point (960, 840).
  GameObject& Widget(const char* name, Vector2 position, Vector2 size, GameObject* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent ? parent : canvas);
    UiRect& rect = o.AddComponent<UiRect>();
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return o;
  }
  Button& ButtonAt(const char* name, Vector2 position, int& clicks, GameObject* parent = nullptr) {
    GameObject& o = Widget(name, position, {200, 100}, parent);
    o.AddComponent<Image>();
    Button& b = o.AddComponent<Button>();
    // The counter is captured by reference and must outlive every click the button can still
    // receive.
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // A finger tap at canvas units relative to the screen's centre, through the frame.
  void Tap(Vector2 offset) {
    Vector2 p = Vector2{960, 540} + offset;
    // Press and release get a frame each, so the button is seen pressed before it is let go, and
    // the counter is settled when Tap returns.
    Input::FeedTouch(1, TouchPhase::Began, p);
    world.RunFrame(1.0 / 60);
    Input::FeedTouch(1, TouchPhase::Ended, p);
    world.RunFrame(1.0 / 60);
  }
};

TEST_F(UiTest, AnchorsPivotAndSizePlaceRectanglesAndTheirTransforms) {
  struct Case {
    Vector2 anchorMin, anchorMax, pivot, position, size;
    UiRectArea expected;
  };
  // Position places the pivot relative to the anchor, and size is added to the span between the
  // anchors. Second case: the pivot sits at 1920 - 20 = 1900 and 1080 - 10 = 1070, so a 300 by 80
  // box starts at 1600, 990. Third case: the anchors span the full 1920, size -100 leaves 1820,
  // and centring that on 960 gives 50 to 1870.
  const Case cases[] = {
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 1060, 590}},
      {{1, 1}, {1, 1}, {1, 1}, {-20, -10}, {300, 80}, {1600, 990, 1900, 1070}},
      {{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-100, 60}, {50, 40, 1870, 100}},
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1920, 1080}},
  };
  for (const Case& c : cases) {
    GameObject& o = world.CreateObject("W", canvas);
    UiRect& r = o.AddComponent<UiRect>();
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.anchoredPosition = c.position;
    r.sizeDelta = c.size;
    ui->Layout();
    EXPECT_NEAR(r.area().xMin, c.expected.xMin, 1e-3);
    EXPECT_NEAR(r.area().yMin, c.expected.yMin, 1e-3);
    EXPECT_NEAR(r.area().xMax, c.expected.xMax, 1e-3);
    EXPECT_NEAR(r.area().yMax, c.expected.yMax, 1e-3);
    // The transform holds the pivot in canvas units: interface objects have world positions.
    Vector3 pivot = o.transform().position();
    // For the third case this is 50 + 0.5 * 1820 = 960 across and 40 up, as its pivot lies on the
    // bottom edge.
    EXPECT_NEAR(pivot.x, c.expected.xMin + c.pivot.x * (c.expected.xMax - c.expected.xMin), 1e-3);
    EXPECT_NEAR(pivot.y, c.expected.yMin + c.pivot.y * (c.expected.yMax - c.expected.yMin), 1e-3);
  }

  // Moving a widget's transform moves the widget.
  GameObject& moved = Widget("Moved", {0, 0}, {10, 10});
  ui->Layout();
  moved.transform().SetPosition(moved.transform().position() + Vector3{100, -50, 0});
  ui->Layout();
  // The widget started at the screen's centre (960, 540); the shift of (100, -50) must survive the
  // second layout instead of being overwritten from the old anchored position.
  EXPECT_NEAR(moved.GetComponent<UiRect>()->area().center().x, 1060, 1e-3);
  EXPECT_NEAR(moved.GetComponent<UiRect>()->area().center().y, 490, 1e-3);

  // A wider screen scales the canvas by the log-average of the ratios.
  ui->SetScreenSize(1280, 720);
  // 1280/1920 and 720/1080 are both 2/3, so the result is the same however the average weighs
  // width against height.
  EXPECT_NEAR(ui->scale(), 2.0f / 3.0f, 1e-5);
}

// Rows copied from a template are placed either through their transform (the
// pivot relative to the parent's pivot) or through their anchored position,
// before their first layout; either way they show where they were put.
TEST_F(UiTest, FreshCopiesShowWhereTheirTransformOrAnchoredPositionPutThem) {
  // A list content with its pivot at its top-left corner, and a row whose
  // anchors sit on that corner, as the shop lists have them.
  GameObject& content = Widget("Content", {-300, 200}, {400, 600});
  UiRect& area = *content.GetComponent<UiRect>();
  area.anchorMin = area.anchorMax = area.pivot = {0, 1};
  GameObject& row = world.CreateTemplate("Row");
  UiRect& rowRect = row.AddComponent<UiRect>();
  rowRect.anchorMin = rowRect.anchorMax = {0, 1};
  rowRect.anchoredPosition = {7, -7};  // the template's own place, which copies must not keep
  rowRect.sizeDelta = {400, 100};
  GameObject& label = world.CreateObject("Label", &row);
  label.AddComponent<UiRect>().anchoredPosition = {0, 20};
  label.GetComponent<UiRect>()->sizeDelta = {50, 20};
  ui->Layout();
  // Held as a copy, so the expectations below compare against the list's corner as it was at this
  // layout.
  const UiRectArea top = area.area();

  // An in-scene row that has been laid out already, copied into the list too.
  GameObject& laidOutRow = Widget("SceneRow", {300, 300}, {400, 100});
  ui->Layout();

  struct Case {
    const GameObject* original;
    bool byTransform, byAnchor;
    Vector2 at;
  };
  // The rows are 100 high and 100 apart, so a copy that lands in another's place fails its check.
  // The third is placed both ways with the same numbers, which must not add up: it belongs at
  // -250, not -500.
  const Case cases[] = {
      {&row, true, false, {200, -50}},
      {&row, false, true, {200, -150}},
      {&row, true, true, {200, -250}},
      {&laidOutRow, true, false, {200, -350}},
      {&laidOutRow, false, true, {200, -450}},
  };
  std::vector<GameObject*> copies;
  for (const Case& c : cases) {
    GameObject& copy = world.Instantiate(*c.original, &content);
    UiRect& r = *copy.GetComponent<UiRect>();
    // The scene row is anchored at its parent's centre. Moving the anchors to the corner gives the
    // same offset the same meaning for every copy.
    r.anchorMin = r.anchorMax = {0, 1};
    // The list's pivot is its top-left corner, the very point the row is anchored to, so a local
    // position and an anchored position with equal numbers name the same place.
    if (c.byTransform) copy.transform().SetLocalPosition({c.at.x, c.at.y, 0});
    if (c.byAnchor) r.anchoredPosition = c.at;
    copies.push_back(&copy);
  }
  // An untouched copy keeps the template's anchored position.
  GameObject& untouched = world.Instantiate(row, &content);
  ui->Layout();
  for (size_t i = 0; i < copies.size(); ++i) {
    SCOPED_TRACE(i);
    // The rows' pivot is their centre, which is why the offset is looked for at the centre of the
    // area.
    const UiRectArea& a = copies[i]->GetComponent<UiRect>()->area();
    EXPECT_NEAR(a.center().x, top.xMin + cases[i].at.x, 1e-3);
    EXPECT_NEAR(a.center().y, top.yMax + cases[i].at.y, 1e-3);
    EXPECT_NEAR(a.height(), 100, 1e-3);
  }
  const UiRectArea& kept = untouched.GetComponent<UiRect>()->area();
  EXPECT_NEAR(kept.center().x, top.xMin + 7, 1e-3);
  EXPECT_NEAR(kept.center().y, top.yMax - 7, 1e-3);
  // The copied children follow their row.
  const UiRectArea& first = copies[0]->GetComponent<UiRect>()->area();
  const UiRectArea& inner = copies[0]->transform().GetChild(0)->gameObject().GetComponent<UiRect>()->area();
  // The label was anchored 20 above its row's centre, and it keeps that offset although the row
  // was placed by its transform alone.
  EXPECT_NEAR(inner.center().y, first.center().y + 20, 1e-3);

  // After the first layout, moving the copy's transform still moves it.
  copies[1]->transform().SetLocalPosition(copies[1]->transform().localPosition() + Vector3{0, -1000, 0});
  ui->Layout();
  // This copy was placed by anchored position at -150; the move of -1000 through the transform
  // brings it to -1150, so the two ways stay in step after a layout.
  EXPECT_NEAR(copies[1]->GetComponent<UiRect>()->area().center().y, top.yMax - 1150, 1e-3);
}

TEST_F(UiTest, ClicksReachTheTopmostButtonOnlyWhereGroupsAllow) {
  int under = 0, over = 0;
  ButtonAt("Under", {0, 0}, under);
  ButtonAt("Over", {50, 0}, over);  // overlaps the right half of Under, later in scene order
  // Under spans 860 to 1060 across and Over spans 910 to 1110, so this tap at x = 880 touches
  // Under alone.
  Tap({-80, 0});
  EXPECT_EQ(under, 1);
  // At x = 1000 both buttons are hit; the later one in scene order wins and the lower one gets
  // nothing.
  Tap({40, 0});
  EXPECT_EQ(under, 1);
  EXPECT_EQ(over, 1);

  // A canvas group that does not block lets the press through to what lies below.
  int lower = 0, grouped = 0;
  ButtonAt("Lower", {0, 300}, lower);
  GameObject& panel = Widget("Panel", {0, 300}, {400, 200});
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  ButtonAt("Grouped", {0, 0}, grouped, &panel);
  group.blocksRaycasts = false;
  // Grouped and Lower share the centre (960, 840). With raycasts off, the whole panel is passed
  // over and the press lands on Lower.
  Tap({0, 300});
  EXPECT_EQ(grouped, 0);
  EXPECT_EQ(lower, 1);

  // A group that is not interactable swallows the press and clicks nothing.
  group.blocksRaycasts = true;
  group.interactable = false;
  // The group still catches the press here, so unlike above Lower must not be clicked either.
  Tap({0, 300});
  EXPECT_EQ(grouped, 0);
  EXPECT_EQ(lower, 1);

  group.interactable = true;
  Tap({0, 300});
  EXPECT_EQ(grouped, 1);

  // Released elsewhere: no click. Pressed on nothing: not captured.
  Input::FeedTouch(2, TouchPhase::Began, {960, 840});
  world.RunFrame(1.0 / 60);
  // Capture starts with the press and is asked for by finger id, so code outside the interface can
  // leave this finger alone until it is lifted.
  EXPECT_TRUE(ui->IsPointerCaptured(2));
  Input::FeedTouch(2, TouchPhase::Ended, {10, 10});
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(grouped, 1);
  EXPECT_FALSE(ui->IsPointerCaptured(2));
  // The canvas's own rectangle spans the screen, yet by itself it does not count as interface.
  EXPECT_FALSE(ui->IsOverInterface({5, 5}));
}

TEST_F(UiTest, ConsoleClickSaysWhyNotAndHandlersMayRebindThemselves) {
  // The console steps the world itself through this callback, so one command such as a click can
  // span several frames before it returns.
  Console console(Console::Host{&world, [&](int64_t n) { for (int64_t i = 0; i < n; ++i) world.RunFrame(1.0 / 60); },
                                Time::SecondsToTicks(1.0 / 60), {}, {}});
  RegisterUiCommands(console);
  int clicks = 0;
  Button& buy = ButtonAt("BuyButton", {0, 0}, clicks);
  GameObject& label = Widget("Price", {0, -200}, {300, 60});
  label.AddComponent<Text>().text = "250 $";
  // Each printed line replaces the one before, so a command's result here is the last line it
  // wrote.
  auto line = [&](const char* command) {
    std::string out;
    console.Execute(command, [&](const std::string& l) { out = l; });
    return out;
  };
  EXPECT_EQ(line("click BuyButton"), "ok");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(line("text Price"), "250 $");
  EXPECT_EQ(line("expect text Price == \"250 $\""), "ok");
  EXPECT_EQ(line("expect text Price == \"10 $\""), "FAIL: expected \"10 $\", got \"250 $\"");
  buy.interactable = false;
  EXPECT_EQ(line("click BuyButton"), "error: the button of BuyButton is not interactable");
  buy.interactable = true;
  // The button itself is interactable again; a group on an ancestor is enough to refuse the click,
  // and the message names that ancestor.
  canvas->AddComponent<CanvasGroup>().interactable = false;
  EXPECT_EQ(line("click BuyButton"), "error: canvas group Canvas forbids interaction");
  canvas->GetComponent<CanvasGroup>()->interactable = true;
  buy.gameObject().SetActive(false);
  EXPECT_EQ(line("click BuyButton"), "error: BuyButton is inactive");
  EXPECT_EQ(line("click Nothing"), "error: no object Nothing");
  buy.gameObject().SetActive(true);
  // Still the one click from the start: no refused command reached the handler.
  EXPECT_EQ(clicks, 1);

  // A handler that clears the list and adds another runs once; the new one runs next time.
  int rebound = 0;
  buy.onClick.RemoveAllListeners();
  // The list is cleared and refilled while it is being called, so the call in progress must
  // neither break nor go on to the listener just added.
  buy.onClick.AddListener([&] {
    buy.onClick.RemoveAllListeners();
    buy.onClick.AddListener([&] { rebound += 10; });
    ++rebound;
  });
  EXPECT_EQ(line("click BuyButton; click BuyButton"), "ok");
  // The first click adds 1 and swaps the handler, the second adds 10. Had the new handler also run
  // during the first click, this would be 21.
  EXPECT_EQ(rebound, 11);
  EXPECT_EQ(line("hold BuyButton 0.5"), "ok");
  // Holding for half a second is one press and one release, so it adds 10 once.
  EXPECT_EQ(rebound, 21);
}

TEST_F(UiTest, DropdownSilentChangeCallsNoHandlerAndAChosenRowDoes) {
  GameObject& o = Widget("Language", {0, 0}, {300, 60});
  o.AddComponent<Image>();
  o.AddComponent<Button>();
  Dropdown& d = o.AddComponent<Dropdown>();
  GameObject& caption = Widget("Label", {0, 0}, {300, 60}, &o);
  d.captionText = Ref<Text>(&caption.AddComponent<Text>());
  std::vector<int> changes;
  d.onValueChanged.push_back([&](int v) { changes.push_back(v); });
  d.AddOptions({"English", "中文", "한국어"});
  d.SetValueWithoutNotify(2);
  EXPECT_EQ(d.value(), 2);
  EXPECT_EQ(d.captionText->text, "한국어");
  EXPECT_TRUE(changes.empty());
  // Only indices 0 to 2 exist; one out of range is ignored rather than clamped, as the next check
  // shows.
  d.SetValueWithoutNotify(99);
  EXPECT_EQ(d.value(), 2);

  Tap({0, 0});  // opens the list below the caption
  EXPECT_TRUE(d.expanded);
  // The caption reaches 30 below the centre, so a tap 90 below it can only land in the opened
  // list.
  Tap({0, -60 - 30});  // the first row
  EXPECT_FALSE(d.expanded);
  // Exactly one entry: neither the two silent changes nor opening the list was reported.
  EXPECT_EQ(changes, (std::vector<int>{0}));
  EXPECT_EQ(d.captionText->text, "English");
}

TEST_F(UiTest, TextInEveryScriptDrawsGlyphPixelsAndAMissingGlyphDrawsABox) {
  FontAtlas& font = FontAtlas::Shared();
  // Which scripts have glyphs depends on the fonts present, so with fewer than three the test is
  // skipped instead of failing.
  if (font.FontNames().size() < 3) GTEST_SKIP() << "the fonts are not installed";
  for (const char* sample : {"Zombies", "僵尸来了", "좀비가 온다", "버킷 건너뛰기", "ゾンビが来る", "Зомби идут", "Ça déjà été"}) {
    for (char32_t c : DecodeUtf8(sample))
      if (c != ' ') {
        EXPECT_TRUE(font.HasGlyph(c)) << sample << " lacks U+" << std::hex << static_cast<uint32_t>(c);
      }
    TextLayout layout = font.Layout(sample, {1000, 100}, TextStyle{40, TextAnchor::MiddleCenter, false, 1});
    ASSERT_FALSE(layout.glyphs.empty()) << sample;
    // Read after the layout, so any glyphs that this layout added to the atlas are included.
    const auto& pixels = font.atlasPixels();
    const int size = font.atlasSize();
    // Texture coordinates run from 0 to 1, so multiplying by the atlas size gives the glyph's
    // pixel box, its far edges excluded. Each placed glyph needs at least one pixel above half
    // coverage, so the layout must not place glyphs for spaces.
    for (const PlacedGlyph& g : layout.glyphs) {
      int x0 = static_cast<int>(g.uvMin.x * size), x1 = static_cast<int>(g.uvMax.x * size);
      int y0 = static_cast<int>(g.uvMin.y * size), y1 = static_cast<int>(g.uvMax.y * size);
      int inked = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) inked += pixels[static_cast<size_t>(y) * size + x] > 128;
      EXPECT_GT(inked, 0) << sample;
    }
  }
  EXPECT_FALSE(font.HasGlyph(0x10FFFD));
  // This code point is for private use and no loaded font has it. It must still take up one glyph,
  // so missing text shows instead of vanishing.
  TextLayout box = font.Layout("\U0010FFFD", {100, 100}, TextStyle{40, TextAnchor::UpperLeft, false, 1});
  EXPECT_EQ(box.glyphs.size(), 1u);

  // Wrapping keeps words whole and breaks between ideographs.
  TextLayout words = font.Layout("one two three four", {150, 400}, TextStyle{40, TextAnchor::UpperLeft, true, 1});
  EXPECT_GE(words.lines, 2);
  // Half a unit over the limit of 150 is allowed for rounding.
  EXPECT_LE(words.size.x, 150.5f);
  // There are no spaces to break at, so more than one line is possible only if a break between two
  // characters is allowed.
  TextLayout hanzi = font.Layout("僵尸僵尸僵尸僵尸僵尸", {100, 400}, TextStyle{40, TextAnchor::UpperLeft, true, 1});
  EXPECT_GE(hanzi.lines, 3);
}

// Each byte that belongs to no valid sequence yields its own U+FFFD. The cut-off three-byte
// character therefore gives two, and the encoded surrogate U+D800 gives three.
TEST(Utf8, MalformedSequencesReadAsReplacement) {
  EXPECT_EQ(DecodeUtf8("a\xC3\xA9"), U"aé");
  EXPECT_EQ(DecodeUtf8("\xE4\xB8"), U"\uFFFD\uFFFD");
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
  EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80!"), U"\U0001F600!");
}

TEST_F(UiTest, KeysAndTouchesHoldTheirEdgesForExactlyOneFrame) {
  Input::FeedKey(Key::R, true);
  Input::FeedKey(Key::R, false);  // tapped between two frames
  world.RunFrame(1.0 / 60);
  // Both edges of the quick tap show in the same frame, so it is not lost although the key is no
  // longer held by then.
  EXPECT_TRUE(Input::GetKeyDown(Key::R));
  EXPECT_TRUE(Input::GetKeyUp(Key::R));
  EXPECT_FALSE(Input::GetKey(Key::R));
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(Input::GetKeyDown(Key::R));
  EXPECT_FALSE(Input::GetKeyUp(Key::R));

  Input::FeedTouch(7, TouchPhase::Began, {100, 100});
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(Input::TouchZeroBegan());
  EXPECT_EQ(Input::touchCount(), 1);
  Input::FeedTouch(7, TouchPhase::Moved, {130, 90});
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(Input::TouchZeroBegan());
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The move is measured from the previous frame's position: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
  Input::ReleaseAll();
  world.RunFrame(1.0 / 60);
  // A released touch stays readable as canceled for one frame, so its users can react, and is
  // dropped in the next.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Input::touchCount(), 0);
  // An index past the last touch returns a default touch rather than failing.
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
}

TEST_F(UiTest, AKeyHoldsTheFirstShownButtonOfItsListAndClicksItOnRelease) {
  int nail = 0, shop = 0;
  ButtonAt("NailButton", {0, 0}, nail).gameObject().SetActive(false);
  Button& shopButton = ButtonAt("ShopButton", {0, 0}, shop);
  // The names are tried in order: SecretButton does not exist and NailButton is inactive, so the
  // key falls through to ShopButton.
  world.CreateObject("Keys").AddComponent<KeyboardButtons>().Bind(Key::E, {"SecretButton", "NailButton", "ShopButton"});
  Input::FeedKey(Key::E, true);
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(shopButton.isPressed());
  // Holding the key only presses the button, for however many frames; the click comes with the
  // release.
  EXPECT_EQ(shop, 0);
  Input::FeedKey(Key::E, false);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(shopButton.isPressed());
  EXPECT_EQ(shop, 1);
  EXPECT_EQ(nail, 0);
}

}  // namespace
