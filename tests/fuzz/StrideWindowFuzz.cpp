// Stride's stored settings (any bytes, of any length) through what Stride does with them, as the user meets
// it: the input is the stored value. The command is chosen with Shift held, then without (the window opens,
// filled from them; Go is pressed when it is enabled; the window is closed), each on a fresh copy of a score
// of two staves and four measures of music (a tuplet, a grace note, a chord, a second layer) selected
// whole. Whatever the settings, the host's rules hold, and a run that keeps no edit leaves the document as
// it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/framework/KivDataStore.h"
#include "standin/host/Selection.h"
#include "standin/windows/StandinWin.h"
#include "tests/fuzz/FuzzWorld.h"
#include "tests/fuzz/PlugInRuns.h"

namespace {

constexpr uint16_t kWindow = 21800;
constexpr kivfuzz::StoredSettings kSettings{"Software\\VLM\\Finale Plugin Prefs\\Stride", "VLCF21800", 256};

void Furnish() {
  kivfuzz::ScoreWorld(standin::Score()
                          .Staves(2)
                          .Measures(4)
                          .Music(1, 1, "8 8 8 8 (3:2 8 8 8) 4")
                          .Music(1, 2, "g8:d5 4:c5+e5 2. ")
                          .Music(1, 2, 2, "1:g4")
                          .Music(1, 3, "16 16 16 16 4 2")
                          .Music(2, 1, "1:c3")
                          .Music(2, 4, "2 2"));
  standin::Document& document = kivfuzz::WorldDocument();
  document.Select(standin::ParseSelection(document, "1:1.0-2:4.end"));
  kivfuzz::PlugIn();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  kivfuzz::FurnishOnce(Furnish);
  kivfuzz::RunWithStoredSettings(kSettings, data, size, kWindow, [] { DataStoreForgetPlaces(); });
  return 0;
}
