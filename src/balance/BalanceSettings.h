#pragma once
// The balance tables: zombies per wave, money, damage and health factors per
// wave and per level, item prices, plank hit points and prices. They are read
// once per application run from the balance file, downloaded from the content
// server on a local-area network or else taken from the built-in copy, and
// then stay unchanged for the rest of the process.
//
// Main thread only. The download blocks the calling thread (within the web
// request's bounds).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/data/XmlDocument.h"

namespace game {

struct Wave {
  int id = 0;
  float moneyMultiplier = 0;
  float damageMultiplier = 0;
  float healthMultiplier = 0;
  std::array<int, 3> zombies{};  // zombies of kind 1, 2 and 3

  static void Reflect(platform::Reflector<Wave>& r);
};

struct Level {
  int id = 0;
  float moneyMultiplier = 0;
  float damageMultiplier = 0;
  float healthMultiplier = 0;

  static void Reflect(platform::Reflector<Level>& r);
};

struct Item {
  int id = 0;
  int priceItem = 0;
  int priceUnit = 0;

  static void Reflect(platform::Reflector<Item>& r);
};

struct Plank {
  int id = 0;
  int plankHP = 0;
  int plankPrice = 0;

  static void Reflect(platform::Reflector<Plank>& r);
};

class BalanceSettings {
 public:
  /// Records in file order; duplicates are kept and the last one wins in lookups.
  static inline std::vector<Wave> waves;
  static inline std::vector<Level> levels;
  static inline std::vector<Item> items;
  static inline std::vector<Plank> planks;
  /// The accepted balance document and the built-in copy's text once loaded
  /// (read only while empty: a test sets it to stand for a broken built-in copy).
  static inline platform::XmlDocument xmlDoc;
  static inline std::string textXml;
  static constexpr std::string_view fileName = "balancesettings-2.0.xml";
  /// Where the download comes from; set by LoadXML from the setting
  /// `content_server` (empty when there is no server).
  static inline std::string fileUrl;

  /// Loads the balance file and appends its records to the tables. A download
  /// that fails or does not hold a complete balance document falls back to the
  /// built-in copy; false only when the built-in copy fails too, and then the
  /// tables are left as they were.
  static bool GetSettings();

  /// Zombies of kind `type` + 1 in wave record `index`; 0 (and one log line)
  /// for a type outside 0..2 or a wave id without a record.
  static int GetZombiesSettings(int index, int type);
  /// Wave record: 0 money, 1 damage, 2 health multiplier; any other type 1;
  /// a missing record 0.
  static float GetMultiplierSettings(int index, int type);
  /// Level record, typed as GetMultiplierSettings.
  static float GetLevelSettings(int index, int type);
  /// Item record: 0 priceItem, 1 priceUnit; any other type 1; a missing record 0.
  static int GetItemsSettings(int index, int type);
  /// Plank record: 0 plankHP, 1 plankPrice; any other type 1; a missing record 0.
  static int GetPlanksSettings(int index, int type);

  /// The four kinds of record read from one balance document.
  struct Tables {
    std::vector<Wave> waves;
    std::vector<Level> levels;
    std::vector<Item> items;
    std::vector<Plank> planks;
  };
  /// Reads a parsed document into `out` and checks it: the document element is
  /// "Balance", every record has its id and values, numbers parse (with a
  /// decimal point, whatever the locale), multipliers are finite and not
  /// negative, counts, prices and hit points are not negative, zombie types are
  /// 0..2, and wave records 0 to 10 are all there. False with the reason otherwise.
  static bool ReadDocument(const platform::XmlDocument& document, Tables& out, std::string& error);

  /// The download address for a content server's base address ("" for none).
  static std::string UrlFor(std::string_view contentServer);
  /// Whether the balance file may be downloaded now: a content server is set and
  /// the device is on a local-area network.
  static bool CanDownload();

  /// Tests only: empties the tables and the documents.
  static void ResetForTest();

 private:
  static bool LoadXML(Tables& accepted);
  static void ReadXML(Tables&& accepted);
};

}  // namespace game
