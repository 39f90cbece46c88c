/*
 * Checks the text table: choosing a language by index, looking a text up by key or by name, and
 * filling the numbered places in a text. The current language is one static code string that
 * SetLanguage writes, GetLanguage turns back into an index, and the functions without a language
 * argument read. Tests therefore set the language before they read, and the fixture puts English
 * back afterwards. The index order, from 0 for English to 7 for Chinese, is also the column order
 * of the expected texts.
 */
#include "localization/MultiLanguages.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using game::MultiLanguages;
using game::TextKey;

class MultiLanguagesTest : public ::testing::Test {
 protected:
  // The language is static and would otherwise carry over into whichever test runs next in the
  // process.
  void TearDown() override { MultiLanguages::Language = "en"; }
};

TEST_F(MultiLanguagesTest, SetLanguageTakesIndicesOneToSevenAndEnglishForAnythingElse) {
  // The code is what Language must hold after the call, readBack what GetLanguage must then
  // report. Index 8, one past the end, gives "en" and 0, while 7 is still Chinese.
  struct Case {
    int index;
    const char* code;
    int readBack;
  };
  const Case cases[] = {{0, "en", 0}, {8, "en", 0},  {-1, "en", 0}, {7, "cn", 7},
                        {1, "ru", 1}, {5, "kr", 5}, {100, "en", 0}, {6, "jp", 6}};
  for (const Case& c : cases) {
    // Each case starts from German, so a call that merely ignored a bad index would leave "de"
    // behind and fail.
    MultiLanguages::Language = "de";
    MultiLanguages::SetLanguage(c.index);
    EXPECT_EQ(MultiLanguages::Language, c.code) << "index " << c.index;
    EXPECT_EQ(MultiLanguages::GetLanguage(), c.readBack) << "index " << c.index;
  }
}

TEST_F(MultiLanguagesTest, GetLanguagesNamesTheEightInIndexOrder) {
  const auto names = MultiLanguages::GetLanguages();
  // Each language is named in its own script, and the position in the array is the index
  // SetLanguage takes, so two swapped names fail here too.
  const std::array<std::string, 8> expected = {"English", "Русский", "Español", "Deutsch",
                                               "Português", "한국어", "日本語", "中文"};
  EXPECT_EQ(names, expected);
}

TEST_F(MultiLanguagesTest, TextsFollowTheCurrentLanguageAndAnUnknownCodeGivesEnglish) {
  MultiLanguages::Language = "kr";
  EXPECT_EQ(MultiLanguages::SKIP(), "건너뛰기");
  EXPECT_EQ(MultiLanguages::PAUSE(), "일시 정지");
  MultiLanguages::Language = "de";
  EXPECT_EQ(MultiLanguages::PAUSE(), "Pause");
  MultiLanguages::Language = "cn";
  EXPECT_EQ(MultiLanguages::SHOP_MESSAGE(), "浪潮结束了。 商店的大门再次开放。");
  EXPECT_EQ(MultiLanguages::START_GAME(), "开始游戏");
  // Assigned directly, because SetLanguage stores known codes and could not bring in an unknown
  // one. The failed match shows in both ways of reading: index 0 and the English text.
  MultiLanguages::Language = "CN";  // codes match exactly
  EXPECT_EQ(MultiLanguages::GetLanguage(), 0);
  EXPECT_EQ(MultiLanguages::START_GAME(), "Start game");
  MultiLanguages::Language = "";
  EXPECT_EQ(MultiLanguages::LEVEL_SHOP_MESSAGE(), "Do you want to open a passage to this level for");
}

// The rows known in every language catch a text in the wrong column.
TEST_F(MultiLanguagesTest, RowsKnownInAllEightLanguagesSitInTheirColumns) {
  struct Row {
    TextKey key;
    // Column i belongs to language index i, in the order that GetLanguages gives.
    std::array<const char*, 8> texts;
  };
  const Row rows[] = {
      {TextKey::START_GAME,
       {"Start game", "Играть", "Empezar juego", "Spiel beginnen", "Começar o jogo", "게임을 시작하다",
        "ゲームを始める", "开始游戏"}},
      {TextKey::PAUSE, {"Pause", "Пауза", "Pausa", "Pause", "Pausa", "일시 정지", "一時停止", "暂停"}},
      {TextKey::SHOP_MESSAGE,
       {"The wave is over. The door to the shop is open again.", "Волна закончилась. Дверь в магазин снова открыта.",
        "La oleada ha terminado. La puerta de la tienda está abierta de nuevo.",
        "Die Welle ist vorbei. Die Tür zum Laden ist wieder offen.",
        "A onda acabou. A porta da loja está aberta novamente.", "웨이브가 끝났습니다. 상점 문이 다시 열렸습니다.",
        "波は終わった。 お店への扉がまた開いています。", "浪潮结束了。 商店的大门再次开放。"}},
      // Corrected: Korean and Chinese once read "bucket" and "jump".
      {TextKey::SKIP, {"Skip", "Пропустить", "Omitir", "Überspringen", "Pular", "건너뛰기", "スキップ", "跳过"}},
      {TextKey::LEVEL_SHOP_MESSAGE,
       {"Do you want to open a passage to this level for", "Открыть проход на этот уровень за",
        "¿Quieres abrir un pasaje a este nivel por", "Möchten Sie den Durchgang zu dieser Ebene öffnen für",
        "Você deseja abrir uma passagem para esse nível por", "당신은이 수준으로 통로를 열고 싶습니까",
        "このレベルへの通路を開きますか", "你想打开这个级别的通道吗"}},
      {TextKey::NO, {"No", "Нет", "No", "Nein", "Não", "아니요", "いいえ", "否"}},
      // Corrected: the Chinese once read "enemies".
      {TextKey::ZOMBIES, {"Zombies", "Зомби", "Zombies", "Zombies", "Zumbis", "좀비", "ゾンビ", "僵尸"}},
      // Corrected: the Chinese once read "off", "ratio" and "afterwards".
      {TextKey::CLOSE, {"Close", "Закрыть", "Cerrar", "Schließen", "Fechar", "닫기", "閉じる", "关闭"}},
      {TextKey::RATE_YES, {"Rate", "Оценить", "Valorar", "Bewerten", "Avaliar", "평가하기", "評価する", "去评分"}},
      {TextKey::RATE_LATER, {"Later", "Позже", "Más tarde", "Später", "Mais tarde", "나중에", "あとで", "以后再说"}},
      // Corrected: the revival costs no money; it lets the player earn more.
      {TextKey::RESTART_GAME,
       {"Revive and earn more money", "Воскреснуть и заработать ещё", "Revivir y ganar más dinero",
        "Wiederbeleben und mehr Geld verdienen", "Reviver e ganhar mais dinheiro", "부활해서 돈 더 벌기",
        "復活してもっと稼ごう", "复活(为了赚取更多的金钱)"}},
      {TextKey::CURRENT_WAVE, {"Wave", "Волна", "Oleada", "Welle", "Onda", "웨이브", "波", "波"}},
  };
  for (const Row& row : rows) {
    for (int language = 0; language < 8; ++language) {
      // The text is read through the current language and not by an explicit index, so the step
      // from index to code and back to a column is tested together with the table.
      MultiLanguages::SetLanguage(language);
      EXPECT_EQ(MultiLanguages::Text(row.key), row.texts[static_cast<size_t>(language)])
          << MultiLanguages::KeyName(row.key) << " in " << MultiLanguages::Codes[static_cast<size_t>(language)];
    }
  }
}

TEST_F(MultiLanguagesTest, EveryKeyHasATextInEveryLanguageAndIsFoundByName) {
  // A lower bound, so new keys can be added without touching this line.
  ASSERT_GE(MultiLanguages::KeyCount, 93);  // the first release's 50, the settings screen's, the shops' and items'
  for (int k = 0; k < MultiLanguages::KeyCount; ++k) {
    // The cast relies on the keys being numbered without gaps from 0 to KeyCount - 1.
    const auto key = static_cast<TextKey>(k);
    const std::string_view name = MultiLanguages::KeyName(key);
    // Going from key to name and back also catches two keys that share a name, since the search
    // could return just one of them.
    EXPECT_EQ(MultiLanguages::FindKey(name), key) << name;
    for (int language = 0; language < 8; ++language) {
      const std::string& text = MultiLanguages::Text(key, language);
      EXPECT_FALSE(text.empty()) << name << " in language " << language;
    }
  }
  // Names are matched with their case, and a name that is not found gives an empty result instead
  // of some default key.
  EXPECT_FALSE(MultiLanguages::FindKey("start_game"));
  // The form with an index does not depend on the current language, which is English here while
  // the text is Chinese.
  EXPECT_EQ(MultiLanguages::Text(TextKey::CLOSE, 7), "关闭");
  EXPECT_EQ(MultiLanguages::Text(TextKey::PLANK_4, 0), "Metal armored");
}

TEST_F(MultiLanguagesTest, FormatFillsEachPlaceInEveryLanguage) {
  for (int language = 0; language < 8; ++language) {
    MultiLanguages::SetLanguage(language);
    const std::string shoot = MultiLanguages::Format(TextKey::HINT_SHOOT, {"LMB", "RMB", "R"});
    // A brace left in the result would mean a place that got no argument.
    EXPECT_EQ(shoot.find('{'), std::string::npos) << shoot;
    EXPECT_LT(shoot.find("LMB"), shoot.find("RMB")) << shoot;
    // "RMB" itself begins with an R, so the search for the single key starts three characters
    // later, past that word. Together the two comparisons hold the order shoot, aim, reload in
    // every language.
    EXPECT_LT(shoot.find("RMB"), shoot.find("R", shoot.find("RMB") + 3)) << shoot;
    const std::string nail = MultiLanguages::Format(TextKey::GAME_TUTORIAL_3_KEYS, {"E"});
    EXPECT_NE(nail.find('E'), std::string::npos) << nail;
    EXPECT_EQ(nail.find('{'), std::string::npos) << nail;
  }
  // The loop ends in Chinese, and the text expected below is the English one.
  MultiLanguages::SetLanguage(0);
  // A place with no argument stays as written.
  EXPECT_EQ(MultiLanguages::Format(TextKey::HINT_SHOOT, {"LMB"}), "LMB: shoot    {1}: aim    {2}: reload");
}

}  // namespace
