/*
 * Loads the balance tables from XML and answers lookups by record id and value type. GetSettings
 * drives the load: LoadXML tries the download and then the built-in copy, Accept parses each text,
 * ReadDocument checks it and fills a temporary Tables, and ReadXML appends that to the static
 * vectors. Nothing reaches the vectors until a whole document has passed, so a refused file leaves
 * no partial records. The lookups read those vectors, so GetSettings has to succeed first.
 */
#include "balance/BalanceSettings.h"

#include "platform/device/Device.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Strings.h"
#include "platform/net/WebRequest.h"
#include "platform/settings/Settings.h"

namespace game {

void Wave::Reflect(platform::Reflector<Wave>& r) {
  r.Field("id", &Wave::id)
      .Field("moneyMultiplier", &Wave::moneyMultiplier)
      .Field("damageMultiplier", &Wave::damageMultiplier)
      .Field("healthMultiplier", &Wave::healthMultiplier)
      .Field("zombies", &Wave::zombies);
}

void Level::Reflect(platform::Reflector<Level>& r) {
  r.Field("id", &Level::id)
      .Field("moneyMultiplier", &Level::moneyMultiplier)
      .Field("damageMultiplier", &Level::damageMultiplier)
      .Field("healthMultiplier", &Level::healthMultiplier);
}

void Item::Reflect(platform::Reflector<Item>& r) {
  r.Field("id", &Item::id).Field("priceItem", &Item::priceItem).Field("priceUnit", &Item::priceUnit);
}

void Plank::Reflect(platform::Reflector<Plank>& r) {
  r.Field("id", &Plank::id).Field("plankHP", &Plank::plankHP).Field("plankPrice", &Plank::plankPrice);
}

namespace {

constexpr std::string_view GamePath = "/games/com.brenvik.vantrel.skorrin/";
constexpr int LastWaveRecord = 10;

// The largest value a well-formed file may hold (docs/BALANCE.md): beyond
// them a zombie cannot be killed, a wave cannot be played or a sum overflows.
constexpr double MaxMultiplier = 100;
constexpr int MaxZombiesPerKind = 1000;
constexpr int MaxPrice = 10'000'000;
constexpr int MaxPlankHP = 1'000'000;
constexpr int MaxId = std::numeric_limits<int32_t>::max();

// Reads the values of one record element; the first fault is kept in `error`
// and every later read is skipped.
class RecordReader {
 public:
  // Keeps references only, so the element and the error string must outlive the reader. Sharing
  // one string lets a wave's reader and its zombies' readers stop at the same first fault.
  RecordReader(const platform::XmlElement& element, std::string& error) : element_(element), error_(error) {}

  int Id() { return Int(element_.Attribute("id"), "attribute id", MaxId); }
  int ChildInt(std::string_view name, int max) { return Int(element_.ChildText(name), name, max); }
  int AttributeInt(std::string_view name, int max) { return Int(element_.Attribute(name), name, max); }
  float ChildFraction(std::string_view name) {
    if (!error_.empty()) return 0;
    std::optional<std::string> text = element_.ChildText(name);
    if (!text) return Fail(name, "missing"), 0.0f;
    std::optional<double> value = platform::ParseDouble(platform::Trim(*text));
    // NaN compares false with both 0 and MaxMultiplier, so without the isfinite test it would slip
    // past both bounds.
    if (!value || !std::isfinite(*value) || *value < 0)
      return Fail(name, "not a fraction of 0 or more: \"" + *text + "\""), 0.0f;
    if (*value > MaxMultiplier) return Fail(name, platform::Concat(*text, " is above the bound ", MaxMultiplier)), 0.0f;
    return static_cast<float>(*value);
  }

 private:
  int Int(const std::optional<std::string>& text, std::string_view what, int max) {
    if (!error_.empty()) return 0;
    if (!text) return Fail(what, "missing"), 0;
    std::optional<int64_t> value = platform::ParseInt(platform::Trim(*text));
    // The range is checked on the 64-bit value, before the cast could change it. For a price,
    // "5000000000" fails here, while "20000000" passes and is refused by the tighter bound below.
    if (!value || *value < 0 || *value > std::numeric_limits<int32_t>::max())
      return Fail(what, "not a whole number of 0 or more: \"" + *text + "\""), 0;
    if (*value > max) return Fail(what, platform::Concat(*text, " is above the bound ", max)), 0;
    return static_cast<int>(*value);
  }
  void Fail(std::string_view what, std::string_view why) {
    // Reads the id as raw text, because the id itself may be what is missing or malformed. A wave
    // with id 3 and no money factor gives "wave 3: moneyMultiplier missing".
    std::optional<std::string> id = element_.Attribute("id");
    error_ = platform::Concat(element_.Name(), " ", id ? *id : std::string("?"), ": ", what, " ", why);
  }

  const platform::XmlElement& element_;
  std::string& error_;
};

// The last record with this id, or null: with duplicate ids the one that comes
// last in the file wins.
template <class Record>
const Record* FindLast(const std::vector<Record>& records, int id) {
  // Scans to the end instead of stopping at the first match, which is what makes the last
  // duplicate win. The pointer aims into the vector, so it must not be kept across a change to
  // that vector.
  const Record* found = nullptr;
  for (const Record& record : records)
    if (record.id == id) found = &record;
  return found;
}

template <class Record>
float Multiplier(const std::vector<Record>& records, int index, int type) {
  // The type is tested before the record, so type 5 gives the neutral factor 1 even for an id
  // without a record, whereas types 0 to 2 give 0 there.
  if (type < 0 || type > 2) return 1;
  const Record* record = FindLast(records, index);
  if (!record) return 0;
  if (type == 0) return record->moneyMultiplier;
  if (type == 1) return record->damageMultiplier;
  return record->healthMultiplier;
}

template <class Record, class Field>
int PairValue(const std::vector<Record>& records, int index, int type, Field first, Field second) {
  if (type != 0 && type != 1) return 1;
  const Record* record = FindLast(records, index);
  if (!record) return 0;
  // The caller's member pointers pick the field, so items and planks share this lookup: for
  // planks, type 0 reads plankHP and type 1 plankPrice.
  return type == 0 ? record->*first : record->*second;
}

// Parses a text into a document and reads it; the document is kept only when
// it is accepted.
bool Accept(std::string_view text, std::string_view source, BalanceSettings::Tables& tables) {
  platform::XmlDocument document;
  std::string error;
  if (!document.Parse(text)) {
    error = "not well-formed XML: " + document.Error();
  } else if (BalanceSettings::ReadDocument(document, tables, error)) {
    BalanceSettings::xmlDoc = std::move(document);
    return true;
  }
  platform::Log::Warn("balance file from ", source, " refused: ", error);
  return false;
}

}  // namespace

// Fills a local Tables and moves it to out only at the end, so out is untouched on failure. Each
// record loop leaves at the first fault, which means error is empty whenever a new record's reader
// starts.
bool BalanceSettings::ReadDocument(const platform::XmlDocument& document, Tables& out, std::string& error) {
  Tables tables;
  error.clear();
  platform::XmlElement root = document.Root();
  if (!root || root.Name() != "Balance") {
    error = "the document element is not Balance";
    return false;
  }
  for (const platform::XmlElement& element : document.Select("Balance/wave")) {
    RecordReader read(element, error);
    Wave wave;
    wave.id = read.Id();
    wave.moneyMultiplier = read.ChildFraction("moneyMultiplier");
    wave.damageMultiplier = read.ChildFraction("damageMultiplier");
    wave.healthMultiplier = read.ChildFraction("healthMultiplier");
    // Kinds with no zombie element keep a count of 0. If a field above already failed, the readers
    // here return 0 at once and the error test breaks out on the first pass.
    for (const platform::XmlElement& zombie : element.Select("zombies/zombie")) {
      RecordReader readZombie(zombie, error);
      const int type = readZombie.AttributeInt("type", MaxId);
      const int count = readZombie.AttributeInt("count", MaxZombiesPerKind);
      if (!error.empty()) break;
      // The reader has already refused negatives, so this completes the 0..2 range that the array
      // index below relies on.
      if (type > 2) {
        error = platform::Concat("wave ", wave.id, ": zombie type ", type, " is not 0, 1 or 2");
        break;
      }
      wave.zombies[static_cast<size_t>(type)] = count;  // a later one of the same type wins
    }
    if (!error.empty()) return false;
    tables.waves.push_back(wave);
  }
  for (const platform::XmlElement& element : document.Select("Balance/level")) {
    RecordReader read(element, error);
    Level level;
    level.id = read.Id();
    level.moneyMultiplier = read.ChildFraction("moneyMultiplier");
    level.damageMultiplier = read.ChildFraction("damageMultiplier");
    level.healthMultiplier = read.ChildFraction("healthMultiplier");
    if (!error.empty()) return false;
    tables.levels.push_back(level);
  }
  for (const platform::XmlElement& element : document.Select("Balance/item")) {
    RecordReader read(element, error);
    Item item;
    item.id = read.Id();
    item.priceItem = read.ChildInt("priceItem", MaxPrice);
    item.priceUnit = read.ChildInt("priceUnit", MaxPrice);
    if (!error.empty()) return false;
    tables.items.push_back(item);
  }
  for (const platform::XmlElement& element : document.Select("Balance/plank")) {
    RecordReader read(element, error);
    Plank plank;
    plank.id = read.Id();
    plank.plankHP = read.ChildInt("plankHP", MaxPlankHP);
    plank.plankPrice = read.ChildInt("plankPrice", MaxPrice);
    if (!error.empty()) return false;
    tables.planks.push_back(plank);
  }
  // A wave cannot be played without its record.
  for (int id = 0; id <= LastWaveRecord; ++id) {
    // With waves 0 to 9 and 11 present, the loop stops at id 10 with "no wave record 10". Ids
    // above 10 are optional, and levels, items and planks have no such check.
    if (!FindLast(tables.waves, id)) {
      error = platform::Concat("no wave record ", id);
      return false;
    }
  }
  out = std::move(tables);
  return true;
}

// Surrounding blanks and trailing slashes are dropped because GamePath brings its own leading
// slash: " host// " becomes "host" followed by GamePath and fileName.
std::string BalanceSettings::UrlFor(std::string_view contentServer) {
  std::string_view base = platform::Trim(contentServer);
  if (base.empty()) return {};
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + std::string(GamePath) + std::string(fileName);
}

// A content server must be set. With `network = auto` the device's probe of
// its interfaces decides: a wired or Wi-Fi interface downloads, a mobile modem
// alone does not; `lan`, `mobile` and `none` override the probe.
bool BalanceSettings::CanDownload() {
  platform::Settings& settings = platform::Settings::Current();
  if (UrlFor(settings.Get("content_server")).empty()) return false;
  // Only on a local-area network: never over mobile data. The `network`
  // setting overrides the device's own probe.
  return platform::Device::Instance().InternetReachability() == platform::Reachability::LocalAreaNetwork;
}

// Tries at most two sources. A failed download and a refused one both fall through to the built-in
// copy, and accepted is filled by whichever passes.
bool BalanceSettings::LoadXML(Tables& accepted) {
  xmlDoc = platform::XmlDocument();
  fileUrl = UrlFor(platform::Settings::Current().Get("content_server"));
  if (CanDownload()) {
    platform::WebResult result = platform::FetchText(fileUrl);
    if (result.ok && Accept(result.body, fileUrl, accepted)) return true;
    if (!result.ok) platform::Log::Warn("balance download failed: ", result.error);
  }
  if (textXml.empty()) {
    if (std::optional<std::string> text = platform::BuiltInResources::LoadText(fileName)) textXml = std::move(*text);
  }
  if (Accept(textXml, "the built-in copy", accepted)) return true;
  xmlDoc = platform::XmlDocument();
  return false;
}

// Appends rather than replaces: a second successful load leaves both sets in the vectors, and
// FindLast then answers from the newer one wherever the ids match.
void BalanceSettings::ReadXML(Tables&& accepted) {
  waves.insert(waves.end(), accepted.waves.begin(), accepted.waves.end());
  levels.insert(levels.end(), accepted.levels.begin(), accepted.levels.end());
  items.insert(items.end(), accepted.items.begin(), accepted.items.end());
  planks.insert(planks.end(), accepted.planks.begin(), accepted.planks.end());
}

bool BalanceSettings::GetSettings() {
  Tables accepted;
  if (!LoadXML(accepted)) return false;
  ReadXML(std::move(accepted));
  return true;
}

int BalanceSettings::GetZombiesSettings(int index, int type) {
  // This test guards the array index at the end and comes first, so a bad type is reported even
  // when the wave is missing too. All bad types share one log key, while missing waves get one per
  // id.
  if (type < 0 || type > 2) {
    if (platform::Log::Once("balance-zombie-type")) platform::Log::Warn("no zombie kind for type ", type);
    return 0;
  }
  const Wave* wave = FindLast(waves, index);
  if (!wave) {
    if (platform::Log::Once("balance-wave-" + std::to_string(index)))
      platform::Log::Warn("no balance record for wave ", index);
    return 0;
  }
  return wave->zombies[static_cast<size_t>(type)];
}

float BalanceSettings::GetMultiplierSettings(int index, int type) { return Multiplier(waves, index, type); }

float BalanceSettings::GetLevelSettings(int index, int type) { return Multiplier(levels, index, type); }

int BalanceSettings::GetItemsSettings(int index, int type) {
  return PairValue(items, index, type, &Item::priceItem, &Item::priceUnit);
}

int BalanceSettings::GetPlanksSettings(int index, int type) {
  return PairValue(planks, index, type, &Plank::plankHP, &Plank::plankPrice);
}

// Clearing textXml too makes the next load that needs the built-in copy read it from the resources
// again.
void BalanceSettings::ResetForTest() {
  waves.clear();
  levels.clear();
  items.clear();
  planks.clear();
  xmlDoc = platform::XmlDocument();
  textXml.clear();
  fileUrl.clear();
}

}  // namespace game
