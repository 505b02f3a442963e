// Roster's set records as the registry, a saved setting or a document may hold them, of any length and
// content, and what Roster does with them. The first byte of an input picks where the rest is stored:
//   0  the configuration ("VLCF" 21600), read for "Configure"
//   1  the payload of a saved setting, read whole as far as its count declares
//   2  the payload of the document's record of staff set 3 (the in-document data store), read for item 3
// Read as Roster reads it, the set record must be one of the present layout whose staff count is that of
// the entries it holds; then the set is written into the host's staff set (the document put back after
// each input): whatever the values, the host's rules hold and no more staves are written than it holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/framework/KivDataStore.h"
#include "plugins/roster/Roster.h"
#include "standin/host/Expressions.h"
#include "standin/host/Staves.h"
#include "standin/host/TextBuilders.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"

namespace {

constexpr char kSection[] = "Software\\VLM\\Finale Plugin Prefs\\Roster";
constexpr kivfuzz::StoredSettings kSettings{kSection, "VLCF21600", 39999};
constexpr char kSavedSettings[] = "Software\\VLM\\Finale Plugin Prefs\\Save Settings";

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score().Staves(4).Measures(2).Music(1, 1, "1").Music(3, 2, "1"));
  standin::Document& document = kivfuzz::WorldDocument();
  standin::PutCategory(document, 40, {.type = 4, .name = u"Vel Plug-In Data"});
  // The user agreed to the store's category for good, and to leave out staves the document lacks.
  for (const char* answer : {"CKAT20054", "CKAT20701"})
    standin::win::RegistrySetValue("Software\\VLM\\Finale Plugin Prefs\\Dont Show Again Alert", answer,
                                   {1, 0, 1, 0});
}

std::u16string Hex(const std::vector<uint8_t>& bytes) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

void Check(Roster& roster) {
  const CfgDataPtr& set = roster.Set();
  if (set.Word(CfgDataPtr::kHeader) != CfgDataPtr::kHeaderSize) kivfuzz::Broken("a set record of another layout");
  if (set.Word(CfgDataPtr::kEntrySizeField) != CfgDataPtr::kEntrySize) kivfuzz::Broken("an entry size not 12");
  if (set.Size() != CfgDataPtr::kHeaderSize + CfgDataPtr::kEntrySize * set.Count())
    kivfuzz::Broken("a staff count other than the entries the record holds");
  if (set.HostSet() < 1 || set.HostSet() > 8) kivfuzz::Broken("a set shown as no host staff set");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  const uint8_t kind = size > 0 ? data[0] % 3 : 0;
  const std::size_t first = size > 0 ? 1 : 0;  // the byte that picks where the rest is stored
  const std::vector<uint8_t> stored = kSettings.Of(data + first, size - first);
  standin::Document& document = kivfuzz::WorldDocument();
  {
    kivfuzz::WorldEdit edit;
    DataStoreForgetPlaces();
    standin::win::RegistryDeleteKey(kSection);
    standin::win::RegistryDeleteKey(kSavedSettings);
    uint16_t item = 0;
    if (kind == 0) {
      kSettings.Store(stored);
    } else if (kind == 1) {
      std::vector<uint8_t> record(160, 0);
      const std::size_t total = 160 + stored.size();
      record[0] = static_cast<uint8_t>(total & 0xFF);
      record[1] = static_cast<uint8_t>(total >> 8);
      record[2] = 160;
      record[8] = 'S';
      record[138] = 1;
      record.insert(record.end(), stored.begin(), stored.end());
      standin::win::RegistrySetValue(kSavedSettings, "VLSC21601", record);
      item = 9;
    } else {
      standin::PutText(document, 41, 41, u"20700:3: " + Hex(stored));
      standin::PutTextExpression(document, 41, standin::TextExpression(41, 40), u"Data for Roster");
      standin::SetStaffList(document, 65502, {2});
      item = 3;
    }
    Roster roster(nullptr, item);
    EREGION whole{0, 1, 1, 0, 0, 4, 2, 0x7FFFFFFF};
    roster.SetRegion(&whole, &whole);
    if (item == 9 && roster.Invoke(&whole, &whole) == 0) kivfuzz::Broken("the saved setting not found");
    roster.LoadConfig();
    Check(roster);
    const int16_t written = roster.ApplySet();
    if (written > 0 && static_cast<uint32_t>(written) > std::max<uint32_t>(roster.Set().Count(), 4))
      kivfuzz::Broken("more staves written than the set holds");
    if (standin::StaffList(document, 0) != std::vector<uint16_t>{1, 2, 3, 4})
      kivfuzz::Broken("the document's own staff order changed");
  }
  kivfuzz::EndRun();
  return 0;
}
