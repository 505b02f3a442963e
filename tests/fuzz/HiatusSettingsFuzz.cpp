// Hiatus's stored settings (any bytes, of any length) through what Hiatus does with them, as the user meets
// it: the input is the stored value. Its Settings dialog opens filled from them and the user presses OK
// (the settings stored again, and copied into the document's options when they ask it; Cancel when the
// host keeps the dialog open for a field out of its range); then, from the
// stored value again, Create and Force Create run with them; each on a fresh copy of a score of eight
// measures of 4/4 (music in the third and sixth, an empty run on either side) selected from the second to
// the eighth. Whatever the settings, the host's rules hold, and a run that keeps no edit leaves the
// document as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/windows.h"
#include "standin/host/DialogUser.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/StoredSettings.h"
#include "tests/fuzz/PlugInRuns.h"

namespace {

constexpr uint16_t kDialog = 21700;
constexpr kivfuzz::StoredSettings kStored{"Software\\VLM\\Finale Plugin Prefs\\Hiatus", "VLCF21700", 128};
constexpr uint16_t kSettings = 0, kCreate = 1, kForceCreate = 2;

void Furnish() {
  kivfuzz::ScoreWorld(
      standin::Score().Staves(2).Measures(8).Time(4, 4).Music(1, 3, "1:c5@1").Music(2, 6, "2:e3@2 2r@3"));
  standin::Document& document = kivfuzz::WorldDocument();
  document.Select(standin::ParseSelection(document, "1:2.0-2:8.end"));
  kivfuzz::PlugIn();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  const std::vector<uint8_t> stored = kStored.Of(data, size);
  for (uint16_t item : {kSettings, kCreate, kForceCreate}) {
    {
      kivfuzz::DocumentCopy copy;
      kStored.Store(stored);
      // OK; when the host keeps the dialog open (a field out of its range, named in an alert), Cancel.
      if (item == kSettings)
        kivfuzz::World().TheUser().OnDialog(kDialog, [](standin::DialogUser& d) {
          d.Press(IDOK);
          if (d.IsOpen()) d.Press(IDCANCEL);
        });
      kivfuzz::ChooseItem(item, false, kDialog, false);
      kivfuzz::CheckRun(copy);
    }
    kivfuzz::EndRun();
  }
  return 0;
}
