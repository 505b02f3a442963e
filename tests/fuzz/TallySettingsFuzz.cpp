// Tally's stored settings as the registry may hold them, of any length and content, and what Tally does with
// them. The input is the stored value. Read as Tally reads it (LoadConfig: the present 324-byte record, or an
// older one brought up to date), it must give one of the eight modes and texts that end within their fields;
// a record of the present size with a valid mode and justification is taken as it was stored up to its texts.
// Then Tally's Go with those settings runs over a score of two staves with repeated measures, two number
// regions and the category 4 that "Meas Nums" is made from: whatever the values, it must keep to the host's
// rules, and it is put back after each input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/base/KivErrors.h"
#include "plugins/tally/Tally.h"
#include "standin/host/Expressions.h"
#include "standin/host/NumberRegions.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"

namespace {

constexpr std::size_t kRecord = sizeof(TallyConfig);
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Tally", "VLCF20100", 2 * kRecord};

void Furnish() {
  standin::Score score;
  score.Staves(2).Measures(8).Time(4, 4);
  for (int m = 1; m <= 8; ++m) {
    score.Music(1, m, m == 5 ? "1:c5" : "4:g4 4:a4 2:b4");
    if (m != 3) score.Music(2, m, "1:c3");
  }
  kivfuzz::ScoreWorld(score);
  standin::Document& document = kivfuzz::WorldDocument();
  standin::PutCategory(document, 4, {.type = 4, .name = u"Expressive Text"});
  standin::PutNumberRegion(document, 1, 1, 4);
  standin::PutNumberRegion(document, 2, 4, 9, 10);
}

void Check(const std::vector<uint8_t>& stored, const Tally& tally) {
  const TallyConfig& read = tally.Config();
  if (read.mode < kTallyCreateOrExtend || read.mode > kTallyScoreToParts) kivfuzz::Broken("a mode not of the eight");
  if (read.prefix[TallyConfig::kTextUnits - 1] != 0 || read.suffix[TallyConfig::kTextUnits - 1] != 0)
    kivfuzz::Broken("a text that doesn't end within its field");
  TallyConfig asStored{};
  if (stored.size() < kRecord) return;
  std::memcpy(&asStored, stored.data(), kRecord);
  if (asStored.mode < kTallyCreateOrExtend || asStored.mode > kTallyScoreToParts || asStored.justification == 0)
    return;
  if (std::memcmp(&asStored, &read, offsetof(TallyConfig, prefix)) != 0)
    kivfuzz::Broken("a record of the present size not taken as it was stored");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::ReadAndRun<Tally>(kSettings, data, size, Check, [](Tally& tally) {
    kivfuzz::RunOver(tally, EREGION{0, 1, 1, 0, 0, 2, 7, 0x7FFFFFFF}, EREGION{0, 1, 1, 0, 0, 2, 8, 0x7FFFFFFF});
  });
  return 0;
}
