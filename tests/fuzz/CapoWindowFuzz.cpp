// Capo's stored settings (any bytes, of any length) through what Capo does with them, as the user meets it:
// the input is the stored value. The command is chosen with Shift held (the stored settings at once,
// without the window), then without (the window opens, filled from them; Go is pressed when it is enabled;
// the window is closed), each on a fresh copy of a score of two staves (a chord, accidentals, a tie, two
// layers, a key of three flats) selected whole. Whatever the settings, the host's rules hold, and a run
// that keeps no edit leaves the document as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/PlugInRuns.h"

namespace {

constexpr uint16_t kWindow = 22200;
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Transpose", "VLCF22200", 64};

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score()
                          .Staves(2)
                          .Measures(2)
                          .Key(2, -3)
                          .Music(1, 1, "4:c4+e4+g4@1 4:f#5@2 4:bb3@3 4:c##6~@4")
                          .Music(1, 2, "4:~c##6@5 4r@6 2:a2@7")
                          .Music(1, 1, 2, "1:g5@8")
                          .Music(2, 1, "1:c3+g3@9")
                          .Music(2, 2, "g8:d4@10 1:e4@11"));
  standin::Document& document = kivfuzz::WorldDocument();
  document.Select(standin::ParseSelection(document, "1:1.0-2:2.end"));
  kivfuzz::PlugIn();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::RunWithStoredSettings(kSettings, data, size, kWindow);
  return 0;
}
