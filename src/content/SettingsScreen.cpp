/*
 * Builds the options screen as a tree of UI objects and keeps its widgets, the player's options
 * and the key map in step. The builder makes four pages and records its own option widgets in
 * `bound`, each with a reader for its option. A change made by the player runs a listener that
 * writes the option, clamps and saves; RefreshWidgets goes the other way and pushes current values
 * into the widgets without notifying. Key fields go through Rebind, which changes the key map and
 * then refreshes. Pages, tab faces and language faces are matched by index, so they must be added
 * in the order of the Page enum and of the language list.
 */
#include "content/SettingsScreen.h"

#include <cmath>

#include "content/HudLabel.h"
#include "gameplay/PrefKeys.h"
#include "localization/MultiLanguages.h"
#include "localization/SettingsManager.h"
#include "localization/Translate.h"
#include "content/PanelWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/kit/PlayerOptions.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"

namespace content {

using namespace platform;
using game::MultiLanguages;
using game::TextKey;

namespace {

// The name of an input as the key list shows it: key caps as the keyboard
// prints them, the wheel's directions in the player's language.
std::string InputName(InputBinding binding) {
  if (binding.kind == InputBinding::Kind::WheelUp) return MultiLanguages::Text(TextKey::KEY_WHEEL_UP);
  if (binding.kind == InputBinding::Kind::WheelDown) return MultiLanguages::Text(TextKey::KEY_WHEEL_DOWN);
  return KeyMap::Name(binding);
}

// Face and Chosen form a pair: tabs and language buttons are built with Face, and ShowPage and
// RefreshWidgets repaint them so that the selected one has Chosen.
const Color Amber{1, 0.78f, 0.35f, 1};
const Color Face{0.22f, 0.2f, 0.18f, 0.95f};
const Color Chosen{0.55f, 0.3f, 0.08f, 0.95f};
const Color Track{0.34f, 0.33f, 0.32f, 0.95f};

// Row geometry of a page, in canvas units.
constexpr float PageWidth = 1400, RowHeight = 78, LabelWidth = 700, ControlWidth = 560;

using panel::Rect;

// `catches` decides whether the image takes the pointer. Decorative fills pass false, so that a
// slider's bar or a check mark does not come between the pointer and the control under it.
Image& Fill(GameObject& o, Color color, bool catches) {
  Image& image = o.AddComponent<Image>();
  image.color = color;
  image.raycastTarget = catches;
  return image;
}

// The text gets an object of its own, stretched over the parent, so the parent's rectangle sets
// where the text lies. Wrapping is off, so a caption has to fit its box on one line.
Text& TextIn(World& world, GameObject& parent, const std::string& name, float fontSize, TextAnchor alignment,
             Color color = Color::White()) {
  GameObject& o = world.CreateObject(name, &parent);
  o.AddComponent<UiRect>().Stretch();
  Text& text = o.AddComponent<Text>();
  text.fontSize = fontSize;
  text.alignment = alignment;
  text.color = color;
  text.wrap = false;
  return text;
}

// Writes no text itself: the key and the suffix go to a HudLabel on the same object. The suffix
// holds what the text table cannot, such as a slot's number.
Text& KeyText(World& world, GameObject& parent, const std::string& name, const char* key, float fontSize,
              TextAnchor alignment, Color color = Color::White(), std::string suffix = "") {
  Text& text = TextIn(world, parent, name, fontSize, alignment, color);
  HudLabel& label = text.gameObject().AddComponent<HudLabel>();
  label.key = key;
  label.suffix = std::move(suffix);
  return text;
}

// `face`, when given, receives the button's image, which the caller keeps in order to recolour it
// later. Buttons that never change colour leave it out.
Button& FaceButton(World& world, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 pivot,
                   Vector2 position, Vector2 size, Image** face = nullptr) {
  GameObject& o = Rect(world, parent, name, anchor, pivot, position, size);
  Image& image = Fill(o, Face, true);
  if (face) *face = &image;
  return o.AddComponent<Button>();
}

// One row of a page: the label on the left, the control's place on the right.
struct Row {
  GameObject* row;
  GameObject* control;
};

// Rows hang from the top of the content and are placed by index alone: row 3 starts at -78 * 3 =
// -234. Each index must therefore be used once per page, which is why callers pass a counter they
// advance. Of the 1400 units of width, the label and the control take 700 and 560 with a margin of
// 20 each, which leaves 100 between them.
Row MakeRow(World& world, GameObject& content, int index, const std::string& name, const char* key,
            std::string suffix = "") {
  GameObject& row = Rect(world, content, name, {0.5f, 1}, {0.5f, 1}, {0, -RowHeight * static_cast<float>(index)},
                         {PageWidth, RowHeight});
  GameObject& label = Rect(world, row, "Label", {0, 0.5f}, {0, 0.5f}, {20, 0}, {LabelWidth, RowHeight});
  KeyText(world, label, "Text", key, 36, TextAnchor::MiddleLeft, Color::White(), std::move(suffix));
  GameObject& control =
      Rect(world, row, "Control", {1, 0.5f}, {1, 0.5f}, {-20, 0}, {ControlWidth, RowHeight - 14});
  return {&row, &control};
}

// The track takes 560 - 140 = 420 units on the left and the readout 120 on the right, so 20 stay
// free between them. `format` turns the value into the readout's text. Neither the option nor a
// listener is attached here; the caller does that.
Slider& MakeSlider(World& world, GameObject& control, float lo, float hi, float step,
                   std::function<std::string(float)> format) {
  GameObject& track = Rect(world, control, "Slider", {0, 0.5f}, {0, 0.5f}, {0, 0}, {ControlWidth - 140, 30});
  Fill(track, Track, true);
  GameObject& fill = world.CreateObject("Fill", &track);
  fill.AddComponent<UiRect>();
  Fill(fill, Amber, false);
  Slider& slider = track.AddComponent<Slider>();
  slider.minValue = lo;
  slider.maxValue = hi;
  slider.step = step;
  slider.fill = fill.GetComponent<UiRect>();
  GameObject& readout = Rect(world, control, "Value", {1, 0.5f}, {1, 0.5f}, {0, 0}, {120, RowHeight - 14});
  slider.valueText = &TextIn(world, readout, "Text", 34, TextAnchor::MiddleRight, Amber);
  slider.format = std::move(format);
  return slider;
}

// The box carries both the Button and the Toggle. It starts unchecked without notifying, and
// RefreshWidgets later sets it to the option's real value.
Toggle& MakeToggle(World& world, GameObject& control, const std::string& name) {
  GameObject& box = Rect(world, control, name, {1, 0.5f}, {1, 0.5f}, {0, 0}, {60, 60});
  Fill(box, Face, true);
  box.AddComponent<Button>();
  GameObject& mark = Rect(world, box, "Check", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {38, 38});
  Fill(mark, Amber, false);
  Toggle& toggle = box.AddComponent<Toggle>();
  toggle.checkmark = &mark;
  toggle.SetIsOnWithoutNotify(false);
  return toggle;
}

// The list comes without options. RelabelLists fills the aim mode and the frame cap, while the
// quality list is handed to the SettingsManager.
Dropdown& MakeDropdown(World& world, GameObject& control, const std::string& name) {
  GameObject& list = Rect(world, control, name, {1, 0.5f}, {1, 0.5f}, {0, 0}, {ControlWidth - 140, RowHeight - 14});
  Fill(list, Color{0.85f, 0.85f, 0.82f, 0.95f}, true);
  list.AddComponent<Button>();
  Dropdown& dropdown = list.AddComponent<Dropdown>();
  dropdown.captionText = &TextIn(world, list, "Caption", 34, TextAnchor::MiddleCenter, Color{0.1f, 0.1f, 0.1f, 1});
  return dropdown;
}

// Rounds instead of cutting off, so a float a hair under 0.35 still shows 35%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }
std::string Times(float v) {
  // Working in whole hundredths keeps two decimals: 1.05 gives 105, then "1", "." and, as the
  // remainder 5 is below 10, "0" before "5". This holds for values of zero and above; a negative
  // remainder would bring its own minus sign.
  const long hundredths = std::lround(v * 100);
  std::string text = std::to_string(hundredths / 100) + "." + (hundredths % 100 < 10 ? "0" : "") +
                     std::to_string(hundredths % 100);
  return text + "\u00d7";  // the multiplication sign reads in every script
}
std::string Degrees(float v) { return std::to_string(static_cast<int>(std::lround(v))) + "°"; }

// The weapon slots share the default key, and the callers add the slot's number. Each key returned
// here must exist in the text table, because ActionName dereferences the result of the lookup. A
// new action without a case of its own would be labelled as a slot.
const char* ActionKey(InputAction action) {
  switch (action) {
    case InputAction::MoveForward: return "ACTION_MOVE_FORWARD";
    case InputAction::MoveBack: return "ACTION_MOVE_BACK";
    case InputAction::MoveLeft: return "ACTION_MOVE_LEFT";
    case InputAction::MoveRight: return "ACTION_MOVE_RIGHT";
    case InputAction::Jump: return "ACTION_JUMP";
    case InputAction::Run: return "ACTION_RUN";
    case InputAction::Reload: return "ACTION_RELOAD";
    case InputAction::Aim: return "ACTION_AIM";
    case InputAction::Fire: return "ACTION_FIRE";
    case InputAction::Use: return "ACTION_USE";
    case InputAction::Heal: return "ACTION_HEAL";
    case InputAction::Pause: return "PAUSE";
    case InputAction::NextWeapon: return "ACTION_NEXT_WEAPON";
    case InputAction::PreviousWeapon: return "ACTION_PREVIOUS_WEAPON";
    default: return "ACTION_SLOT";
  }
}

std::string ActionName(InputAction action) {
  std::string text = MultiLanguages::Text(*MultiLanguages::FindKey(ActionKey(action)));
  // The number is the distance from Slot1 plus one, so Slot3 gives " 3". This needs Slot1 to Slot6
  // to be consecutive values of the enum. The builder repeats the same sum for the row labels.
  if (action >= InputAction::Slot1 && action <= InputAction::Slot6)
    text += " " + std::to_string(static_cast<int>(action) - static_cast<int>(InputAction::Slot1) + 1);
  return text;
}

// A page: a scrolling list whose content holds the rows.
GameObject& MakePage(World& world, GameObject& window, const std::string& name, int rows) {
  // `rows` sets only the height of the content: 4 rows give 78 * 4 + 20 = 332 units, less than the
  // 640 of the page, while 8 rows give 644 and pass it. The count has to follow the rows a page
  // really adds.
  GameObject& page = Rect(world, window, name, {0.5f, 1}, {0.5f, 1}, {0, -190}, {PageWidth + 40, 640});
  Fill(page, Color{0, 0, 0, 0.25f}, true);
  ScrollList& list = page.AddComponent<ScrollList>();
  GameObject& content = Rect(world, page, "Content", {0.5f, 1}, {0.5f, 1}, {0, -10},
                             {PageWidth, RowHeight * static_cast<float>(rows) + 20});
  list.content = content.GetComponent<UiRect>();
  return page;
}

}  // namespace

// --- the icon ------------------------------------------------------------------------------

void RegisterGlobeIcon() {
  // The library keeps the sprite by name, so a second call finds it and skips the drawing.
  // BuildSettingsScreen can therefore call this for every screen it builds.
  if (SpriteLibrary::Find("ui_globe")) return;
  constexpr int Size = 64, Samples = 4;
  SpriteImage image;
  image.width = image.height = Size;
  // Every byte starts at 255, and the loop below overwrites alpha alone. The colour stays white up
  // to the edge, so half-covered pixels do not darken.
  image.rgba.assign(static_cast<size_t>(Size * Size * 4), 255);
  // A globe: the rim, the equator, two parallels and the meridians of a
  // sphere seen from the side (ellipses of shrinking width).
  auto inside = [](float u, float v) {
    // `u` and `v` run from -1 to 1 with the centre at 0. The tests go from the outside in: beyond
    // 0.92 is empty, from 0.8 to 0.92 is the rim, and only points within the rim reach the line
    // tests.
    const float r = std::sqrt(u * u + v * v);
    if (r > 0.92f) return false;
    if (r > 0.8f) return true;
    const float line = 0.065f;
    if (std::fabs(v) < line) return true;
    if (std::fabs(std::fabs(v) - 0.45f) < line) return true;
    if (std::fabs(u) < line) return true;
    // The meridian ellipse x^2/a^2 + y^2/r0^2 = 1 with a = 0.45.
    const float a = 0.45f, r0 = 0.86f;
    // `e` is 1 on the ellipse, below 1 inside and above 1 outside; times `a` it becomes roughly a
    // distance, which is compared with the line's half width. For u = 0.5 and v = 0.2, e is about
    // 1.135 and 0.135 * 0.45 is about 0.061, under 0.065, so the point is drawn. The height 0.86
    // is the middle of the rim, where the meridians end.
    const float e = std::sqrt((u * u) / (a * a) + (v * v) / (r0 * r0));
    return std::fabs(e - 1) * a < line;
  };
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      int hits = 0;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
          // Takes the centre of each of the 4 by 4 cells in a pixel: the first sample of the first
          // pixel lies at 0.125 / 64 * 2 - 1, about -0.996. `v` is turned round so that the first
          // row of the image is the top.
          const float u = ((static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / Samples) / Size) * 2 - 1;
          const float v = 1 - ((static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / Samples) / Size) * 2;
          hits += inside(u, v) ? 1 : 0;
        }
      // Alpha is the share of the 16 samples that hit, which smooths the edges: 8 hits give 255 *
      // 8 / 16 = 127 in whole numbers. The offset 3 is the alpha byte of the pixel.
      image.rgba[static_cast<size_t>((y * Size + x) * 4 + 3)] = static_cast<uint8_t>(255 * hits / (Samples * Samples));
    }
  SpriteLibrary::Register("ui_globe", std::move(image));
}

// --- the component -------------------------------------------------------------------------

bool SettingsScreen::isOpen() const { return gameObject().activeSelf(); }

// Suspends the rule that one page shows at a time. OnLateUpdate brings it back and hides the
// screen, unless Open runs first and clears the flag.
void SettingsScreen::ShowForBinder() {
  hideAtStart_ = true;
  gameObject().SetActive(true);
  for (auto& p : pages)
    if (GameObject* o = p.Get()) o->SetActive(true);
}

void SettingsScreen::Open() {
  // Without this, an Open that follows ShowForBinder in the same frame would be undone by the next
  // OnLateUpdate.
  hideAtStart_ = false;
  gameObject().SetActive(true);
  RefreshWidgets();
  ShowPage(page_);
  // Lets go of the focus held from before the screen opened.
  if (UiSystem* ui = UiSystem::Current()) ui->SetFocus(nullptr);
}

void SettingsScreen::Close() {
  // Ends a capture still under way before the screen goes, so no key field is left listening.
  // `page_` is kept, and the next Open shows the same page again.
  for (auto& [action, field] : keyFields)
    if (KeyCapture* capture = field.Get()) capture->Cancel();
  gameObject().SetActive(false);
}

// A handler replaces the default altogether: once one is set, it has to call Close itself, since
// nothing here does so after it returns.
void SettingsScreen::RequestClose() {
  if (onCloseRequested) {
    onCloseRequested();
  } else {
    Close();
  }
}

void SettingsScreen::ShowPage(int page) {
  // A number out of range falls back to the language page, so `page_` is a valid index from here
  // on. Both loops compare it with positions in the vectors, which relies on the builder's order.
  page_ = page >= 0 && page < PageCount ? page : LanguagePage;
  for (size_t i = 0; i < pages.size(); ++i)
    if (GameObject* p = pages[i].Get()) p->SetActive(static_cast<int>(i) == page_);
  for (size_t i = 0; i < tabFaces.size(); ++i)
    if (Image* face = tabFaces[i].Get()) face->color = static_cast<int>(i) == page_ ? Chosen : Face;
}

void SettingsScreen::ChooseLanguage(int index) {
  // Reflect exposes this method by name, so an index may come from outside the buttons; one out of
  // range changes nothing.
  if (index < 0 || index >= MultiLanguages::LanguageCount) return;
  game::Translate::ChangeLanguage(index);
  RefreshWidgets();
}

void SettingsScreen::Rebind(InputAction action, InputBinding binding) {
  // Must be read before Set, which overwrites it. If Jump is on Space and Reload on R, binding
  // Jump to R returns Reload, which then gets Space, and the answer line names Reload with Space
  // in brackets. With no swap the line is emptied, so an older message does not linger.
  const InputBinding before = KeyMap::Get(action);
  std::optional<InputAction> other = KeyMap::Set(action, binding);
  if (other) KeyMap::Set(*other, before);  // the other action takes the freed input
  if (Text* line = answer.Get())
    line->text = other ? MultiLanguages::Text(TextKey::KEY_SWAPPED) + " " + ActionName(*other) + " (" +
                             InputName(before) + ")"
                       : "";
  Store();
  RefreshWidgets();
}

void SettingsScreen::ResetKeys() {
  KeyMap::ResetToDefaults();
  // A swap announced earlier no longer holds once the defaults are back.
  if (Text* line = answer.Get()) line->text.clear();
  Store();
  RefreshWidgets();
}

void SettingsScreen::Store() {
  // Clamping comes first, so that the values saved are the ones brought into range.
  PlayerOptions::Current().Clamp();
  PlayerOptions::Current().Save(PrefStore::Current());
}

void SettingsScreen::RelabelLists() {
  if (Dropdown* d = aimMode.Get()) {
    // The order carries meaning: index 0 is toggle and 1 is hold, as the builder's listener and
    // reader for this list assume.
    d->options = {MultiLanguages::Text(TextKey::AIM_TOGGLE), MultiLanguages::Text(TextKey::AIM_HOLD)};
    d->RefreshShownValue();
  }
  if (Dropdown* d = frameCap.Get()) {
    d->options.clear();
    // Keeps the order of FrameRateCaps, because the builder's listener uses the chosen index to
    // look up the cap in that table. A cap of 0 stands for no limit and gets a word instead of a
    // number.
    for (int cap : PlayerOptions::FrameRateCaps)
      d->options.push_back(cap == 0 ? MultiLanguages::Text(TextKey::UNLIMITED) : std::to_string(cap));
    d->RefreshShownValue();
  }
}

void SettingsScreen::RefreshWidgets() {
  // Noting the version here keeps OnLateUpdate from refreshing again until the language next
  // changes. RelabelLists runs before the values are set, so the lists have their options when an
  // index is chosen in them.
  language_ = MultiLanguages::version();
  RelabelLists();
  for (const Bound& b : bound) {
    if (!b.read) continue;
    const float v = b.read();
    // Setting values without notifying matters: the listeners would otherwise write the option and
    // save it on each refresh. Each entry has one of the three widgets set, and the other two
    // references are empty. Toggles and lists carry their value as a float, 0 or 1 for a toggle
    // and the index for a list.
    if (Slider* s = b.slider.Get()) s->SetValueWithoutNotify(v);
    if (Toggle* t = b.toggle.Get()) t->SetIsOnWithoutNotify(v != 0);
    if (Dropdown* d = b.dropdown.Get()) d->SetValueWithoutNotify(static_cast<int>(v));
  }
  for (auto& [action, field] : keyFields)
    if (KeyCapture* capture = field.Get()) {
      capture->prompt = MultiLanguages::Text(TextKey::PRESS_KEY);
      // A field that is listening keeps the caption it has, so a refresh in the middle of a
      // capture does not replace it with the old key.
      if (Text* caption = capture->caption.Get(); caption && !capture->listening()) caption->text = InputName(KeyMap::Get(action));
    }
  const int current = MultiLanguages::GetLanguage();
  for (size_t i = 0; i < languageFaces.size(); ++i)
    if (Image* face = languageFaces[i].Get()) face->color = static_cast<int>(i) == current ? Chosen : Face;
}

void SettingsScreen::OnStart() {}

void SettingsScreen::OnLateUpdate() {
  if (hideAtStart_) {
    // Shown for the binder of the scene; closed before the first frame draws.
    hideAtStart_ = false;
    // Goes back to a single page before hiding, since ShowForBinder had switched on all of them.
    ShowPage(page_);
    gameObject().SetActive(false);
    return;
  }
  // Catches a language change made anywhere else, at the cost of one comparison per frame while
  // the screen is open.
  if (language_ != MultiLanguages::version()) RefreshWidgets();
}

void SettingsScreen::Reflect(Reflector<SettingsScreen>& r) {
  r.Property("page", &SettingsScreen::page)
      .Property("isOpen", &SettingsScreen::isOpen)
      .Op("Open", &SettingsScreen::Open)
      .Op("Close", &SettingsScreen::Close)
      .Op("RequestClose", &SettingsScreen::RequestClose)
      .Op("ShowPage", &SettingsScreen::ShowPage)
      .Op("ChooseLanguage", &SettingsScreen::ChooseLanguage)
      .Op("ResetKeys", &SettingsScreen::ResetKeys);
}

// --- the builder ---------------------------------------------------------------------------

SettingsScreen& BuildSettingsScreen(World& world, GameObject& canvas) {
  RegisterGlobeIcon();
  GameObject& root = world.CreateObject("SettingsScreen", &canvas);
  root.AddComponent<UiRect>().Stretch();
  // Covers the whole canvas and catches the pointer, so clicks beside the window do not reach what
  // lies behind.
  Fill(root, Color{0, 0, 0, 0.6f}, true);
  SettingsScreen& screen = root.AddComponent<SettingsScreen>();
  // The listeners hold this reference instead of a plain pointer and ask it for the screen on each
  // call, so one that runs after the screen is gone does nothing.
  const Ref<SettingsScreen> self(&screen);
  root.AddComponent<NavigationScope>().onCancel.AddListener([self] {
    if (SettingsScreen* s = self.Get()) s->RequestClose();
  });

  GameObject& window = Rect(world, root, "Window", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1520, 1000});
  Fill(window, Color{0.1f, 0.1f, 0.12f, 1}, true);
  Fill(Rect(world, window, "Rim", {0.5f, 1}, {0.5f, 1}, {0, 0}, {1520, 8}), Amber, false);
  KeyText(world, Rect(world, window, "Title", {0.5f, 1}, {0.5f, 1}, {0, -16}, {1400, 70}), "Text", "SETTINGS", 54,
          TextAnchor::MiddleCenter, Amber);

  // The tabs.
  const char* tabKeys[SettingsScreen::PageCount] = {"LANGUAGE", "CONTROLS", "SOUND", "DISPLAY"};
  const char* tabNames[SettingsScreen::PageCount] = {"TabLanguage", "TabControls", "TabSound", "TabDisplay"};
  for (int i = 0; i < SettingsScreen::PageCount; ++i) {
    Image* face = nullptr;
    Button& tab = FaceButton(world, window, tabNames[i], {0.5f, 1}, {0.5f, 1},
                             {-540 + 360 * static_cast<float>(i), -96}, {340, 76}, &face);
    KeyText(world, tab.gameObject(), "Text", tabKeys[i], 38, TextAnchor::MiddleCenter, Amber);
    tab.onClick.AddListener([self, i] {
      if (SettingsScreen* s = self.Get()) s->ShowPage(i);
    });
    screen.tabFaces.emplace_back(face);
  }

  // Listeners and readers keep this pointer, so Current() has to go on returning the same object
  // for as long as the screen lives.
  PlayerOptions* options = &PlayerOptions::Current();
  auto store = [] {
    PlayerOptions::Current().Clamp();
    PlayerOptions::Current().Save(PrefStore::Current());
  };
  // Adds a row, a slider and both directions of its binding to one option, named by a pointer to
  // member. The helper captures the builder's locals by reference and is used only within it; the
  // inner lambdas outlive the builder and so copy what they need. `row` is a reference, so each
  // call moves the page's counter on.
  auto slider = [&](GameObject& content, int& row, const char* name, const char* key, float lo, float hi, float step,
                    std::function<std::string(float)> format, float PlayerOptions::*field) {
    Row r = MakeRow(world, content, row++, name, key);
    Slider& s = MakeSlider(world, *r.control, lo, hi, step, std::move(format));
    s.onValueChanged.push_back([options, field, store](float v) {
      options->*field = v;
      store();
    });
    screen.bound.push_back({Ref<Slider>(&s), {}, {}, [options, field] { return options->*field; }});
  };
  auto toggle = [&](GameObject& content, int& row, const char* name, const char* key, bool PlayerOptions::*field) {
    Row r = MakeRow(world, content, row++, name, key);
    Toggle& t = MakeToggle(world, *r.control, name + std::string("Toggle"));
    t.onValueChanged.push_back([options, field, store](bool v) {
      options->*field = v;
      store();
    });
    // The reader returns a float for every kind of widget, hence 1 and 0 for a bool.
    screen.bound.push_back({{}, Ref<Toggle>(&t), {}, [options, field] { return options->*field ? 1.0f : 0.0f; }});
  };

  // --- language: the eight languages under their own names ---
  {
    GameObject& page = MakePage(world, window, "LanguagePage", 5);
    GameObject& content = page.GetComponent<ScrollList>()->content->gameObject();
    KeyText(world, Rect(world, content, "Hint", {0.5f, 1}, {0.5f, 1}, {0, -10}, {PageWidth, 70}), "Text",
            "LANGUAGE_HINT", 34, TextAnchor::MiddleCenter, Color{0.8f, 0.8f, 0.8f, 1});
    const auto names = MultiLanguages::GetLanguages();
    for (int i = 0; i < MultiLanguages::LanguageCount; ++i) {
      // Two columns, filled row by row: language 5 lands on the right at x = 330 and y = -100 -
      // 110 * 2 = -320.
      const float x = i % 2 == 0 ? -330 : 330;
      const float y = -100 - 110 * static_cast<float>(i / 2);
      Image* face = nullptr;
      Button& b = FaceButton(world, content, "Language" + std::to_string(i), {0.5f, 1}, {0.5f, 1}, {x, y}, {600, 92},
                             &face);
      // Plain text without a key, so each language keeps its own name whichever one is active.
      TextIn(world, b.gameObject(), "Text", 44, TextAnchor::MiddleCenter, Color::White()).text =
          names[static_cast<size_t>(i)];
      b.onClick.AddListener([self, i] {
        if (SettingsScreen* s = self.Get()) s->ChooseLanguage(i);
      });
      screen.languageFaces.emplace_back(face);
    }
    screen.pages.emplace_back(&page);
  }

  // --- controls ---
  {
    const int actions = static_cast<int>(KeyMap::ActionCount);
    // The 12 are the ten option rows, the header of the key table and the reset row; the actions
    // add one row each. Adding an option here means raising the number.
    GameObject& page = MakePage(world, window, "ControlsPage", 12 + actions);
    GameObject& content = page.GetComponent<ScrollList>()->content->gameObject();
    int row = 0;
    slider(content, row, "LookX", "LOOK_SENSITIVITY_X", PlayerOptions::MinSensitivity, PlayerOptions::MaxSensitivity,
           0.05f, Times, &PlayerOptions::lookSensitivityX);
    slider(content, row, "LookY", "LOOK_SENSITIVITY_Y", PlayerOptions::MinSensitivity, PlayerOptions::MaxSensitivity,
           0.05f, Times, &PlayerOptions::lookSensitivityY);
    toggle(content, row, "InvertY", "INVERT_Y", &PlayerOptions::invertY);
    toggle(content, row, "MouseSmoothing", "MOUSE_SMOOTHING", &PlayerOptions::mouseSmoothing);
    slider(content, row, "AimSensitivity", "AIM_SENSITIVITY", PlayerOptions::MinAimSensitivity,
           PlayerOptions::MaxAimSensitivity, 0.05f, Times, &PlayerOptions::aimSensitivity);
    {
      Row r = MakeRow(world, content, row++, "AimMode", "AIM_MODE");
      Dropdown& d = MakeDropdown(world, *r.control, "AimModeDropdown");
      // Two blanks hold the places until the RefreshWidgets at the end of the builder writes the
      // real labels.
      d.options = {"", ""};
      d.onValueChanged.push_back([options, store](int v) {
        options->holdToAim = v == 1;
        store();
      });
      screen.aimMode = &d;
      screen.bound.push_back({{}, {}, Ref<Dropdown>(&d), [options] { return options->holdToAim ? 1.0f : 0.0f; }});
    }
    slider(content, row, "FieldOfView", "FIELD_OF_VIEW", PlayerOptions::MinFieldOfView, PlayerOptions::MaxFieldOfView,
           1, Degrees, &PlayerOptions::fieldOfView);
    slider(content, row, "ControllerSensitivity", "CONTROLLER_SENSITIVITY", PlayerOptions::MinSensitivity,
           PlayerOptions::MaxSensitivity, 0.05f, Times, &PlayerOptions::controllerSensitivity);
    toggle(content, row, "ControllerInvertY", "CONTROLLER_INVERT_Y", &PlayerOptions::controllerInvertY);
    toggle(content, row, "Rumble", "RUMBLE", &PlayerOptions::rumble);
    // The key table.
    KeyText(world, Rect(world, content, "KeysHeader", {0.5f, 1}, {0.5f, 1}, {0, -RowHeight * static_cast<float>(row++)},
                        {PageWidth, RowHeight}),
            "Text", "KEY_BINDINGS", 40, TextAnchor::MiddleCenter, Amber);
    // Casts each index to an action, so the actions must be numbered from 0 without gaps.
    for (int i = 0; i < actions; ++i) {
      const auto action = static_cast<InputAction>(i);
      std::string suffix;
      if (action >= InputAction::Slot1 && action <= InputAction::Slot6)
        suffix = " " + std::to_string(i - static_cast<int>(InputAction::Slot1) + 1);
      Row r = MakeRow(world, content, row++, "Key_" + std::string(KeyMap::ActionId(action)), ActionKey(action), suffix);
      GameObject& field = Rect(world, *r.control, "KeyField", {1, 0.5f}, {1, 0.5f}, {0, 0}, {300, RowHeight - 14});
      Fill(field, Face, true);
      field.AddComponent<Button>();
      KeyCapture& capture = field.AddComponent<KeyCapture>();
      capture.caption = &TextIn(world, field, "Text", 36, TextAnchor::MiddleCenter, Amber);
      // Copies `action`, so each field rebinds its own action. The caption stays empty here and is
      // filled by RefreshWidgets through `keyFields`.
      capture.onCaptured = [self, action](InputBinding binding) {
        if (SettingsScreen* s = self.Get()) s->Rebind(action, binding);
      };
      screen.keyFields.emplace_back(action, Ref<KeyCapture>(&capture));
    }
    Row reset = MakeRow(world, content, row++, "ResetKeys", "RESET_KEYS");
    Button& resetButton = FaceButton(world, *reset.control, "ResetKeysButton", {1, 0.5f}, {1, 0.5f}, {0, 0},
                                     {300, RowHeight - 14});
    KeyText(world, resetButton.gameObject(), "Text", "RESET_KEYS", 30, TextAnchor::MiddleCenter, Amber);
    resetButton.onClick.AddListener([self] {
      if (SettingsScreen* s = self.Get()) s->ResetKeys();
    });
    screen.pages.emplace_back(&page);
  }

  // --- sound ---
  {
    GameObject& page = MakePage(world, window, "SoundPage", 4);
    GameObject& content = page.GetComponent<ScrollList>()->content->gameObject();
    int row = 0;
    slider(content, row, "MasterVolume", "MASTER_VOLUME", 0, 1, 0.05f, Percent, &PlayerOptions::masterVolume);
    slider(content, row, "MusicVolume", "MUSIC_VOLUME", 0, 1, 0.05f, Percent, &PlayerOptions::musicVolume);
    slider(content, row, "EffectsVolume", "EFFECTS_VOLUME", 0, 1, 0.05f, Percent, &PlayerOptions::effectsVolume);
    toggle(content, row, "Mute", "MUTE", &PlayerOptions::mute);
    screen.pages.emplace_back(&page);
  }

  // --- display ---
  {
    // One row more than the five added below, which leaves 78 units free under the quality list.
    GameObject& page = MakePage(world, window, "DisplayPage", 6);
    GameObject& content = page.GetComponent<ScrollList>()->content->gameObject();
    int row = 0;
    toggle(content, row, "Fullscreen", "FULLSCREEN", &PlayerOptions::fullscreen);
    toggle(content, row, "Vsync", "VSYNC", &PlayerOptions::vsync);
    {
      Row r = MakeRow(world, content, row++, "FrameCap", "FRAME_RATE_CAP");
      Dropdown& d = MakeDropdown(world, *r.control, "FrameCapDropdown");
      d.onValueChanged.push_back([options, store](int v) {
        // An index outside the table leaves the cap as it was.
        if (v >= 0 && v < static_cast<int>(std::size(PlayerOptions::FrameRateCaps)))
          options->frameRateCap = PlayerOptions::FrameRateCaps[v];
        store();
      });
      screen.frameCap = &d;
      screen.bound.push_back({{}, {}, Ref<Dropdown>(&d), [options] {
                                // Looks up the stored cap's position in the table, the reverse of
                                // the listener above. A cap that is not in the table shows as the
                                // first entry.
                                for (size_t i = 0; i < std::size(PlayerOptions::FrameRateCaps); ++i)
                                  if (PlayerOptions::FrameRateCaps[i] == options->frameRateCap) return static_cast<float>(i);
                                return 0.0f;
                              }});
    }
    toggle(content, row, "ShowFps", "SHOW_FPS", &PlayerOptions::showFps);
    // The quality list, last: its list opens downwards over nothing else.
    {
      Row r = MakeRow(world, content, row++, "Quality", "QUALITY");
      // Relies on MakeRow's layout: the row has a child "Label" whose first child is the text.
      r.row->transform().Find("Label")->GetChild(0)->gameObject().SetName("QualityText");
      Dropdown& d = MakeDropdown(world, *r.control, "QualityDropdown");
      d.captionText->gameObject().SetName("QualityLabel");
      // This list belongs to the manager and is not put in `bound`, so RefreshWidgets leaves its
      // value and RelabelLists its options alone.
      game::SettingsManager& manager = root.AddComponent<game::SettingsManager>();
      manager.qualityDropdown = &d;
    }
    screen.pages.emplace_back(&page);
  }

  // The answer line (a swapped key) and the close button.
  GameObject& answerLine = Rect(world, window, "Answer", {0.5f, 0}, {0.5f, 0}, {0, 130}, {1400, 56});
  screen.answer = &TextIn(world, answerLine, "Text", 32, TextAnchor::MiddleCenter, Amber);
  Button& close = FaceButton(world, window, "SettingsCloseButton", {0.5f, 0}, {0.5f, 0}, {0, 30}, {420, 90});
  KeyText(world, close.gameObject(), "Text", "CLOSE", 44, TextAnchor::MiddleCenter, Amber);
  // Takes the same way out as the cancel listener on the root, so a handler in `onCloseRequested`
  // sees both.
  close.onClick.AddListener([self] {
    if (SettingsScreen* s = self.Get()) s->RequestClose();
  });

  // Has to come after all pages are built, because it fills the widgets, lists and key captions
  // registered so far. ShowPage then leaves one page active, and the root is switched off last, so
  // the screen starts closed.
  screen.RefreshWidgets();
  screen.ShowPage(SettingsScreen::LanguagePage);
  root.SetActive(false);
  return screen;
}

}  // namespace content
