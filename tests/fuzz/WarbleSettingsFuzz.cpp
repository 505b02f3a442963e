// Warble's stored settings as the registry may hold them, of any length and content, and what Warble does
// with them. The input is the stored value. Read as Warble reads it (LoadConfig), it must give a record of
// at least the fixed 60 bytes and a font name of at most 511 characters that ends
// with its terminator inside the record; a fixed part of the present layout is taken as it was stored, an
// older shorter one (or a size word of 0) becomes 60, the older one widened with bytes 42-59 zero. Then Warble's run with those settings walks a score of
// grace notes (one and several before a note, a chord, ledger lines, two layers, one before a rest and one
// at a measure's end): whatever the values, it must keep to the host's rules, and the document is put back
// after each input.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "library/framework/KivDataStore.h"
#include "plugins/warble/Warble.h"
#include "standin/host/Expressions.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"

namespace {

constexpr uint32_t kFixed = WarbleSettings::kFixedSize;
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Warble", "VLCF22100",
                                            2 * WarbleSettings::kMostStoredBytes};

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score()
                          .Measures(2)
                          .Music(1, 1, 1, "g4:d5@1 4:e4@2 g4:g4@3 g8:a5@4 4:c6@5 g4:c4+e4@6 4r@7 2:g4@8")
                          .Music(1, 1, 2, "g4:d4@9 2:c4@10 2r@11")
                          .Music(1, 2, "2.:e4@12 4:f4@13 g4:d5@14"));
  standin::Document& document = kivfuzz::WorldDocument();
  document.Fonts() = {u"Maestro", u"Finale Maestro", u"Times New Roman"};
  standin::PutCategory(document, 4, {.type = 4, .name = u"Expressive Text", .positions = {{1, 3, 0, 2, 0, 0}}});
  standin::PutTextExpression(document, 1, standin::TextExpression(0, 0), u"Stride: ignore grace notes");
  // The user agreed to the store's category for good: the run stores its links without a question.
  standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", "CKAT20054",
                                 {1, 0, 1, 0});
}

void Check(const std::vector<uint8_t>& stored, Warble& warble) {
  WarbleSettings& settings = warble.Settings();
  if (settings.Size() < kFixed + 1) kivfuzz::Broken("a settings record without its font name's terminator");
  const auto* record = reinterpret_cast<const uint8_t*>(settings.Data());
  if (record[settings.Size() - 1] != 0) kivfuzz::Broken("a font name not terminated at the record's end");
  const std::size_t name = std::strlen(reinterpret_cast<const char*>(record + kFixed));
  if (name + kFixed + 1 != settings.Size()) kivfuzz::Broken("a font name that doesn't fill the record");
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name; ++i) characters += (record[kFixed + i] & 0xC0) != 0x80;
  if (characters > WarbleSettings::kMostNameCharacters) kivfuzz::Broken("a font name of more than 511 characters");
  // The size word: 60 for nothing stored, 0 or an older layout; a larger one stays as it was stored.
  // (A stored value of one byte gives the word's low byte, its high byte zero.)
  const uint16_t size = static_cast<uint16_t>((stored.size() > 0 ? stored[0] : 0) |
                                              (stored.size() > 1 ? stored[1] << 8 : 0));
  if (warble.Config().fixedSize != (size > kFixed ? size : kFixed)) kivfuzz::Broken("a size word not as stored");
  if (stored.size() < 3) return;
  const std::size_t kept = std::min<std::size_t>(stored.size(), size == 0 || size >= kFixed ? kFixed : 42);
  // The links of the document's store may replace the four offsets (bytes 6-9, 14-17): the rest is as stored.
  for (std::size_t i = 2; i < kept; ++i) {
    const bool offset = (i >= 6 && i < 10) || (i >= 14 && i < 18);
    if (!offset && record[i] != stored[i]) kivfuzz::Broken("a stored field not taken as it was");
  }
  if (size != 0 && size < kFixed)
    for (std::size_t i = 42; i < kFixed; ++i)
      if (record[i] != 0) kivfuzz::Broken("an older record widened without zeroing bytes 42-59");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  DataStoreForgetPlaces();  // the places of the store's records, found again in the document as it is
  kivfuzz::ReadAndRun<Warble>(kSettings, data, size, Check, [](Warble& warble) {
    const EREGION whole{0, 1, 1, 0, 0, 1, 2, 0x7FFFFFFF};
    kivfuzz::RunOver(warble, whole, whole);
  });
  return 0;
}
