// Every panel of both scenes, in each of the eight languages: each text a
// player can see comes from the text table in that language's script, is no
// identifier, and fits its box as the font lays it out.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "barricades/PlankShop.h"
#include "content/SettingsScreen.h"
#include "gameplay/GUIManager.h"
#include "gameplay/LevelShop.h"
#include "items/PlayerInventory.h"
#include "items/WeaponShop.h"
#include "localization/MultiLanguages.h"
#include "menu/MenuWorld.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/host/HostBridge.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Font.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/Widgets.h"
#include "upgrades/SkinsShop.h"

namespace {

using game::MultiLanguages;
using game::TextKey;
using platform::GameObject;
using platform::Text;

// Neutral characters pass in each language. Other belongs to no language's set, so a character
// classed as Other fails wherever the script check reaches it.
enum class Script { Neutral, Latin, Cyrillic, Hangul, Kana, Han, Other };

// Sorts one code point by Unicode range, and the first match wins, so the order of the tests
// matters where ranges overlap.
Script ScriptOf(char32_t c) {
  // The multiplication sign U+00D7 and the division sign U+00F7 lie among the accented letters.
  // They are cut out here so that they fall through to Neutral.
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7))
    return Script::Latin;
  if (c >= 0x400 && c <= 0x4FF) return Script::Cyrillic;
  if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F))
    return Script::Hangul;
  // The katakana middle dot U+30FB separates words rather than spelling them, so it is left for
  // Neutral.
  if (c >= 0x3040 && c <= 0x30FF && c != 0x30FB) return Script::Kana;
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF)) return Script::Han;
  // This test has to come before the Neutral one, whose range U+FF00 to U+FFEF also holds these
  // letters: U+FF21 must give Latin, while U+FF01 goes on to Neutral.
  if ((c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A)) return Script::Latin;  // full-width letters
  if (c < 0x80 || (c >= 0xA0 && c <= 0xBF) || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
      (c >= 0xFF00 && c <= 0xFFEF) || c == 0x30FB || c == 0xD7 || c == 0xF7)
    return Script::Neutral;  // digits, punctuation, symbols, spaces
  // An arrow such as U+2190 ends here, since the Neutral punctuation range stops at U+206F.
  return Script::Other;
}

// Takes the language index that the "Language" preference holds. Indices without a case of their
// own read as Latin. Latin is absent from the other sets, so a Latin word in a Russian or Korean
// text fails unless KeyCapOrName lets it through.
std::set<Script> ScriptsOf(int language) {
  switch (language) {
    case 1: return {Script::Cyrillic};
    case 5: return {Script::Hangul};
    case 6: return {Script::Kana, Script::Han};
    case 7: return {Script::Han};
    default: return {Script::Latin};
  }
}

// Key caps ("E", "Esc", "LMB") and the game's own name read the same everywhere.
bool KeyCapOrName(const std::string& word) {
  auto upperOrDigit = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (word.size() == 1 && upperOrDigit(word[0])) return true;
  // Accepts F followed by one or two digits, so "F5" and "F12" pass, and so would "F99".
  if ((word.size() == 2 || word.size() == 3) && word[0] == 'F' && std::all_of(word.begin() + 1, word.end(), digit))
    return true;
  // The match is exact and minds case. Words leaves punctuation attached, so "Esc:" is not taken
  // for a key cap and its letters go through the script check.
  for (const char* name : {"Esc", "Tab", "Space", "Shift", "Ctrl", "Alt", "Enter", "LMB", "RMB", "SKORRIN"})
    if (word == name) return true;
  return false;
}

// Splits at spaces and line feeds only. Runs of them give no empty words, and a Chinese or
// Japanese sentence written without spaces comes back as a single word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  // The added space flushes the last word: "a b" is read as "a b ", so "b" is pushed inside the
  // loop and needs no extra step after it.
  for (char c : text + " ") {
    if (c == ' ' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// A word that is a name of the code rather than of the language.
bool LooksLikeIdentifier(const std::string& word) {
  auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto alnum = [&](char c) { return lower(c) || upper(c) || (c >= '0' && c <= '9'); };
  // camelCase: letters up to a lower-case letter followed by a capital, then letters and digits.
  bool camel = !word.empty() && std::all_of(word.begin(), word.end(), alnum);
  bool humped = false;
  // Stops at the first lower-case letter followed by a capital. "PlayerMoney" is humped at "rM",
  // while "START" never is. A digit met before any hump clears camel, so "wave1Text" does not
  // count, but "moneyText2" does because its hump comes first.
  for (size_t i = 0; camel && i + 1 < word.size(); ++i) {
    if (lower(word[i]) && upper(word[i + 1])) {
      humped = true;
      break;
    }
    if (!lower(word[i]) && !upper(word[i])) camel = false;
  }
  // snake_case: letters and digits, an underscore, then letters, digits and underscores.
  const bool snake = !word.empty() && alnum(word[0]) && word.find('_') != std::string::npos &&
                     std::all_of(word.begin(), word.end(), [&](char c) { return alnum(c) || c == '_'; });
  // One of the three signs is enough. "START_MESSAGE" counts as snake case, whereas "_x" does not,
  // because the first character has to be a letter or digit. FindKey adds words that have neither
  // shape.
  return (camel && humped) || snake || MultiLanguages::FindKey(word);
}

// The Walk methods bring up one panel after another and hand what shows to CheckShown, while
// CheckIn tries texts that a widget is not showing at that moment. Both end in Check, which judges
// one text against language_ and its box.
class EveryPanelText : public ::testing::Test {
 protected:
  void SetUp() override { platform::Device::Instance().SetAppStorePage("https://store.example/skorrin"); }
  // Device is shared by the whole test process, so the page that SetUp stored is replaced here and
  // not left for later tests.
  void TearDown() override { platform::Device::Instance().SetAppStorePage(""); }

  platform::World& world() { return menu_.world(); }

  // Inactive objects are searched too, so the text of a closed window or a hidden banner can be
  // reached.
  GameObject& Named(const std::string& name) {
    GameObject* o = world().FindIncludingInactive(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }

  // Every text that shows now: on an active object, enabled, not empty.
  void CheckShown(const std::string& where) {
    // The box sizes read below come out of this layout pass, so it has to run first.
    platform::UiSystem::Current()->Layout();
    int seen = 0;
    for (Text* text : world().FindObjectsOfType<Text>()) {
      if (!text->enabled() || !text->gameObject().activeInHierarchy() || text->text.empty()) continue;
      const auto* rect = text->GetComponent<platform::UiRect>();
      // A text without a UiRect has no box to compare with. It is passed over and does not add to
      // seen.
      if (!rect) continue;
      Check(*text, rect->size(), where);
      ++seen;
    }
    // Without this count a panel that failed to open could pass simply because nothing was there
    // to check.
    EXPECT_GT(seen, 0) << where;
  }

  // The same checks for a text that this widget shows at other moments.
  void CheckIn(const std::string& widget, const std::string& text, const std::string& where) {
    // Borrows the widget's font, alignment and box for a text it is not showing, whether or not
    // the widget is visible.
    Text* line = Named(widget).GetComponent<Text>();
    ASSERT_NE(line, nullptr) << widget;
    platform::UiSystem::Current()->Layout();
    // The layout above ran with the widget's own text. That text is kept and put back after the
    // check, so a later CheckShown does not meet the trial text.
    const std::string kept = line->text;
    line->text = text;
    Check(*line, line->GetComponent<platform::UiRect>()->size(), where);
    line->text = kept;
  }

  // Judges the words against the language first, then the font's layout against the box. The
  // expectations are non-fatal, so one text can report several failures at once.
  void Check(const Text& text, platform::Vector2 box, const std::string& where) {
    const std::string& shown = text.text;
    // A language list names each language in its own words.
    const auto names = MultiLanguages::GetLanguages();
    // The whole text must equal a listed name. This lifts the script check only; the identifier
    // and box checks still apply.
    const bool languageName = std::find(names.begin(), names.end(), shown) != names.end();
    const std::string label = where + " / " + text.gameObject().name() + " \"" + shown + "\" in " +
                              std::string(MultiLanguages::Codes[static_cast<size_t>(language_)]);
    const std::set<Script> allowed = ScriptsOf(language_);
    for (const std::string& word : Words(shown)) {
      EXPECT_FALSE(LooksLikeIdentifier(word)) << label << ": an identifier";
      // This comes after the identifier check, so being a key cap or a language name does not
      // excuse a word that looks like code.
      if (KeyCapOrName(word) || languageName) continue;
      for (char32_t c : platform::DecodeUtf8(word)) {
        const Script script = ScriptOf(c);
        EXPECT_TRUE(script == Script::Neutral || allowed.count(script))
            << label << ": U+" << std::hex << static_cast<unsigned>(c) << " is outside the language's scripts";
      }
    }
    platform::FontAtlas& font = platform::FontAtlas::Shared();
    platform::TextStyle style;
    style.fontSize = text.fontSize;
    style.alignment = text.alignment;
    style.lineSpacing = text.lineSpacing;
    style.wrap = false;
    // Half a unit of slack for rounding: a box 200 wide accepts a line of 200.5 but not one of
    // 201.
    const float tolerance = 0.5f;
    const platform::TextLayout oneLine = font.Layout(shown, box, style);
    if (!text.wrap) {
      EXPECT_LE(oneLine.size.x, box.x + tolerance) << label << ": wider than its box of " << box.x;
      EXPECT_LE(oneLine.size.y, box.y + tolerance) << label << ": taller than its box of " << box.y;
      return;
    }
    style.wrap = true;
    const platform::TextLayout wrapped = font.Layout(shown, box, style);
    // Once wrapped, a text can only run out of height. Its width is tested word by word below,
    // because wrapping cannot help a single word that is wider than the box.
    EXPECT_LE(wrapped.size.y, box.y + tolerance) << label << ": " << wrapped.lines << " lines overflow a box "
                                                << box.y << " high";
    // Wrapping breaks lines between words, never inside one (ideographs break anywhere).
    style.wrap = false;
    for (const std::string& word : Words(shown)) {
      const platform::TextLayout alone = font.Layout(word, box, style);
      const bool ideographic = language_ >= 6;  // Japanese and Chinese break between any two characters
      if (!ideographic) {
        EXPECT_LE(alone.size.x, box.x + tolerance)
            << label << ": the word \"" << word << "\" is wider than the box of " << box.x;
      }
    }
  }

  // The settings screen, page by page.
  void WalkSettings(const std::string& where) {
    std::vector<content::SettingsScreen*> screens;
    // The screens are gathered before any is opened, so no frames run and no panel changes in the
    // middle of the visit.
    world().VisitScene([&](GameObject& o) {
      if (auto* screen = o.GetComponent<content::SettingsScreen>()) screens.push_back(screen);
      return true;
    });
    ASSERT_FALSE(screens.empty()) << where;
    for (content::SettingsScreen* screen : screens) {
      screen->Open();
      menu_.Frames(3);
      for (size_t page = 0; page < screen->pages.size(); ++page) {
        screen->ShowPage(static_cast<int>(page));
        menu_.Frames(2);
        CheckShown(where + " settings page " + std::to_string(page));
      }
      screen->Close();
      menu_.Frames(40);
    }
  }

  void WalkMenu() {
    CheckShown("main menu");
    WalkSettings("menu");
    // The settings panel and its quality list, every entry of it.
    if (auto* dropdown = Named("QualityDropdown").GetComponent<platform::Dropdown>()) {
      // The label shows one option at a time, so each entry is tried in it through CheckIn.
      for (const std::string& option : dropdown->options) CheckIn("QualityLabel", option, "quality list");
    }
    CheckIn("MessageWindowText", MultiLanguages::ERROR_SERVER(), "menu message window");
    CheckIn("MessageWindowText", MultiLanguages::INTERNET_MESSAGE(), "menu message window");
  }

  // The frames after opening let the panel settle, and the longer run after closing lets it go
  // away. CheckShown looks at the whole world, so a panel still showing would be checked again
  // under the next one's name.
  void Open(const std::string& where, const std::function<void()>& open, const std::function<void()>& close) {
    open();
    menu_.Frames(3);
    CheckShown(where);
    close();
    menu_.Frames(40);
  }

  void WalkGame() {
    game::GUIManager& gui = *world().FindObjectOfType<game::GUIManager>();
    CheckShown("HUD");
    // The HUD's lines with each text they take.
    for (TextKey key : {TextKey::GAME_TUTORIAL_1, TextKey::GAME_TUTORIAL_2, TextKey::GAME_TUTORIAL_3,
                        TextKey::GAME_TUTORIAL_4, TextKey::GAME_TUTORIAL_5, TextKey::GAME_TUTORIAL_6,
                        TextKey::SKIN_TUTORIAL_1, TextKey::SKIN_TUTORIAL_2})
      CheckIn("TutorialMessage", MultiLanguages::Text(key), "tutorial line");
    for (TextKey key : {TextKey::START_MESSAGE, TextKey::SPAWN_MESSAGE, TextKey::SHOP_MESSAGE,
                        TextKey::GAME_OVER_MESSAGE})
      CheckIn("MessageText", MultiLanguages::Text(key), "message line");
    // The sample counts have two digits, so the box is tested for that width. Digits and the colon
    // are Neutral and pass in each language.
    CheckIn("TimerText", MultiLanguages::ZOMBIES() + ": 24", "zombie count");
    CheckIn("ScoreText", MultiLanguages::CURRENT_WAVE() + ": 12", "wave");

    auto* weaponShop = Named("WeaponShop_0").GetComponent<game::WeaponShop>();
    Open("weapon shop", [&] { weaponShop->OpenShop(); }, [&] { weaponShop->CloseShop(); });
    auto* plankShop = Named("PlankShop_1").GetComponent<game::PlankShop>();
    // The assertion leaves WalkGame before the lambdas below would call through a null pointer.
    ASSERT_NE(plankShop, nullptr);
    Open("plank shop", [&] { plankShop->OpenShop(); }, [&] { plankShop->CloseShop(); });
    auto* skinsShop = Named("SkinsShop").GetComponent<game::SkinsShop>();
    ASSERT_NE(skinsShop, nullptr);
    Open("upgrade shop", [&] { skinsShop->OpenShop(); }, [&] { skinsShop->CloseShop(); });
    // Opened through its button, so the click path is tested as well as the texts; closing goes
    // straight to the manager.
    Open("pause menu", [&] { EXPECT_EQ(platform::UiSystem::Current()->Click(Named("PauseButton")), ""); },
         [&] { gui.CloseMenu(); });
    Open("death window", [&] { gui.OpenModalWindow(false, MultiLanguages::GAME_OVER_MESSAGE()); },
         [&] { gui.CloseModalWindow(); });
    // OfferText builds the line around a five-digit price, so the box is tried with a long number.
    Open("level-door window", [&] { gui.OpenLevelShopWindow(game::LevelShop::OfferText(12500)); },
         [&] { gui.CloseLevelShopWindow(); });
    for (TextKey key : {TextKey::ERROR_MESSAGE, TextKey::INTERNET_MESSAGE, TextKey::ERROR_SERVER})
      Open("message window", [&] { gui.OpenMessageWindow(false, MultiLanguages::Text(key)); },
           [&] { gui.CloseMessageWindow(); });
    WalkSettings("game");
    for (const char* banner : {"TutorialPanel", "StartPanel", "CompletePanel"})
      Open(banner, [&] { Named(banner).SetActive(true); }, [&] { Named(banner).SetActive(false); });
  }

  testing_support::MenuWorld menu_;
  // A member rather than a local of the test, because Check reads it for the allowed scripts, the
  // label and the wrapping rule.
  int language_ = 0;
};

TEST_F(EveryPanelText, EveryPanelOfBothScenesReadsInEachLanguageAndFitsItsBox) {
  // The money offers show where a host is, so their texts are walked too.
  menu_.bridge().SetHost(platform::HostBridge::Host::Reporting);
  for (language_ = 0; language_ < MultiLanguages::LanguageCount; ++language_) {
    SCOPED_TRACE(std::string(MultiLanguages::Codes[static_cast<size_t>(language_)]));
    // Both preferences are written before the scenes load, so the scenes start with them. With
    // NeedTutorial at 0 the game scene opens without the first-run tutorial.
    platform::Prefs::SetInt("Language", language_);
    platform::Prefs::SetInt("NeedTutorial", 0);
    menu_.Load("MenuScene");
    menu_.Frames(2);
    // If the game ran in another language, the checks would compare its texts with the wrong
    // scripts, so the test stops here.
    ASSERT_EQ(MultiLanguages::GetLanguage(), language_);
    WalkMenu();
    menu_.Load("GameScene");
    menu_.Frames(3);
    WalkGame();
    // A failed ASSERT in a helper leaves only that helper. This check carries the stop up to the
    // test, so the remaining languages are not walked after it.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
