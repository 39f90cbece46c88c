/*
 * Checks how the balance tables are filled from XML, how lookups answer, and which copy of the
 * document is used. BalanceSettings keeps its tables, text and address in static members, so the
 * fixture resets them around each test and puts the shared settings back afterwards. Lookup tests
 * put their own text in textXml and call GetSettings; refusal tests go through ReadDocument
 * directly, where the reason can be read. The download tests run a local HTTP server and tell the
 * copies apart by the number of kind 1 zombies in wave 1. A download that fails must still leave
 * GetSettings successful, with the built-in tables loaded.
 */
#include "balance/BalanceSettings.h"

#include <gtest/gtest.h>

#include "platform/device/Device.h"

#include <atomic>
#include <mutex>
#include <string>

#include "platform/TestSupport.h"
#include "platform/core/Resources.h"
#include "platform/net/LoopbackServer.h"
#include "platform/settings/Settings.h"

namespace {

using game::BalanceSettings;
using platform::Settings;

// A complete balance document: wave records 0 to 10 (wave i has i + 1 zombies
// of kind 1), then `extra` records.
std::string Document(const std::string& extra = "", int leaveOutWave = -1) {
  // The loop writes each record with the same multipliers and only the count varies, so a
  // looked-up count tells which wave answered: wave 4 gives 5.
  std::string text = "<?xml version=\"1.0\"?>\n<Balance>\n";
  for (int id = 0; id <= 10; ++id) {
    // The default of -1 equals no id, so nothing is left out unless a test asks for a gap.
    if (id == leaveOutWave) continue;
    text += "<wave id=\"" + std::to_string(id) +
            "\"><moneyMultiplier>1.5</moneyMultiplier><damageMultiplier>1.25</damageMultiplier>"
            "<healthMultiplier>2</healthMultiplier><zombies><zombie type=\"0\" count=\"" +
            std::to_string(id + 1) + "\"/></zombies></wave>\n";
  }
  // The extra records come after the loop's own, so an extra record with an id from 0 to 10 is the
  // later duplicate, the one that lookups prefer.
  return text + extra + "</Balance>\n";
}

// Wave 1, kind 1 of a document: 2 in Document(), 42 in what the test server serves.
constexpr const char* Wave1Of42 =
    "<wave id=\"1\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
    "<healthMultiplier>1</healthMultiplier><zombies><zombie type=\"0\" count=\"42\"/></zombies></wave>";

// Reads the built-in resource into tables of its own, so the expected count doesn't come from the
// lookups under test. The download tests can tell the two copies apart only while this count
// differs from the server's 42.
int BuiltInWave1Kind1() {
  platform::XmlDocument document;
  EXPECT_TRUE(document.Parse(*platform::BuiltInResources::Find(BalanceSettings::fileName)));
  BalanceSettings::Tables tables;
  std::string error;
  EXPECT_TRUE(BalanceSettings::ReadDocument(document, tables, error)) << error;
  // Takes the first record of wave 1 while the game's lookup takes the last; the two agree as long
  // as the built-in copy has a single wave 1.
  for (const game::Wave& wave : tables.waves)
    if (wave.id == 1) return wave.zombies[0];
  // The reader refuses negative counts, so -1 can't be mistaken for a real one.
  return -1;
}

class BalanceSettingsTest : public ::testing::Test {
 protected:
  // Settings are shared by the whole process, so the old values are saved before the first change.
  // Tests that want a download call Set again with their own server.
  void SetUp() override {
    BalanceSettings::ResetForTest();
    oldServer_ = Settings::Current().Get("content_server");
    oldNetwork_ = Settings::Current().Get("network");
    Set("", "auto");
  }
  // Also removes the interface probe, which one test replaces; left in place, it would decide the
  // network for later tests that use "auto".
  void TearDown() override {
    Set(oldServer_, oldNetwork_);
    platform::Device::Instance().SetInterfaceProbe({});
    BalanceSettings::ResetForTest();
  }
  // The network choice goes both to the settings and to the device, and the two must agree.
  // Settings reports success with a false result, the device with true. A failed ASSERT leaves
  // only this function, not the test that called it.
  static void Set(const std::string& server, const std::string& network) {
    ASSERT_FALSE(Settings::Current().Set("content_server", server));
    ASSERT_FALSE(Settings::Current().Set("network", network));
    ASSERT_TRUE(platform::Device::Instance().SetNetworkSetting(network));
  }
  // Runs a text through the parser and the reader without GetSettings. Text that isn't well-formed
  // gets the reason "parse", which keeps it apart from the reasons ReadDocument gives for
  // well-formed text.
  static bool Read(const std::string& text, std::string& error) {
    platform::XmlDocument document;
    if (!document.Parse(text)) {
      error = "parse";
      return false;
    }
    BalanceSettings::Tables tables;
    return BalanceSettings::ReadDocument(document, tables, error);
  }

  testing_support::LogCapture log_;
  // The values found by SetUp, which TearDown puts back.
  std::string oldServer_, oldNetwork_;
};

// Checks the shipped numbers rather than the code: a change to the built-in document that leaves a
// gap or flattens the curve fails here.
TEST_F(BalanceSettingsTest, BuiltInCopyHoldsEveryRecordTheGameLooksUpOnAFairCurve) {
  ASSERT_TRUE(BalanceSettings::GetSettings());
  EXPECT_TRUE(BalanceSettings::xmlDoc.HasChildNodes());
  EXPECT_EQ(BalanceSettings::fileUrl, "");

  // The tutorial wave: two tutorial spawners of kind 1, one zombie each.
  EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 0), 2);
  // The second argument counts the kinds from 0, so 1 and 2 ask for kinds 2 and 3.
  EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 1), 0);
  EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 2), 0);
  // Starting from 0 means wave 1 must have at least one zombie. The total must rise with each
  // wave, while the health multiplier may stay level but not drop.
  int lastTotal = 0;
  float lastHealth = 0;
  for (int wave = 1; wave <= 10; ++wave) {
    // Only the sum over the three kinds has to grow; a single kind may shrink from one wave to the
    // next.
    const int total = BalanceSettings::GetZombiesSettings(wave, 0) + BalanceSettings::GetZombiesSettings(wave, 1) +
                      BalanceSettings::GetZombiesSettings(wave, 2);
    EXPECT_GT(total, lastTotal) << "wave " << wave;
    // Multiplier type 0 is money, 1 is damage and 2 is health.
    EXPECT_GE(BalanceSettings::GetMultiplierSettings(wave, 2), lastHealth) << "wave " << wave;
    lastTotal = total;
    lastHealth = BalanceSettings::GetMultiplierSettings(wave, 2);
  }
  // Levels 0 to 4 of the house; later levels pay and hit harder.
  for (int level = 0; level <= 4; ++level)
    for (int type = 0; type < 3; ++type) EXPECT_GT(BalanceSettings::GetLevelSettings(level, type), 0);
  // The comparison starts with level 2 against level 1. Level 0 only has to be positive and may
  // lie above level 1.
  for (int type = 0; type < 3; ++type)
    for (int level = 2; level <= 4; ++level)
      EXPECT_GT(BalanceSettings::GetLevelSettings(level, type), BalanceSettings::GetLevelSettings(level - 1, type));
  // Every item of the catalogue has a record; the first money buys a weapon.
  bool affordable = false;
  // The items table is searched directly because GetItemsSettings answers 0 for a missing record,
  // which would look the same as an item with a price of 0.
  for (int item : {1, 2, 3, 5, 7, 9, 13, 15, 17, 19, 21, 23, 31}) {
    EXPECT_TRUE(std::any_of(BalanceSettings::items.begin(), BalanceSettings::items.end(),
                            [&](const game::Item& i) { return i.id == item; }))
        << "item " << item;
    const int price = BalanceSettings::GetItemsSettings(item, 0);
    // A price of 0 doesn't count as affordable, and neither does item 31, the first-aid kit, since
    // it is no weapon. One other item from 1 to 500 is enough.
    affordable = affordable || (price > 0 && price <= 500 && item != 31);
  }
  EXPECT_TRUE(affordable);
  EXPECT_GT(BalanceSettings::GetItemsSettings(31, 1), 0);  // a first-aid kit costs something
  // Plank kinds 0 to 4 grow stronger and dearer; kind 0 is free.
  EXPECT_EQ(BalanceSettings::GetPlanksSettings(0, 1), 0);
  // Type 0 is hit points and type 1 is the price. Both must rise strictly, so with kind 0 free,
  // kind 1 costs at least 1.
  for (int kind = 1; kind <= 4; ++kind) {
    EXPECT_GT(BalanceSettings::GetPlanksSettings(kind, 0), BalanceSettings::GetPlanksSettings(kind - 1, 0));
    EXPECT_GT(BalanceSettings::GetPlanksSettings(kind, 1), BalanceSettings::GetPlanksSettings(kind - 1, 1));
  }

  // Reading again appends a second copy; lookups are unchanged.
  const size_t waves = BalanceSettings::waves.size();
  // There is no ResetForTest before this second read, so the tables keep the first copy. Lookups
  // take the last duplicate, which is an identical record here.
  ASSERT_TRUE(BalanceSettings::GetSettings());
  EXPECT_EQ(BalanceSettings::waves.size(), 2 * waves);
  EXPECT_EQ(BalanceSettings::GetZombiesSettings(0, 0), 2);
}

TEST_F(BalanceSettingsTest, LookupsTakeTheLastDuplicateAndAnswerUnknownTypesAndMissingRecords) {
  // Text placed in textXml before GetSettings is what gets read. The extra records cover a second
  // wave 3, a wave without a zombies element, a zombie type given twice, spaces around a number
  // and an element the reader doesn't know.
  BalanceSettings::textXml = Document(
      "<wave id=\"3\"><moneyMultiplier>3.5</moneyMultiplier><damageMultiplier>0.25</damageMultiplier>"
      "<healthMultiplier>4</healthMultiplier><zombies><zombie type=\"1\" count=\"9\"/>"
      "<zombie type=\"2\" count=\"5\"/><zombie type=\"2\" count=\"6\"/></zombies></wave>\n"
      "<wave id=\"11\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
      "<healthMultiplier>1</healthMultiplier></wave>\n"
      "<item id=\"5\"><priceItem>450</priceItem><priceUnit>60</priceUnit></item>\n"
      "<plank id=\"2\"><plankHP>380</plankHP><plankPrice>2000</plankPrice></plank>\n"
      "<level id=\"2\"><moneyMultiplier> 1.25 </moneyMultiplier><damageMultiplier>1.5</damageMultiplier>"
      "<healthMultiplier>1.75</healthMultiplier></level>\n"
      "<ignored id=\"1\"/>");
  // Succeeds although the document has an unknown element and wave 11 has no zombies: neither
  // makes a document invalid.
  ASSERT_TRUE(BalanceSettings::GetSettings());

  // Counts and multipliers share one table as doubles. The fractions used, such as 0.25 and 1.75,
  // are exact in binary, so widening from float adds no error.
  struct Case {
    const char* what;
    double got;
    double expected;
  };
  using B = BalanceSettings;
  // An unknown type is answered before the record is looked for: wave 99 with type 3 gives 1, but
  // with type 0 gives 0. Zombie counts differ and give 0 for an unknown type. A later duplicate
  // replaces the whole record: the first wave 3 has 4 zombies of kind 1, yet the answer is 0
  // because the second one lists none.
  const Case cases[] = {
      {"second wave 3 wins: kind 1", static_cast<double>(B::GetZombiesSettings(3, 0)), 0},
      {"second wave 3 wins: kind 2", static_cast<double>(B::GetZombiesSettings(3, 1)), 9},
      {"later zombie of a type wins", static_cast<double>(B::GetZombiesSettings(3, 2)), 6},
      {"second wave 3 wins: money", B::GetMultiplierSettings(3, 0), 3.5},
      {"second wave 3 wins: damage", B::GetMultiplierSettings(3, 1), 0.25},
      {"second wave 3 wins: health", B::GetMultiplierSettings(3, 2), 4},
      {"first copy of wave 4", static_cast<double>(B::GetZombiesSettings(4, 0)), 5},
      {"wave without zombies: kind 1", static_cast<double>(B::GetZombiesSettings(11, 0)), 0},
      {"wave without zombies: kind 3", static_cast<double>(B::GetZombiesSettings(11, 2)), 0},
      {"zombie type outside the kinds", static_cast<double>(B::GetZombiesSettings(1, 3)), 0},
      {"no such wave: zombies", static_cast<double>(B::GetZombiesSettings(12, 0)), 0},
      {"wave multiplier, unknown type", B::GetMultiplierSettings(4, 7), 1},
      {"wave multiplier, negative type", B::GetMultiplierSettings(4, -1), 1},
      {"no such wave: multiplier", B::GetMultiplierSettings(99, 0), 0},
      {"no such wave, unknown type", B::GetMultiplierSettings(99, 3), 1},
      {"level money, trimmed text", B::GetLevelSettings(2, 0), 1.25},
      {"level health", B::GetLevelSettings(2, 2), 1.75},
      {"level, unknown type", B::GetLevelSettings(2, 3), 1},
      {"no such level", B::GetLevelSettings(0, 1), 0},
      {"item price", static_cast<double>(B::GetItemsSettings(5, 0)), 450},
      {"item unit price", static_cast<double>(B::GetItemsSettings(5, 1)), 60},
      {"item type 2", static_cast<double>(B::GetItemsSettings(5, 2)), 1},
      {"missing item: price", static_cast<double>(B::GetItemsSettings(99, 0)), 0},
      {"missing item: unit", static_cast<double>(B::GetItemsSettings(99, 1)), 0},
      {"missing item: type 2", static_cast<double>(B::GetItemsSettings(99, 2)), 1},
      {"plank hit points", static_cast<double>(B::GetPlanksSettings(2, 0)), 380},
      {"plank price", static_cast<double>(B::GetPlanksSettings(2, 1)), 2000},
      {"plank, unknown type", static_cast<double>(B::GetPlanksSettings(2, -4)), 1},
      {"missing plank", static_cast<double>(B::GetPlanksSettings(0, 0)), 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.expected) << c.what;
  // Loading keeps duplicates: 11 records from Document, the second wave 3 and wave 11 make 13.
  EXPECT_EQ(BalanceSettings::waves.size(), 13u);
  // Index 3 is the wave 3 written by the loop. Ids 0 to 10 fill indexes 0 to 10, so the first
  // extra record, the other wave 3, lands at index 11.
  EXPECT_EQ(BalanceSettings::waves[3].id, 3);  // file order is kept
  EXPECT_EQ(BalanceSettings::waves[11].id, 3);
}

TEST_F(BalanceSettingsTest, IncompleteOrMalformedDocumentsAreRefusedWithTheirReason) {
  // The reason is only a part of the message that must appear, so the reader may add where the
  // fault lies.
  struct Case {
    std::string text;
    const char* reason;
  };
  // Both tags are renamed so that the text stays well-formed and only the root's name is wrong.
  // The lengths 9 and 10 are those of the opening and the closing tag.
  std::string otherRoot = Document();
  otherRoot.replace(otherRoot.find("<Balance>"), 9, "<Other>");
  otherRoot.replace(otherRoot.find("</Balance>"), 10, "</Other>");
  // From the missing attribute onwards, each case adds one bad record to a complete document, so
  // nothing else can cause the refusal. Numbers must be plain: a decimal comma, "inf" and a minus
  // sign are refused, and 4500000000 doesn't fit a 32-bit integer. Values that do parse are then
  // held against their bounds, some by the smallest step: 10000001 against 10000000.
  const Case cases[] = {
      {"<Balance><wave id=\"0\">", "parse"},
      {otherRoot, "not Balance"},
      {"<html><body>Sign in to the network</body></html>", "not Balance"},
      {Document("", 7), "no wave record 7"},
      {Document("<wave><moneyMultiplier>1</moneyMultiplier></wave>"), "attribute id missing"},
      {Document("<wave id=\"x1\"/>"), "attribute id not a whole number"},
      {Document("<level id=\"1\"><moneyMultiplier>1,5</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier></level>"),
       "moneyMultiplier not a fraction"},
      {Document("<level id=\"1\"><moneyMultiplier>inf</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier></level>"),
       "moneyMultiplier not a fraction"},
      {Document("<level id=\"1\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "</level>"),
       "healthMultiplier missing"},
      {Document("<wave id=\"4\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier><zombies><zombie type=\"3\" count=\"1\"/></zombies></wave>"),
       "zombie type 3"},
      {Document("<wave id=\"4\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier><zombies><zombie type=\"1\" count=\"-2\"/></zombies></wave>"),
       "count not a whole number"},
      {Document("<wave id=\"4\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier><zombies><zombie count=\"2\"/></zombies></wave>"),
       "type missing"},
      {Document("<item id=\"5\"><priceItem>450</priceItem></item>"), "priceUnit missing"},
      {Document("<item id=\"5\"><priceItem>4500000000</priceItem><priceUnit>1</priceUnit></item>"),
       "priceItem not a whole number"},
      {Document("<plank id=\"1\"><plankHP>2.5</plankHP><plankPrice>1</plankPrice></plank>"),
       "plankHP not a whole number"},
      // Well-formed, but absurd: each value has its bound (docs/BALANCE.md).
      {Document("<level id=\"1\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>3.4e38</healthMultiplier></level>"),
       "healthMultiplier 3.4e38 is above the bound 100"},
      {Document("<wave id=\"4\"><moneyMultiplier>100.5</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier></wave>"),
       "moneyMultiplier 100.5 is above the bound 100"},
      {Document("<wave id=\"4\"><moneyMultiplier>1</moneyMultiplier><damageMultiplier>1</damageMultiplier>"
                "<healthMultiplier>1</healthMultiplier><zombies><zombie type=\"0\" count=\"1000000000\"/></zombies>"
                "</wave>"),
       "count 1000000000 is above the bound 1000"},
      {Document("<item id=\"5\"><priceItem>450</priceItem><priceUnit>-60</priceUnit></item>"),
       "priceUnit not a whole number of 0 or more"},
      {Document("<item id=\"5\"><priceItem>10000001</priceItem><priceUnit>1</priceUnit></item>"),
       "priceItem 10000001 is above the bound 10000000"},
      {Document("<plank id=\"1\"><plankHP>1000001</plankHP><plankPrice>1</plankPrice></plank>"),
       "plankHP 1000001 is above the bound 1000000"},
      {Document("<plank id=\"1\"><plankHP>100</plankHP><plankPrice>20000000</plankPrice></plank>"),
       "plankPrice 20000000 is above the bound 10000000"},
  };
  for (const Case& c : cases) {
    // A new string for each case, so that a reason left by the case before can't satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(Read(c.text, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "wanted \"" << c.reason << "\", got \"" << error << "\"";
  }
  std::string error;
  // The counterpart to the refusals: the same document without an extra record is accepted.
  EXPECT_TRUE(Read(Document(), error)) << error;

  // A broken built-in copy is the one failure GetSettings reports; the tables stay empty.
  BalanceSettings::textXml = Document("<item id=\"5\"/>");
  EXPECT_FALSE(BalanceSettings::GetSettings());
  EXPECT_TRUE(BalanceSettings::waves.empty());
  EXPECT_TRUE(BalanceSettings::items.empty());
  EXPECT_FALSE(BalanceSettings::xmlDoc.HasChildNodes());
}

TEST_F(BalanceSettingsTest, DownloadAddressJoinsTheServerAndTheGamesPath) {
  EXPECT_EQ(BalanceSettings::UrlFor(""), "");
  EXPECT_EQ(BalanceSettings::UrlFor("  "), "");
  EXPECT_EQ(BalanceSettings::UrlFor("http://example.test"),
            "http://example.test/games/com.brenvik.vantrel.skorrin/balancesettings-2.0.xml");
  // The slash at the end of the server's address isn't doubled, and the server's own path stays in
  // front of the game's.
  EXPECT_EQ(BalanceSettings::UrlFor("https://example.test/cdn/"),
            "https://example.test/cdn/games/com.brenvik.vantrel.skorrin/balancesettings-2.0.xml");
}

// A server that answers every request with `response` and notes the request lines.
struct RecordingServer {
  // The handler captures this and uses the mutex and the list, so the object has to stay where it
  // was built while the server runs.
  explicit RecordingServer(std::string response)
      : server([this, response](skorrin_test::Connection& c) {
          std::string line = c.ReadRequest();
          {
            // The lock covers only the list and is released before the answer is sent, so a slow
            // client doesn't hold it.
            std::lock_guard lock(mutex);
            requests.push_back(line);
          }
          // Sent after the request is noted: once the client has its answer, the request is
          // already in the list and a test can check it without waiting.
          c.Send(response);
        }) {}
  std::mutex mutex;
  std::vector<std::string> requests;
  // Declared last on purpose. Members are built in order and destroyed in reverse, so the mutex
  // and the list exist before the server can call the handler and outlast it.
  skorrin_test::LoopbackServer server;
};

TEST_F(BalanceSettingsTest, OnALocalNetworkTheServersCopyIsUsed) {
  // The served document has two records for wave 1, with 2 and with 42 zombies; the later one
  // wins, so 42 shows that the server's copy is in use.
  RecordingServer answer(skorrin_test::HttpResponse("200 OK", Document(Wave1Of42)));
  ASSERT_TRUE(answer.server.Listening());
  Set(answer.server.Url(""), "lan");
  ASSERT_TRUE(BalanceSettings::GetSettings());
  EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 0), 42);
  EXPECT_EQ(BalanceSettings::fileUrl, answer.server.Url("/games/com.brenvik.vantrel.skorrin/balancesettings-2.0.xml"));
  std::lock_guard lock(answer.mutex);
  // Exactly one request is expected, and the ASSERT also guards the index on the next check.
  ASSERT_EQ(answer.requests.size(), 1u);
  EXPECT_EQ(answer.requests[0], "GET /games/com.brenvik.vantrel.skorrin/balancesettings-2.0.xml HTTP/1.1");
}

TEST_F(BalanceSettingsTest, WithoutALocalNetworkOrAServerNothingIsDownloaded) {
  // This server works and would deliver 42, so a stray download would show both in the count and
  // in the number of connections.
  RecordingServer answer(skorrin_test::HttpResponse("200 OK", Document(Wave1Of42)));
  ASSERT_TRUE(answer.server.Listening());
  const int builtIn = BuiltInWave1Kind1();
  struct Case {
    std::string server;
    const char* network;
  };
  // With "auto" the device's probe decides; here it sees only a mobile modem.
  platform::Device::Instance().SetInterfaceProbe(
      [] { return std::vector<platform::NetworkInterface>{{"rmnet0", true, false, true}}; });
  const Case cases[] = {{answer.server.Url(""), "mobile"},
                        {answer.server.Url(""), "none"},
                        {answer.server.Url(""), "auto"},
                        {"", "lan"}};
  for (const Case& c : cases) {
    // Without the reset, the next read would append to the tables of the case before, and an old
    // record could answer the lookup.
    BalanceSettings::ResetForTest();
    Set(c.server, c.network);
    ASSERT_TRUE(BalanceSettings::GetSettings()) << c.network;
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 0), builtIn) << c.network;
  }
  // One server stands for the whole table, so a connection made in any of the cases is counted
  // here.
  EXPECT_EQ(answer.server.Connections(), 0);
}

TEST_F(BalanceSettingsTest, AFailedOrRefusedDownloadEndsInTheBuiltInCopy) {
  const int builtIn = BuiltInWave1Kind1();
  // A document that would be accepted and give 42. The error status carries it whole, so only the
  // status can be the ground for refusal; half of it lacks the closing root tag and doesn't parse.
  const std::string full = Document(Wave1Of42);
  struct Case {
    const char* what;
    std::string response;
  };
  const Case cases[] = {
      {"not XML", skorrin_test::HttpResponse("200 OK", "Hello, this is not a balance file")},
      {"a portal page", skorrin_test::HttpResponse("200 OK", "<html><body>Log in</body></html>")},
      {"a truncated file", skorrin_test::HttpResponse("200 OK", full.substr(0, full.size() / 2))},
      {"an error status", skorrin_test::HttpResponse("500 Internal Server Error", full)},
      {"an empty answer", skorrin_test::HttpResponse("200 OK", "")},
  };
  for (const Case& c : cases) {
    BalanceSettings::ResetForTest();
    // A new server for each case makes its connection count belong to that case alone.
    RecordingServer answer(c.response);
    ASSERT_TRUE(answer.server.Listening());
    Set(answer.server.Url(""), "lan");
    ASSERT_TRUE(BalanceSettings::GetSettings()) << c.what;
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 0), builtIn) << c.what;
    // One connection proves that the download was tried, so the built-in count is a real fallback,
    // and that it wasn't tried again.
    EXPECT_EQ(answer.server.Connections(), 1) << c.what;
  }
}

TEST_F(BalanceSettingsTest, AStallingOrSilentServerEndsInTheBuiltInCopy) {
  const int builtIn = BuiltInWave1Kind1();
  skorrin_test::LoopbackServer staller([](skorrin_test::Connection& c) {
    c.ReadRequest();
    // Promises 5000 bytes but sends only the 9 of the opening tag, then holds the connection. The
    // client has a good status and the start of a body that never becomes complete.
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n<Balance>");
    c.Hold(15);
  });
  skorrin_test::SilentListener silent;
  ASSERT_TRUE(staller.Listening());
  ASSERT_TRUE(silent.Listening());
  // Covers a server that stops in the middle of its answer and one that is only a SilentListener.
  // Neither may make GetSettings fail or leave the tables empty.
  for (const std::string& server : {staller.Url(""), silent.Url()}) {
    BalanceSettings::ResetForTest();
    Set(server, "lan");
    ASSERT_TRUE(BalanceSettings::GetSettings()) << server;
    EXPECT_EQ(BalanceSettings::GetZombiesSettings(1, 0), builtIn) << server;
  }
}

}  // namespace
